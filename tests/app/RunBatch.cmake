# Runs the program on a command file and compares its exit code and standard output with the
# expectation; the file's path in the output reads as <file>. The program runs in the file's
# folder, so that the file names other files by their names alone. With LOCALE the program runs
# under that locale (LC_ALL), as a user's would; a locale that is not installed skips the test.
#   cmake -DHULVANE=<exe> -DSCRIPT=<file.cmd> -DEXPECTED=<file> -DEXIT_CODE=<n> [-DLOCALE=<name>]
#         -P RunBatch.cmake
if(DEFINED LOCALE)
  execute_process(COMMAND locale -a OUTPUT_VARIABLE installed ERROR_QUIET)
  string(TOLOWER "${installed}" installed)
  string(TOLOWER "${LOCALE}" wanted)
  string(REPLACE "utf-8" "utf8" wanted "${wanted}")
  if(NOT installed MATCHES "(^|\n)${wanted}(\n|$)")
    message("SKIPPED: locale ${LOCALE} is not installed")
    return()
  endif()
  set(ENV{LC_ALL} ${LOCALE})
endif()
get_filename_component(folder ${SCRIPT} DIRECTORY)
execute_process(COMMAND ${HULVANE} ${SCRIPT} WORKING_DIRECTORY ${folder}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE code)
string(REPLACE "${SCRIPT}" "<file>" output "${output}")
if(NOT code EQUAL EXIT_CODE)
  message(FATAL_ERROR "exit code ${code}, expected ${EXIT_CODE}\n${output}${errors}")
endif()
if(DEFINED EXPECTED)
  file(READ ${EXPECTED} expected)
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "output differs\n--- got:\n${output}--- expected:\n${expected}")
  endif()
endif()
