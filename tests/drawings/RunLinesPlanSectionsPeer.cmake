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
# The plan's DXF file itself: ezdxf reads its contours, which OpenCASCADE finds on the surface at
# the plan's stations.
if(NOT PYTHON)
  hulvane_peer_unavailable("no python3 to run ezdxf")
endif()
execute_process(COMMAND ${PYTHON} ${CHECKER} ${WORKDIR}/plan.dxf ${WORKDIR}/placement.txt ${WORKDIR}/surface.igs
                        ${PEER} 0.0012
                OUTPUT_VARIABLE read ERROR_VARIABLE read_errors RESULT_VARIABLE read_code)
message("${read}${read_errors}")
if(read_code EQUAL 77)
  hulvane_peer_unavailable("ezdxf is not installed (python3-ezdxf)")
elseif(NOT read_code EQUAL 0)
  message(FATAL_ERROR "the lines plan's DXF contours are not the surface's sections")
endif()
