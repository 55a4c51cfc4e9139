#!/bin/bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz, replays every kept input, then
# fuzzes each target for a bounded time from its seeds. Fails on any crash,
# leak, sanitizer report, broken check or hang.
#
#   FUZZ_SECONDS  time per target (default 30)
#   FUZZ_JOBS     targets fuzzed at once (default: the processor count)
#   FUZZ_TARGETS  targets to run (default: all), e.g. "overlay formatter"
#   FUZZ_BUILD    build directory (default build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${FUZZ_BUILD:-build-fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-30}
JOBS=${FUZZ_JOBS:-$(nproc)}
ALL_TARGETS="overlay messages errors help colour_line terminal_input formatter kebres_compile kebres_dump"
TARGETS=${FUZZ_TARGETS:-$ALL_TARGETS}

scripts/ensure-tools.sh fuzz
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKEB_FUZZ=ON -DKEB_SANITIZE=ON -DBUILD_TESTING=OFF -DKEB_BENCH=OFF -DKEB_DEV_WARNINGS=ON >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

BIN=$BUILD/bin
SEEDS=$BUILD/fuzz-seeds
WORK=$BUILD/fuzz-work
LOGS=$BUILD/fuzz-logs
CRASHES=$BUILD/fuzz-crashes
rm -rf "$SEEDS" "$WORK" "$LOGS" "$CRASHES"

# Seeds from the files this build made, with the leading parameters each
# target reads before its file (see the comment at the top of each target).
for t in $ALL_TARGETS; do mkdir -p "$SEEDS/$t" "$WORK/$t" "$CRASHES/$t"; done
mkdir -p "$LOGS"
"$BIN/kebres" compile data/sample_help.txt "$SEEDS/help.dat"
cp "$BIN/\$KEB.OVL" "$SEEDS/overlay/built.ovl"
{ printf '\x02\xa8\x81\x01\x80\xf4\x81'; cat "$BIN/KEB\$MSG.DAT"; } >"$SEEDS/messages/built.msg"
{ printf '\x01\x02\x80\x05\x00\x03\x80\xff\xff'; cat "$BIN/KEB\$ERR.DAT"; } >"$SEEDS/errors/built.err"
{ printf '\x01\x00\x00\x03\x00\x1a\x00\x0b\x0b\x0a\x0c\x00\x05\x06\x01\x00\x00\x00\x00'
  cat "$SEEDS/help.dat"; } >"$SEEDS/help/sample.hlp"
cp demo/CONFIG.KEB "$SEEDS/colour_line/demo.keb"
cp data/*.txt "$SEEDS/kebres_compile/"
cp "$BIN/KEB\$MSG.DAT" "$BIN/KEB\$ERR.DAT" "$BIN/\$KEB.OVL" "$SEEDS/help.dat" "$SEEDS/kebres_dump/"

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

inputs_of() {
  local t=$1
  find "fuzz/regressions/$t" "fuzz/corpus/$t" "$SEEDS/$t" -type f 2>/dev/null | sort
}

# Every kept crash input and seed, once. A target whose kept inputs still
# crash is not fuzzed: its known crash would only be found again.
failed=()
fuzzed=()
for t in $TARGETS; do
  mapfile -t inputs < <(inputs_of "$t")
  if "$BIN/fuzz_$t" "${inputs[@]}" >"$LOGS/replay_$t.log" 2>&1; then
    fuzzed+=("$t")
  else
    echo "fuzz: $t: a kept input crashes; the end of $LOGS/replay_$t.log:"
    tail -n 40 "$LOGS/replay_$t.log"
    failed+=("$t")
  fi
done
echo "fuzz: kept inputs replayed for: $TARGETS"

# Bounded fuzzing, a few targets at a time. New inputs go to the scratch
# corpus in the build directory; crashes to $CRASHES/<target>/.
run_one() {
  local t=$1
  local dirs=("$WORK/$t")
  [ -d "fuzz/corpus/$t" ] && dirs+=("fuzz/corpus/$t")
  [ -d "fuzz/regressions/$t" ] && dirs+=("fuzz/regressions/$t")
  dirs+=("$SEEDS/$t")
  # A dump grows with the square of a file whose code lists overlap (each
  # error lists the pairs from its own start on), so the dumper gets the
  # inputs up to 8 KB, still above every built file.
  local max_len=16384
  [ "$t" = kebres_dump ] && max_len=8192
  "$BIN/fuzz_$t" -seed=1 -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=2048 \
    -max_len="$max_len" -artifact_prefix="$CRASHES/$t/" -print_final_stats=1 "${dirs[@]}" \
    >"$LOGS/fuzz_$t.log" 2>&1
}

# A figure of libFuzzer's closing statistics.
final_stat() {
  grep -m1 -o "stat::$1: *[0-9]*" "$LOGS/fuzz_$2.log" | grep -o '[0-9]*$'
}

declare -A pids
for t in "${fuzzed[@]}"; do
  # Polled rather than waited for, so that every status is still there below.
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do sleep 1; done
  run_one "$t" &
  pids[$t]=$!
done
for t in "${fuzzed[@]}"; do
  if wait "${pids[$t]}"; then
    echo "fuzz: $t: $(final_stat number_of_executed_units "$t") runs," \
      "$(final_stat average_exec_per_sec "$t") inputs/s, no crash"
  else
    echo "fuzz: $t FAILED; the end of $LOGS/fuzz_$t.log:"
    tail -n 60 "$LOGS/fuzz_$t.log"
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: crashes in: ${failed[*]}"
  echo "fuzz: new crash inputs are in $CRASHES/<target>/; keep each in fuzz/regressions/<target>/"
  exit 1
fi
# The closing count of the test command's last stage.
count=0
for t in $TARGETS; do count=$((count + 1)); done
echo "fuzz: $count passed, 0 failed"
