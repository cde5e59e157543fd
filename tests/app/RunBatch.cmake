# Runs the program on a command file and compares its exit code and standard output with the
# expectation; the file's path in the output reads as <file>.
#   cmake -DHULVANE=<exe> -DSCRIPT=<file.cmd> -DEXPECTED=<file> -DEXIT_CODE=<n> -P RunBatch.cmake
execute_process(COMMAND ${HULVANE} ${SCRIPT}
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
