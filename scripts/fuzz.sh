#!/usr/bin/env bash
# Runs every target of the fuzz program $FUZZ_BUILD/zelbo_fuzz for FUZZ_SECONDS each, or, when
# that is empty, for an equal share of FUZZ_TOTAL seconds (at least 10 each), JOBS targets at a
# time. Each target starts from its corpus folder in the build tree and its seeds in
# tests/fuzz/seeds/, with the words of tests/fuzz/dicts/<target>.dict when there is one; the first
# target that crashes fails the run with the end of its log.
# One input again: ZELBO_FUZZ_TARGET=<target> $FUZZ_BUILD/zelbo_fuzz <file>.
set -eu
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD:?}
bin=$build/zelbo_fuzz
[ -x "$bin" ] || { echo "fuzz: no $bin" >&2; exit 1; }
targets=()
while IFS= read -r t; do
  [ -n "$t" ] && targets+=("$t")
done < <(ZELBO_FUZZ_TARGET=list "$bin")
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: $bin lists no targets" >&2; exit 1; }
seconds=${FUZZ_SECONDS:-}
if [ -z "$seconds" ]; then
  seconds=$(( ${FUZZ_TOTAL:-100} / ${#targets[@]} ))
  [ "$seconds" -ge 10 ] || seconds=10
fi

run_one() {
  target=$1
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  seeds=tests/fuzz/seeds/$target
  [ -d "$seeds" ] || seeds=
  dict=tests/fuzz/dicts/$target.dict
  if [ -f "$dict" ]; then dict=-dict=$dict; else dict=; fi
  log=$build/fuzz_$target.log
  if ! ZELBO_FUZZ_TARGET=$target "$bin" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 $dict "$corpus" $seeds >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz: $target failed"
    return 1
  fi
  echo "fuzz: $target $seconds s, $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs"
}
export -f run_one
export build bin seconds
printf '%s\n' "${targets[@]}" | xargs -P "${JOBS:-2}" -I{} bash -c 'run_one "$1"' _ {}
