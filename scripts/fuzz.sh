#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (in build/fuzz), then fuzzes each for a while, starting from its seed
# corpus. Installs clang and its runtime libraries from Debian when they are missing.
#
#   scripts/fuzz.sh [seconds per target] [target ...]
#
# Seconds default to 60; the targets to all of them (only the targets named are built). HULVANE_JOBS sets the number of targets fuzzed
# at once (and of build jobs). Inputs that crash, trip a sanitizer, run out of memory or take
# longer than the target's time limit (a second, unless its source says otherwise in a line
# "// Fuzz time limit: <seconds> s") are kept in build/fuzz/findings/<target>/ (emptied when the
# target is fuzzed again); new inputs that widen the
# coverage go to build/fuzz/corpus/<target>/ (the seed corpus in the tree is not changed).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh

SECONDS_PER_TARGET="${1:-60}"
shift || true

clang_ready() {
  command -v clang++ >/dev/null || return 1
  echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
    clang++ -x c++ -fsanitize=fuzzer,address,undefined -o /dev/null - 2>/dev/null
}
if ! clang_ready; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q clang
  major="$(clang++ --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1)"
  apt-get install -y -q "libclang-rt-${major}-dev" || true
  clang_ready || { echo "clang cannot build libFuzzer targets" >&2; exit 1; }
fi
HULVANE_PACKAGES="cmake make zlib1g-dev libgl-dev libglu1-mesa-dev" hulvane_install_missing

jobs="$(hulvane_jobs)"
cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DHULVANE_FUZZ=ON -DHULVANE_TESTS=OFF -DHULVANE_GUI=OFF >/dev/null
if [ "$#" -gt 0 ]; then
  targets=("$@")
  # Only the targets named are built (and the libraries they link).
  build_targets=()
  for name in "${targets[@]}"; do build_targets+=("fuzz_$name"); done
else
  targets=()
  for f in tests/fuzz/fuzz_*.cpp; do
    name="$(basename "$f" .cpp)"
    targets+=("${name#fuzz_}")
  done
  build_targets=(fuzz_targets)
fi
cmake --build build/fuzz --target "${build_targets[@]}" -j "$jobs"

# While fuzzing, a sanitizer report is not symbolised: symbolising can race libFuzzer's alarm for
# a slow input and hang the run. Each finding is replayed afterwards, symbolised, within a limit.
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:symbolize=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:symbolize=0

# The time one input takes when replayed alone, in milliseconds: the shortest of three replays, as
# other work on the machine can slow any one of them.
replay_ms() {
  local best="" ms i
  for i in 1 2 3; do
    ms="$(timeout -k 5 60 "build/fuzz/tests/fuzz/fuzz_$1" "$2" 2>&1 | sed -n 's/^Executed .* in \([0-9]*\) ms$/\1/p' | tail -1 || true)"
    [ -n "$ms" ] || continue
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best="$ms"; fi
  done
  echo "$best"
}

# The seconds one input of a target may take: a second, or what a line "// Fuzz time limit: <n> s"
# of its source gives (a target that generates a whole hull, say, takes longer with every input).
time_limit() {
  local s
  s="$(sed -n 's|^// Fuzz time limit: \([0-9][0-9]*\) s.*|\1|p' "tests/fuzz/fuzz_$1.cpp" 2>/dev/null | head -1 || true)"
  echo "${s:-1}"
}

# An input that was slow only under load: kept in findings/<target>/loaded/, named in the log.
set_aside_loaded() { # <target> <input> <ms alone>
  mkdir -p "build/fuzz/findings/$1/loaded"
  mv "$2" "build/fuzz/findings/$1/loaded/"
  echo "loaded slow input replays alone in $3 ms" >>"build/fuzz/logs/$1.log"
}

# One target: fuzzes for the given time; libFuzzer's output goes to build/fuzz/logs/<target>.log.
# libFuzzer stops at its first finding. A timeout can come from a machine busy with other work:
# it is replayed alone, and one that then ends within the target's time limit is set aside in
# findings/<target>/loaded/ while the fuzzing goes on for the time left.
fuzz_one() {
  local name="$1" seconds="$2"
  # Absolute paths: a target that reads its input from a file works in a folder of its own.
  local corpus="$PWD/build/fuzz/corpus/$name" findings="$PWD/build/fuzz/findings/$name"
  local log="build/fuzz/logs/$name.log" start left t ms limit
  limit="$(time_limit "$name")"
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings" build/fuzz/logs
  : >"$log"
  start="$(date +%s)"
  while :; do
    left=$((seconds - ($(date +%s) - start)))
    [ "$left" -ge 1 ] || break
    # The outer limit ends a run that hangs whatever libFuzzer's own clock says.
    timeout -k 10 $((left + 60)) "build/fuzz/tests/fuzz/fuzz_$name" "$corpus" "$PWD/tests/fuzz/corpus/$name" \
      -max_total_time="$left" -timeout="$limit" -report_slow_units="$limit" -rss_limit_mb=2048 -max_len=4096 \
      -artifact_prefix="$findings/" -print_final_stats=1 >>"$log" 2>&1 || true
    t="$(ls "$findings"/timeout-* 2>/dev/null | head -1 || true)"
    [ -n "$t" ] || break
    ms="$(replay_ms "$name" "$t" || true)"
    [ -n "$ms" ] && [ "$ms" -lt $((limit * 1000)) ] || break
    set_aside_loaded "$name" "$t" "$ms"
  done
  # libFuzzer reports an input that outlasts the limit as a slow unit and goes on; a busy machine
  # makes those too, so each is replayed alone as a timeout is.
  for t in "$findings"/slow-unit-*; do
    [ -f "$t" ] || continue
    ms="$(replay_ms "$name" "$t" || true)"
    [ -n "$ms" ] && [ "$ms" -lt $((limit * 1000)) ] || continue
    set_aside_loaded "$name" "$t" "$ms"
  done
}

# The symbolised report of each finding, beside it as <finding>.txt.
symbolise_findings() {
  local name="$1" f
  for f in "build/fuzz/findings/$name"/*-*; do
    [ -f "$f" ] || continue
    case "$f" in *.txt) continue ;; esac
    ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:symbolize=1 \
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:symbolize=1 \
      timeout -k 10 120 "build/fuzz/tests/fuzz/fuzz_$name" -timeout=30 "$PWD/$f" >"$f.txt" 2>&1 || true
  done
}

failed=0
running=0
pids=()
for name in "${targets[@]}"; do
  fuzz_one "$name" "$SECONDS_PER_TARGET" &
  pids+=($!)
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || true
done

printf '%-24s %10s %8s %9s %s\n' target runs exec/s slowest/s result
for name in "${targets[@]}"; do
  log="build/fuzz/logs/$name.log"
  findings="build/fuzz/findings/$name"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | awk '{ s += $1 } END { print s + 0 }')"
  slowest="$(sed -n 's/^stat::slowest_unit_time_sec: *//p' "$log" | sort -n | tail -1)"
  loaded="$(sed -n 's/^loaded slow input replays alone in \([0-9]*\) ms$/\1ms/p' "$log" | tr '\n' ' ')"
  if ls "$findings"/*-* >/dev/null 2>&1; then
    result="FINDINGS in $findings"
    failed=1
  else
    result="clean"
  fi
  [ -n "$loaded" ] && result="$result (slow under load, alone in ${loaded% })"
  # A target that never ran an input (its program missing or failing to start) is not clean.
  if [ "$runs" -eq 0 ] && ! ls "$findings"/*-* >/dev/null 2>&1; then
    result="NOT RUN, see $log"
    failed=1
  fi
  symbolise_findings "$name"
  printf '%-24s %10s %8s %9s %s\n' "$name" "$runs" "$((runs / SECONDS_PER_TARGET))" "${slowest:-?}" "$result"
done
exit "$failed"
