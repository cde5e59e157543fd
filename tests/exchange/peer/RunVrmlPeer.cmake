# The VRML export's scenes, written by the exchange tests (HULVANE_VRML_PEER_DIR), parsed by an
# independent VRML loader run by node (vrml_peer.mjs), which must build as many shapes as each
# scene holds. PEERS is the folder the pinned node packages are installed into (HULVANE_PEERS in
# the environment overrides it).
#   cmake -DTESTS=<exchange_cad_tests> -DCHECKER=<vrml_peer.mjs> -DWORKDIR=<dir> -DVERSION=<x.y.z>
#         -DPEERS=<folder> -P RunVrmlPeer.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../support/Peer.cmake)
find_program(NODE node)
if(NOT NODE)
  hulvane_peer_unavailable("node is not installed")
endif()
# The loader is installed at its pinned version by scripts/deps.sh (hulvane_install_peers), into
# the folder ./test.sh hands over as HULVANE_PEERS.
set(modules ${PEERS}/node_modules)
if(DEFINED ENV{HULVANE_PEERS})
  set(modules $ENV{HULVANE_PEERS}/node_modules)
endif()
if(NOT EXISTS ${modules}/three/package.json)
  hulvane_peer_unavailable("the VRML loader's package is not installed in ${modules} (./test.sh installs it)")
endif()
file(READ ${modules}/three/package.json manifest)
string(JSON installed_version GET "${manifest}" version)
if(NOT installed_version STREQUAL VERSION)
  hulvane_peer_unavailable("the VRML loader is at ${installed_version}, the check is pinned to ${VERSION}")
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
