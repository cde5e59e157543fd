#!/bin/sh
# Runs one window or rendering test binary on a virtual screen of its own:
#   on_screen.sh <test binary> [arguments...]
# Each binary gets its own X server, so window tests run side by side without sharing a pointer,
# keyboard focus or clipboard, and none waits for another to give the screen back. The server
# picks a free display number itself (-displayfd), so that parallel starts never race for one.
# Without Xvfb the test runs on the caller's display.
set -u
if ! command -v Xvfb >/dev/null 2>&1; then
  exec "$@"
fi
folder=$(mktemp -d "${TMPDIR:-/tmp}/hulvane-screen.XXXXXX") || exit 1
: >"$folder/display"
Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$folder/display" 2>"$folder/log" &
server=$!
number=""
tries=0
# The server writes its display number and a line end once it accepts clients.
while [ "$tries" -lt 300 ]; do
  if [ "$(wc -l <"$folder/display")" -ge 1 ]; then
    number=$(tr -dc '0-9' <"$folder/display")
    break
  fi
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
  tries=$((tries + 1))
done
if [ -z "$number" ]; then
  echo "on_screen.sh: the virtual screen did not start:" >&2
  cat "$folder/log" >&2
  kill "$server" 2>/dev/null
  rm -rf "$folder"
  exit 1
fi
DISPLAY=":$number" QT_QPA_PLATFORM=xcb "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$folder"
exit "$status"
