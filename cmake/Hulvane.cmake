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
  target_compile_definitions(${NAME} PRIVATE HULVANE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  add_test(NAME ${NAME} COMMAND ${NAME})
  # Typed numbers follow the user's locale; unit tests pin it, so that they hold in any
  # developer's environment. The batch tests run the program under a comma locale as well.
  set_tests_properties(${NAME} PROPERTIES ENVIRONMENT "LC_ALL=C")
  if(A_LABELS)
    set_tests_properties(${NAME} PROPERTIES LABELS "${A_LABELS}")
  endif()
endfunction()
