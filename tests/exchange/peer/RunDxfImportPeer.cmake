# An independent DXF library writes a drawing of every entity kind (dxf_import_peer.py write), the
# program imports it in batch and saves the document, and the library's own reading of the
# drawing is compared with the saved document (dxf_import_peer.py check). Skipped when the
# library is not installed.
#   cmake -DHULVANE=<exe> -DPYTHON=<python3> -DCHECKER=<dxf_import_peer.py> -DDOCUMENT=<file.geo>
#         -DWORKDIR=<dir> -P RunDxfImportPeer.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../support/Peer.cmake)
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
file(COPY ${DOCUMENT} DESTINATION ${WORKDIR})
get_filename_component(document_name ${DOCUMENT} NAME)
execute_process(COMMAND ${PYTHON} ${CHECKER} write ${WORKDIR}/peer.dxf
                OUTPUT_VARIABLE written ERROR_VARIABLE write_errors RESULT_VARIABLE write_code)
if(write_code EQUAL 77)
  hulvane_peer_unavailable("the DXF library is not installed")
endif()
if(NOT write_code EQUAL 0)
  message(FATAL_ERROR "the DXF library did not write the drawing\n${written}${write_errors}")
endif()
file(WRITE ${WORKDIR}/import.cmd "Objects.ImportDxf(\"peer.dxf\")\nObjects.Save(\"imported.geo\")\n")
set(ENV{DISPLAY} "")
execute_process(COMMAND ${HULVANE} ${document_name} --script import.cmd WORKING_DIRECTORY ${WORKDIR}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE code)
if(NOT code EQUAL 0 OR NOT EXISTS ${WORKDIR}/imported.geo)
  message(FATAL_ERROR "the import failed (${code})\n${output}${errors}")
endif()
execute_process(COMMAND ${PYTHON} ${CHECKER} check ${WORKDIR}/peer.dxf ${WORKDIR}/imported.geo
                OUTPUT_VARIABLE checked ERROR_VARIABLE check_errors RESULT_VARIABLE check_code)
message("${checked}${check_errors}")
if(NOT check_code EQUAL 0)
  message(FATAL_ERROR "the imported document differs from the library's reading of the drawing")
endif()
