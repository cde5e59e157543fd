#!/usr/bin/env bash
# Installs what is missing, builds the test configuration with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test; tests labelled "gl" (OpenGL) or "gui" (windows
# shown on a screen, their pictures saved in build/test/screens) run under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
hulvane_install_missing
hulvane_comma_locale
# -Og keeps the sanitizers' reports readable and compiles in about half the time of -O1.
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-Og -g1" -DHULVANE_SANITIZE=ON >/dev/null
build_start=$(date +%s)
cmake --build build/test -j "$(hulvane_jobs)"
echo "Build step: $(( $(date +%s) - build_start )) s"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
cd build/test
ctest -LE "^(gl|gui)$" -j "$(hulvane_jobs)" --output-on-failure --timeout 900
# Rendering and window tests need a screen: a virtual one, with windows shown through X. Their
# mouse and timer steps go through the X server, which a busy machine can delay: a binary that
# fails is run again (at most twice more) before the run counts as failed.
# The software renderer's worker threads can crash the leak checker's thread suspension at exit;
# rendering on the calling thread alone avoids them and costs nothing at these window sizes.
export LP_NUM_THREADS=0
if ctest -N -L "^(gl|gui)$" | grep -q "Total Tests: [1-9]"; then
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" ctest -L "^(gl|gui)$" --output-on-failure --timeout 900 --repeat until-pass:3
fi
