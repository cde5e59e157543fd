#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#   - the sanitizer build (AddressSanitizer and UndefinedBehaviorSanitizer, compiled by clang) in
#     build/test: every library, the program and every test, window tests included. It finds
#     memory faults.
#   - the Release build exactly as ./hulvane.sh builds it (compiled by g++), in build/release: the
#     program users run, and the generator's tables (label "release"). Every batch journey (label
#     "batch") runs again against it: there a freed object's address is soon reused (the
#     sanitizers' quarantine hides that) and optimisation may change results. The tables run there
#     alone: they measure generated hulls row by row, the numbers of the build users run, in a
#     fifth of the time the sanitizer build takes.
# Window and rendering tests (labels "gl", "gui") each get a virtual screen of their own
# (tests/support/on_screen.sh) and run side by side with the other tests; their pictures go to
# build/test/screens.
# Prints the wall time and CPU time of each phase, then one summary line per test run.
set -uo pipefail
cd "$(dirname "$0")"
root="$PWD"
. scripts/deps.sh

# Phase timing: wall seconds, and CPU minutes of everything the phase ran (the shell's reaped
# children, read with the builtin `times` in this shell, never in a subshell).
declare -a phases=()
times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
# Sets cpu_value to the CPU seconds of every child reaped so far. `times` must run in this shell:
# a subshell (a command substitution) would report its own, new counts.
cpu_now() {
  times >"$times_file"
  cpu_value=$(awk 'NR == 2 { split($1, u, "m"); split($2, s, "m"); sub("s", "", u[2]); sub("s", "", s[2]);
                             printf "%.1f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$times_file")
}
phase_begin() {
  phase_name="$1"
  phase_wall=$(date +%s)
  cpu_now
  phase_cpu=$cpu_value
}
phase_end() {
  local wall cpu line
  wall=$(( $(date +%s) - phase_wall ))
  cpu_now
  cpu=$(awk -v a="$cpu_value" -v b="$phase_cpu" 'BEGIN { printf "%.1f", (a - b) / 60 }')
  line=$(printf '%-40s %6d s wall %8s CPU-minutes' "$phase_name" "$wall" "$cpu")
  echo "Phase: $line"
  phases+=("$line")
}
run_start=$(date +%s)

phase_begin "install"
hulvane_install_missing || exit 1
hulvane_comma_locale
hulvane_install_peers "$root/build/peers" || exit 1
phase_end

export QT_QPA_PLATFORM=offscreen
# Every allocation records its stack for the report of a later fault; ten frames name the caller
# well enough and cost a tenth less time than the default thirty in the generator tests.
# Freed memory waits in a quarantine of 32 MB instead of 256 before it is handed out again: a
# read of a freed object is still caught while the last 32 MB freed wait there, and the
# generator tests spend a third of the system time (a tenth of their run) less on fresh pages.
# Free pages are never handed back to the system while a test runs: giving them back every five
# seconds (the default) took a tenth of a generator test's time in page-table flushes.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:malloc_context_size=10:quarantine_size_mb=32:allocator_release_to_os_interval_ms=-1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp"
# The software renderer's worker threads can crash the leak checker's thread suspension at exit;
# rendering on the calling thread alone avoids them and costs nothing at these window sizes.
export LP_NUM_THREADS=0
export HULVANE_PEERS="$root/build/peers"

declare -a summary=()
status=0
jobs=$(hulvane_jobs)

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

# Runs a set of tests; adds its summary line.
#   run_tests <title> <build folder> <ctest selection arguments...>
# Window tests go through the X server, which a busy machine can delay, so a run with failures
# runs the failed tests again (at most twice more); the log names every test that needed that.
run_tests() {
  local title="$1" build="$2" log passed failed attempt first_failed="" still
  shift 2
  log=$(mktemp)
  ( cd "$build" && ctest "$@" -j "$jobs" --output-on-failure --timeout 900 ) | tee "$log"
  read -r passed failed < <(ctest_counts "$log")
  for attempt in 2 3; do
    [ "$failed" -eq 0 ] && break
    still=$(sed -E 's/^[0-9]+://' "$build/Testing/Temporary/LastTestsFailed.log" | tr '\n' ' ')
    [ -z "$first_failed" ] && first_failed="$still"
    echo "$title: run again (attempt $attempt): $still"
    ( cd "$build" && ctest --rerun-failed -j "$jobs" --output-on-failure --timeout 900 ) | tee "$log"
    local again_passed again_failed
    read -r again_passed again_failed < <(ctest_counts "$log")
    passed=$((passed + again_passed))
    failed=$again_failed
  done
  [ -n "$first_failed" ] && echo "$title: tests that needed another run: $first_failed"
  rm -f "$log"
  [ "$failed" -ne 0 ] && status=1
  summary+=("$title: $passed passed, $failed failed")
}

phase_begin "configure"
# clang compiles the tests' own code (half of what is compiled, at -O0) in half the time g++
# takes, and its AddressSanitizer also finds a local used after its scope ended. -Og (for clang
# the same as -O1) keeps the program's code fast enough for the generator tests.
hulvane_configure build/test clang++ -S . -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-Og -g1" \
  -DHULVANE_SANITIZE=ON >/dev/null || exit 1
hulvane_configure_release "$root" >/dev/null || exit 1
phase_end

phase_begin "build: sanitizer, everything"
cmake --build build/test -j "$jobs"
sanitizer_built=$?
phase_end
phase_begin "build: Release program and tables"
cmake --build build/release --target hulvane hulvane_release_tests -j "$jobs"
release_built=$?
phase_end

if [ "$sanitizer_built" -eq 0 ]; then
  # One run for all of them, window tests among the others: the long ones start first (COST), and
  # no core waits at the end of one group while the other group could run.
  phase_begin "tests: sanitizer, windows included"
  run_tests "Sanitizer build" build/test -LE "^(bench|release)$"
  phase_end
else
  summary+=("Sanitizer build: build failed")
  status=1
fi
if [ "$release_built" -eq 0 ]; then
  phase_begin "tests: Release program, journeys, tables"
  run_tests "Release build, batch journeys and tables" build/release -L "^(batch|release)$"
  phase_end
else
  summary+=("Release build: build failed")
  status=1
fi

echo
echo "Time of each phase ($jobs jobs):"
printf '  %s\n' "${phases[@]}"
echo "  whole run: $(( $(date +%s) - run_start )) s"
echo
printf '%s\n' "${summary[@]}"
exit "$status"
