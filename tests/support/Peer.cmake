# Included by the peer checks' scripts (cmake -P): a peer that cannot run skips its check with a
# line that says why, except in CI (CI=true), where every peer check must run and a missing peer
# fails the test.
#   hulvane_peer_unavailable(<reason>)
macro(hulvane_peer_unavailable reason)
  if("$ENV{CI}" STREQUAL "true")
    message(FATAL_ERROR "the peer check cannot run in CI: ${reason}")
  endif()
  message("SKIPPED: ${reason}")
  return()
endmacro()
