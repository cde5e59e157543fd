# Has the drawings tests write a surface as IGES and the points of the lines plan's contours cut
# from it, then OpenCASCADE measures the points against the surface it reads.
#   cmake -DTESTS=<drawings_tests> -DPEER=<occt_peer>|- -DWORKDIR=<dir> -P RunLinesPlanSectionsPeer.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/Peer.cmake)
if(PEER STREQUAL "-")
  hulvane_peer_unavailable("OpenCASCADE (libocct-data-exchange-dev) is not installed, the IGES peer is not built")
endif()
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
set(ENV{HULVANE_LINESPLAN_SECTIONS_DIR} ${WORKDIR})
execute_process(COMMAND ${TESTS} --gtest_filter=LinesPlanSections.PeerFiles
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE code)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORKDIR}/sections.txt)
  message(FATAL_ERROR "writing the lines plan's sections failed (${code})\n${output}${errors}")
endif()
execute_process(COMMAND ${PEER} ${WORKDIR}/surface.igs ${WORKDIR}/sections.txt 0.0012 FACES=1
                OUTPUT_VARIABLE checked ERROR_VARIABLE check_errors RESULT_VARIABLE check_code)
message("${checked}${check_errors}")
if(NOT check_code EQUAL 0)
  message(FATAL_ERROR "the lines plan's contours are not on the surface OpenCASCADE reads")
endif()
