# Batches ("unity builds"): a target's sources compile a few at a time, each batch a generated file
# that includes them, which spares parsing the same headers over and over. File-local names must
# therefore be unique within a target. The batch files name their sources by paths relative to
# themselves (CMake's own unity files use absolute ones), so that every checkout of the project
# gives the same files and the compiler cache finds their objects again.
# Larger batches parse the common headers fewer times: 24 sources a batch compile the whole tree in
# about a third less time than 8 (a library's 32 sources in 40 s instead of 63), at about 1 GB of
# memory for the largest; a change recompiles its whole batch, so a developer who rebuilds often
# may prefer a smaller size (-DHULVANE_BATCH_SIZE=8).
#   hulvane_batched_sources(<out-var> <target> <sources...>)
set(HULVANE_BATCH_SIZE 24 CACHE STRING "Sources compiled together in one batch (unity build)")
function(hulvane_batched_sources OUT NAME)
  set(_srcs ${ARGN})
  if(NOT HULVANE_UNITY)
    set(${OUT} ${_srcs} PARENT_SCOPE)
    return()
  endif()
  list(SORT _srcs)
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/${NAME}_batches)
  set(_batches "")
  set(_content "")
  set(_count 0)
  set(_index 0)
  foreach(_src IN LISTS _srcs)
    file(RELATIVE_PATH _rel ${_dir} ${_src})
    string(APPEND _content "#include \"${_rel}\"\n")
    math(EXPR _count "${_count} + 1")
    if(_count EQUAL HULVANE_BATCH_SIZE)
      file(CONFIGURE OUTPUT ${_dir}/batch_${_index}.cpp CONTENT "${_content}")
      list(APPEND _batches ${_dir}/batch_${_index}.cpp)
      math(EXPR _index "${_index} + 1")
      set(_content "")
      set(_count 0)
    endif()
  endforeach()
  if(_count GREATER 0)
    file(CONFIGURE OUTPUT ${_dir}/batch_${_index}.cpp CONTENT "${_content}")
    list(APPEND _batches ${_dir}/batch_${_index}.cpp)
  endif()
  # The sources stay in the project as headers (shown, never compiled on their own).
  set_source_files_properties(${_srcs} PROPERTIES HEADER_FILE_ONLY ON)
  set(${OUT} ${_batches} ${_srcs} PARENT_SCOPE)
endfunction()

# Options of every target compiled in batches.
function(hulvane_batch_options NAME)
  if(HULVANE_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Inside a batch a source file counts as an included file, so GCC would warn about fixtures
    # of anonymous namespaces that are used as bases; they are as local as before.
    target_compile_options(${NAME} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# Precompiled headers: every test binary precompiles GoogleTest (with the Qt headers its
# user-interface tests use), and each user-interface library the Qt headers of its widgets.
# Test binaries share two precompiled headers, one without Qt and one with it (Qt needs
# position-independent code): the first binary of each kind owns it, the others reuse it. The
# Qt modules' own defines differ between binaries but appear in none of the precompiled headers.
set(HULVANE_QT_PCH_HEADERS <QApplication> <QWidget> <QPainter> <QImage> <QString>)
function(hulvane_test_precompiled_headers NAME)
  if(NOT HULVANE_PCH)
    return()
  endif()
  set(_qt OFF)
  get_property(_qt_libs GLOBAL PROPERTY HULVANE_QT_LIBRARIES)
  foreach(_dep IN LISTS ARGN)
    if(_dep IN_LIST _qt_libs OR _dep MATCHES "^Qt[0-9]*::")
      set(_qt ON)
    endif()
  endforeach()
  if(_qt)
    # The shared header is compiled with the defines of every Qt module a window test may use;
    # a binary that lacked one of them could not reuse it.
    target_link_libraries(${NAME} PRIVATE Qt6::Widgets Qt6::PrintSupport)
    set(_owner_property HULVANE_QT_TEST_PCH)
    set(_headers <gtest/gtest.h> ${HULVANE_QT_PCH_HEADERS} <string> <vector>)
  else()
    set(_owner_property HULVANE_TEST_PCH)
    set(_headers <gtest/gtest.h> <string> <vector> <cmath>)
  endif()
  get_property(_owner GLOBAL PROPERTY ${_owner_property})
  if(_owner)
    target_precompile_headers(${NAME} REUSE_FROM ${_owner})
  else()
    target_precompile_headers(${NAME} PRIVATE ${_headers})
    set_property(GLOBAL PROPERTY ${_owner_property} ${NAME})
  endif()
endfunction()

# One static library per subsystem folder. Sources are the folder's *.cpp files, so adding a unit
# needs no CMake edit. Include paths are rooted at src/: #include "foundation/ZtMaths.h".
#   hulvane_library(<name> [QT] [EXCLUDE <files...>] [DEPS <libs...>])
# Core libraries never link Qt; a library with QT is a user-interface library (a ui/ folder).
# EXCLUDE leaves out sources that belong to something else in the folder (a program's main).
function(hulvane_library NAME)
  cmake_parse_arguments(A "QT" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(_excluded IN LISTS A_EXCLUDE)
    list(REMOVE_ITEM _srcs ${CMAKE_CURRENT_SOURCE_DIR}/${_excluded})
  endforeach()
  if(_srcs)
    hulvane_batched_sources(_compiled ${NAME} ${_srcs})
    add_library(${NAME} STATIC ${_compiled})
    target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${NAME} PUBLIC ${A_DEPS})
    hulvane_batch_options(${NAME})
    if(A_QT AND HULVANE_PCH)
      target_precompile_headers(${NAME} PRIVATE ${HULVANE_QT_PCH_HEADERS})
    endif()
    if(A_QT AND HULVANE_SANITIZE)
      # The sanitizer build compiles the window code without optimisation, as it does the tests:
      # it is glue between widgets and the core, the window tests spend their time in the core,
      # and it compiles in half the time.
      target_compile_options(${NAME} PRIVATE -O0)
    endif()
  else()
    # Header-only so far (contracts).
    add_library(${NAME} INTERFACE)
    target_include_directories(${NAME} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${NAME} INTERFACE ${A_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY HULVANE_LIBRARIES ${NAME})
  if(A_QT)
    set_property(GLOBAL APPEND PROPERTY HULVANE_QT_LIBRARIES ${NAME})
  endif()
endfunction()

# One GoogleTest binary per test folder, registered as one CTest test, or as SHARDS tests that
# each run their share of its tests (a long binary then stays well inside the time limit of one
# test, and a failure runs again only its share).
#   hulvane_test(<name> [LABELS <labels...>] [DEPS <libs...>] [SHARDS <n>])
function(hulvane_test NAME)
  cmake_parse_arguments(A "" "SHARDS" "DEPS;LABELS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _srcs)
    return() # a test folder that has no tests yet
  endif()
  if(NOT HULVANE_WINDOW_TESTS AND ("gui" IN_LIST A_LABELS OR "gl" IN_LIST A_LABELS))
    return()
  endif()
  hulvane_batched_sources(_compiled ${NAME} ${_srcs})
  add_executable(${NAME} ${_compiled})
  target_include_directories(${NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${NAME} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main)
  hulvane_batch_options(${NAME})
  hulvane_test_precompiled_headers(${NAME} ${A_DEPS})
  # A window or rendering test runs on a virtual screen of its own (tests/support/on_screen.sh),
  # so that such tests run side by side.
  set(_command ${NAME})
  if("gui" IN_LIST A_LABELS OR "gl" IN_LIST A_LABELS)
    set(_command ${PROJECT_SOURCE_DIR}/tests/support/on_screen.sh $<TARGET_FILE:${NAME}>)
  endif()
  if(A_SHARDS)
    set(_tests)
    math(EXPR _last "${A_SHARDS} - 1")
    foreach(_shard RANGE ${_last})
      math(EXPR _number "${_shard} + 1")
      add_test(NAME ${NAME}_${_number}_of_${A_SHARDS} COMMAND ${_command})
      # A binary long enough to be sharded starts before the short tests: a fresh clone has no
      # times of earlier runs, and CTest would otherwise start it in file order, perhaps last,
      # leaving the other cores idle while it ends.
      set_tests_properties(${NAME}_${_number}_of_${A_SHARDS} PROPERTIES
                           ENVIRONMENT "GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${_shard}"
                           COST 100)
      list(APPEND _tests ${NAME}_${_number}_of_${A_SHARDS})
    endforeach()
  else()
    add_test(NAME ${NAME} COMMAND ${_command})
    set(_tests ${NAME})
  endif()
  foreach(_test ${_tests})
    # Typed numbers follow the user's locale; unit tests pin it, so that they hold in any
    # developer's environment. The batch tests run the program under a comma locale as well.
    set_property(TEST ${_test} APPEND PROPERTY ENVIRONMENT "LC_ALL=C")
    if(A_LABELS)
      set_tests_properties(${_test} PROPERTIES LABELS "${A_LABELS}")
    endif()
    # Window and rendering tests save pictures for a person to look at in <build>/screens. The
    # folder reaches them at run time, not as a compiled-in path, so that their objects stay the
    # same in every checkout (and the compiler cache serves them).
    if("gui" IN_LIST A_LABELS OR "gl" IN_LIST A_LABELS)
      set_property(TEST ${_test} APPEND PROPERTY ENVIRONMENT "HULVANE_SCREENS_DIR=${PROJECT_BINARY_DIR}/screens")
    endif()
  endforeach()
  # Binaries labelled "release" run against the Release build; ./test.sh builds them there through
  # this one target.
  if("release" IN_LIST A_LABELS)
    if(NOT TARGET hulvane_release_tests)
      add_custom_target(hulvane_release_tests)
    endif()
    add_dependencies(hulvane_release_tests ${NAME})
  endif()
  set(${NAME}_TESTS ${_tests} PARENT_SCOPE)
endfunction()

# Hands a test binary the folder of the test data (HULVANE_TEST_DATA) as a path relative to the
# binary's own folder, where CTest runs it: an absolute path in a define would make its objects
# differ between checkouts, and the compiler cache could not serve a fresh clone.
#   hulvane_test_data(<target>)
function(hulvane_test_data NAME)
  file(RELATIVE_PATH _data ${CMAKE_CURRENT_BINARY_DIR} ${PROJECT_SOURCE_DIR}/tests/data)
  target_compile_definitions(${NAME} PRIVATE HULVANE_TEST_DATA="${_data}")
endfunction()

# Puts the help pages (src/app/help) in the folder "help" beside a program, where its help window
# reads them; a page changed is copied again at the next build of the program.
#   hulvane_help_pages(<executable target>)
function(hulvane_help_pages NAME)
  file(GLOB _pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/app/help/*.htm)
  get_target_property(_dir ${NAME} BINARY_DIR)
  set(_stamp ${CMAKE_CURRENT_BINARY_DIR}/${NAME}_help_pages.stamp)
  add_custom_command(OUTPUT ${_stamp}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}/help
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_pages} ${_dir}/help
                     COMMAND ${CMAKE_COMMAND} -E touch ${_stamp}
                     DEPENDS ${_pages} VERBATIM)
  add_custom_target(${NAME}_help_pages DEPENDS ${_stamp})
  add_dependencies(${NAME} ${NAME}_help_pages)
endfunction()
