#!/bin/bash
# The program started as a user starts it the first time (a fresh settings folder) on the test's
# screen under a window manager: its main window must cover the screen. Saves the screen as
# first_start.png in the screens folder.
# Arguments: <hulvane executable> <screens folder>
set -u
Program=$1
Screens=$2
mkdir -p "$Screens"
if [ -z "${DISPLAY:-}" ]; then echo "SKIP: no display"; exit 0; fi
for Tool in xwininfo xprop import; do
  command -v $Tool >/dev/null || { echo "SKIP: $Tool is not installed"; exit 0; }
done
Home=$(mktemp -d)
Manager=""
Started=""
cleanup() {
  [ -n "$Started" ] && kill "$Started" 2>/dev/null
  [ -n "$Manager" ] && kill "$Manager" 2>/dev/null
  rm -rf "$Home"
}
trap cleanup EXIT
# A window manager, unless one runs already.
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
  command -v openbox >/dev/null || { echo "SKIP: no window manager (openbox is not installed)"; exit 0; }
  openbox --sm-disable >/dev/null 2>&1 &
  Manager=$!
  for I in $(seq 1 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
fi
HOME=$Home XDG_DATA_HOME=$Home/data XDG_CONFIG_HOME=$Home/config QT_QPA_PLATFORM=xcb "$Program" >"$Home/out.txt" 2>&1 &
Started=$!
Window=""
for I in $(seq 1 120); do
  sleep 0.5
  Window=$(xwininfo -root -tree | grep '"Hulvane [0-9.]* - \[untitled.geo\]"' | head -1 | awk '{print $1}')
  [ -n "$Window" ] && break
done
if [ -z "$Window" ]; then echo "FAIL: the main window did not show"; cat "$Home/out.txt"; exit 1; fi
# Let the window manager and the program settle.
sleep 3
import -window root "$Screens/first_start.png"
Screen=$(xwininfo -root | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w, h}')
Size=$(xwininfo -id "$Window" | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w, h}')
State=$(xprop -id "$Window" _NET_WM_STATE)
echo "screen $Screen, main window $Size, $State"
read -r SW SH <<<"$Screen"
read -r WW WH <<<"$Size"
Status=0
# The client area of a maximised window: the whole width, the height less the title bar.
if [ "$WW" -lt $((SW * 95 / 100)) ] || [ "$WH" -lt $((SH * 85 / 100)) ]; then
  echo "FAIL: the main window ($WW x $WH) does not cover the screen ($SW x $SH)"
  Status=1
fi
if [ -n "$Manager" ] && ! echo "$State" | grep -q "_NET_WM_STATE_MAXIMIZED_HORZ"; then
  echo "FAIL: the window manager was not asked to maximise the main window"
  Status=1
fi
[ $Status -eq 0 ] && echo "PASS: the first start fills the screen"
exit $Status
