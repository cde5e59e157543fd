# Has the drawings tests write a lines plan as DXF with its layer counts, then reads the file with
# an independent DXF library through linesplan_peer.py. Skipped when the library is missing.
#   cmake -DTESTS=<drawings_tests> -DPYTHON=<python3> -DCHECKER=<linesplan_peer.py> -DWORKDIR=<dir>
#         -P RunLinesPlanPeer.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/Peer.cmake)
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
set(ENV{HULVANE_LINESPLAN_PEER_DIR} ${WORKDIR})
execute_process(COMMAND ${TESTS} --gtest_filter=LinesPlanDxf.PeerFile
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE code)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORKDIR}/linesplan.dxf)
  message(FATAL_ERROR "writing the lines plan failed (${code})\n${output}${errors}")
endif()
execute_process(COMMAND ${PYTHON} ${CHECKER} ${WORKDIR}/linesplan.dxf ${WORKDIR}/linesplan.layers
                OUTPUT_VARIABLE checked ERROR_VARIABLE check_errors RESULT_VARIABLE check_code)
message("${checked}${check_errors}")
if(check_code EQUAL 77)
  hulvane_peer_unavailable("the DXF library is not installed")
endif()
if(NOT check_code EQUAL 0)
  message(FATAL_ERROR "the DXF library does not read the lines plan as written")
endif()
