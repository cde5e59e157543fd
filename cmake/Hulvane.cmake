# Unity builds: a target's sources compile in batches of a few files each, which spares parsing
# the same headers over and over. File-local names must therefore be unique within a library.
function(hulvane_compile_in_batches NAME)
  if(HULVANE_UNITY)
    set_target_properties(${NAME} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # Inside a batch a source file counts as an included file, so GCC would warn about fixtures
    # of anonymous namespaces that are used as bases; they are as local as before.
    target_compile_options(${NAME} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# Test binaries reuse one of two precompiled headers: GoogleTest alone, or GoogleTest with Qt
# Widgets for binaries that link a user-interface library. The first test binary of each kind
# owns it; the others reuse it, as their compile flags are the same.
function(hulvane_test_precompiled_headers NAME)
  set(_qt OFF)
  get_property(_qt_libs GLOBAL PROPERTY HULVANE_QT_LIBRARIES)
  foreach(_dep IN LISTS ARGN)
    if(_dep IN_LIST _qt_libs OR _dep MATCHES "^Qt[0-9]*::")
      set(_qt ON)
    endif()
  endforeach()
  if(_qt)
    set(_owner_property HULVANE_QT_TEST_PCH)
  else()
    set(_owner_property HULVANE_TEST_PCH)
  endif()
  get_property(_owner GLOBAL PROPERTY ${_owner_property})
  if(_owner)
    target_precompile_headers(${NAME} REUSE_FROM ${_owner})
  else()
    if(_qt)
      target_precompile_headers(${NAME} PRIVATE <gtest/gtest.h> <QtWidgets> <string> <vector>)
    else()
      target_precompile_headers(${NAME} PRIVATE <gtest/gtest.h> <string> <vector> <cmath>)
    endif()
    set_property(GLOBAL PROPERTY ${_owner_property} ${NAME})
  endif()
endfunction()

# One static library per subsystem folder. Sources are the folder's *.cpp files, so adding a unit
# needs no CMake edit. Include paths are rooted at src/: #include "foundation/ZtMaths.h".
#   hulvane_library(<name> [QT] [DEPS <libs...>])
# Core libraries never link Qt; a library with QT is a user-interface library (a ui/ folder).
function(hulvane_library NAME)
  cmake_parse_arguments(A "QT" "" "DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_srcs)
    add_library(${NAME} STATIC ${_srcs})
    target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${NAME} PUBLIC ${A_DEPS})
    hulvane_compile_in_batches(${NAME})
    if(A_QT)
      target_precompile_headers(${NAME} PRIVATE <QtWidgets>)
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

# One GoogleTest binary per test folder, registered as one CTest test.
#   hulvane_test(<name> [LABELS <labels...>] [DEPS <libs...>])
function(hulvane_test NAME)
  cmake_parse_arguments(A "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _srcs)
    return() # a test folder that has no tests yet
  endif()
  add_executable(${NAME} ${_srcs})
  target_include_directories(${NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${NAME} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main)
  hulvane_compile_in_batches(${NAME})
  # One precompiled GoogleTest (and, for user-interface tests, Qt) header for all test binaries.
  hulvane_test_precompiled_headers(${NAME} ${A_DEPS})
  add_test(NAME ${NAME} COMMAND ${NAME})
  # Typed numbers follow the user's locale; unit tests pin it, so that they hold in any
  # developer's environment. The batch tests run the program under a comma locale as well.
  set_tests_properties(${NAME} PROPERTIES ENVIRONMENT "LC_ALL=C")
  if(A_LABELS)
    set_tests_properties(${NAME} PROPERTIES LABELS "${A_LABELS}")
  endif()
endfunction()
