# Exports a document to DXF with the program (the "EXPORTDXF" macro keyword) and reads the file
# with an independent DXF library through dxf_peer.py, which checks the entity counts, the
# POLYLINE modes and the audit. Skipped (exit 77) when the library is not installed.
#   cmake -DHULVANE=<exe> -DPYTHON=<python3> -DCHECKER=<dxf_peer.py> -DDOCUMENT=<file.geo>
#         -DMACRO=<file.cmd> -DWORKDIR=<dir> -DEXPECT=KIND=N,... -P RunDxfPeer.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../support/Peer.cmake)
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
file(COPY ${DOCUMENT} ${MACRO} DESTINATION ${WORKDIR})
get_filename_component(document_name ${DOCUMENT} NAME)
get_filename_component(macro_name ${MACRO} NAME)
set(ENV{DISPLAY} "")
execute_process(COMMAND ${HULVANE} ${document_name} ${macro_name} WORKING_DIRECTORY ${WORKDIR}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE code)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORKDIR}/out.dxf)
  message(FATAL_ERROR "the export failed (${code})\n${output}${errors}")
endif()
execute_process(COMMAND ${PYTHON} ${CHECKER} ${WORKDIR}/out.dxf ${EXPECT}
                OUTPUT_VARIABLE checked ERROR_VARIABLE check_errors RESULT_VARIABLE check_code)
message("${checked}${check_errors}")
if(check_code EQUAL 77)
  hulvane_peer_unavailable("the DXF library is not installed")
endif()
if(NOT check_code EQUAL 0)
  message(FATAL_ERROR "the DXF library does not read the file as written")
endif()
