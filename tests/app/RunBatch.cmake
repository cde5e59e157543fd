# Runs the program on a command file and compares its exit code and standard output with the
# expectation; the file's path in the output reads as <file>. The program runs in the file's
# folder, so that the file names other files by their names alone. With LOCALE the program runs
# under that locale (LC_ALL), as a user's would; a locale that is not installed skips the test.
# With DOCUMENT the program opens that document and runs the command file on it; both are copied
# into WORKDIR first and the program runs there, so that what it saves lands in the build tree.
# Without DOCUMENT, a WORKDIR likewise receives the command file and the program runs there.
# SAVED names a file the run must write, compared with EXPECTED_SAVED when that is given;
# SAVED_SECOND with EXPECTED_SAVED_SECOND a second one; NOT_SAVED one it must not;
# INPUTS lists more files copied into WORKDIR beside them (files the commands read).
# UNCHANGED=ON demands the document be as it was copied. READ_ONLY=ON makes the copied document
# read-only (mode 0444) before the run and demands it stay so.
# With SWITCH (--script) the word goes before the command file: the file runs as a script.
# With MASK_TIMES=ON the times of day ("[hh:mm:ss]") and the durations ("in <n> msec") that the
# output reports, the stamps of transformation states ("[*dd/mm/yyyy hh:nn:ss*]") and the stage
# timings of a generation report are masked before the comparison.
# ERRORS_CONTAIN names a text the standard error must hold.
# TEMP_FOLDER makes that folder (emptied first, holding only a file of another program,
# "foreign.tmp") the program's temporary folder (TMPDIR); after the run it must hold that file,
# unchanged, and nothing else: the run leaves no scratch file behind and deletes none of others.
# The program never sees a display here: an interactive start must stop by itself.
#   cmake -DHULVANE=<exe> -DSCRIPT=<file.cmd> -DEXPECTED=<file> -DEXIT_CODE=<n> [-DLOCALE=<name>]
#         [-DSWITCH=--script] [-DWORKDIR=<dir>] [-DDOCUMENT=<file.geo> [-DUNCHANGED=ON]]
#         [-DSAVED=<name> [-DEXPECTED_SAVED=<file>]] [-DNOT_SAVED=<name>] -P RunBatch.cmake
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
set(ENV{DISPLAY} "")
if(DEFINED TEMP_FOLDER)
  file(REMOVE_RECURSE ${TEMP_FOLDER})
  file(MAKE_DIRECTORY ${TEMP_FOLDER})
  file(WRITE ${TEMP_FOLDER}/foreign.tmp "another program's")
  set(ENV{TMPDIR} ${TEMP_FOLDER})
endif()
set(ENV{WAYLAND_DISPLAY} "")
get_filename_component(folder ${SCRIPT} DIRECTORY)
if(DEFINED DOCUMENT OR DEFINED WORKDIR)
  file(REMOVE_RECURSE ${WORKDIR})
  file(MAKE_DIRECTORY ${WORKDIR})
  set(document_name "")
  if(DEFINED DOCUMENT)
    get_filename_component(document_name ${DOCUMENT} NAME)
  endif()
  get_filename_component(script_name ${SCRIPT} NAME)
  foreach(input ${DOCUMENT} ${SCRIPT} ${INPUTS})
    if(EXISTS ${input})
      file(COPY ${input} DESTINATION ${WORKDIR})
    endif()
  endforeach()
  if(READ_ONLY)
    file(CHMOD ${WORKDIR}/${document_name} PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
  endif()
  execute_process(COMMAND ${HULVANE} ${document_name} ${SWITCH} ${script_name} WORKING_DIRECTORY ${WORKDIR}
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE code)
  if(document_name)
    string(REPLACE "${document_name}" "<document>" output "${output}")
  endif()
  string(REPLACE "${script_name}" "<file>" output "${output}")
else()
  execute_process(COMMAND ${HULVANE} ${SWITCH} ${SCRIPT} WORKING_DIRECTORY ${folder}
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE code)
  string(REPLACE "${SCRIPT}" "<file>" output "${output}")
endif()
if(MASK_TIMES)
  string(REGEX REPLACE "\\[[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\\]" "[<time>]" output "${output}")
  string(REGEX REPLACE " in [0-9]+ msec" " in <n> msec" output "${output}")
  # The date and time a transformation state stamps on the names of its copies.
  string(REGEX REPLACE "\\[\\*[0-9/]+ [0-9:]+\\*\\]" "[*<stamp>*]" output "${output}")
  # The stage timings of a generation report.
  string(REGEX REPLACE "Time: [0-9]+ ms \\([0-9.]+%\\)" "Time: <n> ms (<p>%)" output "${output}")
  string(REGEX REPLACE "Total Process Time: [0-9]+" "Total Process Time: <n>" output "${output}")
endif()
# With HULVANE_WRITE_EXPECTED=1 in the environment the run's output and saved files become the
# expectations (for a developer to review with the version control's diff).
if("$ENV{HULVANE_WRITE_EXPECTED}" STREQUAL "1")
  if(DEFINED EXPECTED)
    file(WRITE ${EXPECTED} "${output}")
  endif()
  foreach(suffix "" _SECOND)
    if(DEFINED EXPECTED_SAVED${suffix} AND EXISTS ${WORKDIR}/${SAVED${suffix}})
      file(COPY_FILE ${WORKDIR}/${SAVED${suffix}} ${EXPECTED_SAVED${suffix}})
    endif()
  endforeach()
endif()
if(NOT code EQUAL EXIT_CODE)
  message(FATAL_ERROR "exit code ${code}, expected ${EXIT_CODE}\n${output}${errors}")
endif()
if(DEFINED ERRORS_CONTAIN)
  string(FIND "${errors}" "${ERRORS_CONTAIN}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "error output lacks \"${ERRORS_CONTAIN}\"\n${errors}")
  endif()
endif()
if(DEFINED EXPECTED)
  file(READ ${EXPECTED} expected)
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "output differs\n--- got:\n${output}--- expected:\n${expected}")
  endif()
endif()
foreach(suffix "" _SECOND)
  if(DEFINED SAVED${suffix})
    set(saved_name ${SAVED${suffix}})
    if(NOT EXISTS ${WORKDIR}/${saved_name})
      message(FATAL_ERROR "${saved_name} was not saved\n${output}")
    endif()
    if(DEFINED EXPECTED_SAVED${suffix})
      file(READ ${WORKDIR}/${saved_name} saved)
      file(READ ${EXPECTED_SAVED${suffix}} expected_saved)
      if(NOT saved STREQUAL expected_saved)
        message(FATAL_ERROR "${saved_name} differs\n--- got:\n${saved}--- expected:\n${expected_saved}")
      endif()
    endif()
  endif()
endforeach()
if(UNCHANGED)
  file(READ ${WORKDIR}/${document_name} after)
  file(READ ${DOCUMENT} before)
  if(NOT after STREQUAL before)
    message(FATAL_ERROR "${document_name} was changed by the run")
  endif()
endif()
if(READ_ONLY)
  execute_process(COMMAND stat -c %a ${WORKDIR}/${document_name} OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT mode STREQUAL "444")
    message(FATAL_ERROR "${document_name} is no longer read-only (mode ${mode})")
  endif()
  file(GLOB leftovers ${WORKDIR}/*.tmp)
  if(leftovers)
    message(FATAL_ERROR "temporary files were left: ${leftovers}")
  endif()
endif()
if(DEFINED NOT_SAVED AND EXISTS ${WORKDIR}/${NOT_SAVED})
  message(FATAL_ERROR "${NOT_SAVED} was saved although the run failed")
endif()
if(DEFINED TEMP_FOLDER)
  file(GLOB left RELATIVE ${TEMP_FOLDER} ${TEMP_FOLDER}/*)
  if(NOT left STREQUAL "foreign.tmp")
    message(FATAL_ERROR "the temporary folder holds \"${left}\" after the run, expected only foreign.tmp")
  endif()
  file(READ ${TEMP_FOLDER}/foreign.tmp foreign)
  if(NOT foreign STREQUAL "another program's")
    message(FATAL_ERROR "foreign.tmp was changed by the run")
  endif()
endif()
