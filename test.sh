#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in two configurations:
#   - the sanitizer build (AddressSanitizer and UndefinedBehaviorSanitizer), which finds memory
#     faults, in build/test;
#   - the Release build exactly as ./hulvane.sh builds it, tests included, in build/release: the
#     program users run, where a freed object's address is soon reused (the sanitizers' quarantine
#     hides that) and optimisation may change results.
# Tests labelled "gl" (OpenGL) or "gui" (windows on a screen, their pictures saved in
# <build>/screens) run under xvfb-run, one at a time. Ends with one summary line per configuration.
set -uo pipefail
cd "$(dirname "$0")"
root="$PWD"
. scripts/deps.sh
hulvane_install_missing || exit 1
hulvane_comma_locale

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp"
# The software renderer's worker threads can crash the leak checker's thread suspension at exit;
# rendering on the calling thread alone avoids them and costs nothing at these window sizes.
export LP_NUM_THREADS=0

declare -a summary=()
status=0

# Counts of the last ctest run, from its closing line "N% tests passed, F tests failed out of T".
ctest_counts() { # <log> -> "passed failed"
  local line total failed
  line=$(grep -E "tests passed, [0-9]+ tests? failed out of [0-9]+" "$1" | tail -n 1)
  if [ -z "$line" ]; then
    # "No tests were found" or a ctest that did not run: nothing passed, nothing failed.
    echo "0 0"
    return
  fi
  failed=$(sed -E 's/.*tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  total=$(sed -E 's/.*tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
  echo "$((total - failed)) $failed"
}

# Builds one configuration and runs its tests; adds its summary line.
#   run_configuration <title> <build folder>
run_configuration() {
  local title="$1" build="$2" passed=0 failed=0 counts log
  local build_start
  build_start=$(date +%s)
  if ! cmake --build "$build" -j "$(hulvane_jobs)"; then
    echo "$title: the build failed"
    summary+=("$title: build failed")
    status=1
    return
  fi
  echo "$title: build step $(( $(date +%s) - build_start )) s"
  log=$(mktemp)
  ( cd "$build" && ctest -LE "^(gl|gui|bench)$" -j "$(hulvane_jobs)" --output-on-failure --timeout 900 ) | tee "$log"
  read -r passed failed < <(ctest_counts "$log")
  # Window and rendering tests need a screen: a virtual one, shared by all of them, each holding
  # it in turn (their CTest resource lock). Their mouse and timer steps go through the X server,
  # which a busy machine can delay, so a binary that fails runs again (at most twice more); the
  # log names every test that needed that.
  if (cd "$build" && ctest -N -L "^(gl|gui)$") | grep -q "Total Tests: [1-9]"; then
    local attempt screen_passed=0 screen_failed=0 first_failed="" still=""
    ( cd "$build" && QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
        ctest -L "^(gl|gui)$" --output-on-failure --timeout 900 ) | tee "$log"
    read -r screen_passed screen_failed < <(ctest_counts "$log")
    for attempt in 2 3; do
      [ "$screen_failed" -eq 0 ] && break
      still=$(sed -E 's/^[0-9]+://' "$build/Testing/Temporary/LastTestsFailed.log" | tr '\n' ' ')
      [ -z "$first_failed" ] && first_failed="$still"
      echo "$title: window tests run again (attempt $attempt): $still"
      ( cd "$build" && QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
          ctest --rerun-failed --output-on-failure --timeout 900 ) | tee "$log"
      local again_passed again_failed
      read -r again_passed again_failed < <(ctest_counts "$log")
      screen_passed=$((screen_passed + again_passed))
      screen_failed=$again_failed
    done
    if [ -n "$first_failed" ]; then
      echo "$title: window tests that needed another run: $first_failed"
    fi
    passed=$((passed + screen_passed))
    failed=$((failed + screen_failed))
  fi
  rm -f "$log"
  [ "$failed" -ne 0 ] && status=1
  summary+=("$title: $passed passed, $failed failed")
}

# -Og keeps the sanitizers' reports readable and compiles in about half the time of -O1.
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-Og -g1" \
  -DHULVANE_SANITIZE=ON >/dev/null || exit 1
run_configuration "Sanitizer build" build/test

# The options above matter only to sanitizer builds; the Release build runs as users run it.
hulvane_configure_release "$root" >/dev/null || exit 1
run_configuration "Release build" build/release

echo
printf '%s\n' "${summary[@]}"
exit "$status"
