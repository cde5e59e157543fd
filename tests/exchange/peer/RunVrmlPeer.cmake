# The VRML export's scenes, written by the exchange tests (HULVANE_VRML_PEER_DIR), parsed by an
# independent VRML loader run by node (vrml_peer.mjs), which must build as many shapes as each
# scene holds. The loader's package is installed into WORKDIR on first use at the pinned version;
# without node or npm, or when the package cannot be had, the test is skipped.
#   cmake -DTESTS=<exchange_cad_tests> -DCHECKER=<vrml_peer.mjs> -DWORKDIR=<dir> -DVERSION=<x.y.z>
#         -P RunVrmlPeer.cmake
find_program(NODE node)
find_program(NPM npm)
if(NOT NODE OR NOT NPM)
  message("SKIPPED: node or npm is not installed")
  return()
endif()
set(modules ${WORKDIR}/npm/node_modules)
if(NOT EXISTS ${modules}/three/package.json)
  file(MAKE_DIRECTORY ${WORKDIR}/npm)
  # A machine without network access must not hold the suite up: the install gets a bounded wait.
  execute_process(COMMAND ${NPM} install --no-audit --no-fund --fetch-retries=1 --fetch-timeout=60000
                          --prefix ${WORKDIR}/npm three@${VERSION}
                  TIMEOUT 240
                  OUTPUT_VARIABLE installed ERROR_VARIABLE install_errors RESULT_VARIABLE install_code)
  if(NOT install_code EQUAL 0)
    message("SKIPPED: the VRML loader's package could not be installed\n${install_errors}")
    return()
  endif()
endif()
set(scenes ${WORKDIR}/scenes)
file(REMOVE_RECURSE ${scenes})
file(MAKE_DIRECTORY ${scenes})
set(ENV{HULVANE_VRML_PEER_DIR} ${scenes})
execute_process(COMMAND ${TESTS} --gtest_filter=VRMLExchangeTest.PeerScenesAreWrittenWithTheirShapeCounts
                OUTPUT_VARIABLE written ERROR_VARIABLE write_errors RESULT_VARIABLE write_code)
if(NOT write_code EQUAL 0 OR NOT EXISTS ${scenes}/shapes.txt)
  message(FATAL_ERROR "the scenes were not written\n${written}${write_errors}")
endif()
file(STRINGS ${scenes}/shapes.txt counts)
set(arguments "")
foreach(line IN LISTS counts)
  list(APPEND arguments ${scenes}/${line})
endforeach()
execute_process(COMMAND ${NODE} ${CHECKER} ${modules} ${arguments}
                OUTPUT_VARIABLE checked ERROR_VARIABLE check_errors RESULT_VARIABLE check_code)
message("${checked}${check_errors}")
if(NOT check_code EQUAL 0)
  message(FATAL_ERROR "the VRML loader does not read the scenes as written")
endif()
