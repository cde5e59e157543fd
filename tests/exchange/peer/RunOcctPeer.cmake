# Exports a document with the program (a script run) and has OpenCASCADE, an independent reader,
# measure the exported file against points computed from the document's own text (geo_points.py):
# every point must lie on the file's shapes within TOLERANCE. Without the peer program (PEER "-")
# the check is skipped with a line saying why, or fails when CI=true.
#   cmake -DHULVANE=<exe> -DPYTHON=<python3> -DPEER=<occt_peer>|- -DPOINTS=<geo_points.py>
#         -DDOCUMENT=<file.geo> -DSCRIPT=<file.cmd> -DWORKDIR=<dir> -DFILE=<written file>
#         -DTOLERANCE=<t> [-DCOUNTS=EDGES=n;FACES=n] [-DDXF=<written drawing> -DDXF_POINTS=<dxf_points.py>]
#         -P RunOcctPeer.cmake
# With DXF the drawing's points, read by ezdxf, are measured against the same shapes: the drawing
# holds the document coordinate for coordinate.
include(${CMAKE_CURRENT_LIST_DIR}/../../support/Peer.cmake)
if(PEER STREQUAL "-")
  hulvane_peer_unavailable("OpenCASCADE (libocct-data-exchange-dev) is not installed, the IGES peer is not built")
endif()
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
file(COPY ${DOCUMENT} ${SCRIPT} DESTINATION ${WORKDIR})
get_filename_component(document_name ${DOCUMENT} NAME)
get_filename_component(script_name ${SCRIPT} NAME)
set(ENV{DISPLAY} "")
execute_process(COMMAND ${HULVANE} ${document_name} --script ${script_name} WORKING_DIRECTORY ${WORKDIR}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE code)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORKDIR}/${FILE})
  message(FATAL_ERROR "the export failed (${code})\n${output}${errors}")
endif()
execute_process(COMMAND ${PYTHON} ${POINTS} ${WORKDIR}/${document_name} ${WORKDIR}/points.txt
                RESULT_VARIABLE points_code OUTPUT_VARIABLE points_output ERROR_VARIABLE points_errors)
if(NOT points_code EQUAL 0)
  message(FATAL_ERROR "the document's points were not computed\n${points_output}${points_errors}")
endif()
execute_process(COMMAND ${PEER} ${WORKDIR}/${FILE} ${WORKDIR}/points.txt ${TOLERANCE} ${COUNTS}
                OUTPUT_VARIABLE checked ERROR_VARIABLE check_errors RESULT_VARIABLE check_code)
message("${checked}${check_errors}")
if(NOT check_code EQUAL 0)
  message(FATAL_ERROR "OpenCASCADE does not find the document in ${FILE}")
endif()
if(DEFINED DXF)
  execute_process(COMMAND ${PYTHON} ${DXF_POINTS} ${WORKDIR}/${DXF} ${WORKDIR}/dxf_points.txt
                  RESULT_VARIABLE dxf_code OUTPUT_VARIABLE dxf_output ERROR_VARIABLE dxf_errors)
  if(NOT dxf_code EQUAL 0)
    message(FATAL_ERROR "ezdxf did not read ${DXF}\n${dxf_output}${dxf_errors}")
  endif()
  execute_process(COMMAND ${PEER} ${WORKDIR}/${FILE} ${WORKDIR}/dxf_points.txt ${TOLERANCE}
                  OUTPUT_VARIABLE checked ERROR_VARIABLE check_errors RESULT_VARIABLE check_code)
  message("${DXF}: ${dxf_output}${checked}${check_errors}")
  if(NOT check_code EQUAL 0)
    message(FATAL_ERROR "the points of ${DXF} are not on the document's shapes")
  endif()
endif()
