#!/usr/bin/env bash
# Runs every fuzz target of $FUZZ_BUILD for FUZZ_SECONDS each, or, when that is empty, for an
# equal share of FUZZ_TOTAL seconds (at least 10 each), JOBS targets at a time. Each target
# starts from its corpus folder in the build tree and its seeds in tests/fuzz/seeds/; the first
# target that crashes fails the run with the end of its log.
set -eu
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD:?}
targets=()
for f in "$build"/fuzz_*; do
  [ -x "$f" ] && [ -f "$f" ] && targets+=("$f")
done
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no targets in $build" >&2; exit 1; }
seconds=${FUZZ_SECONDS:-}
if [ -z "$seconds" ]; then
  seconds=$(( ${FUZZ_TOTAL:-160} / ${#targets[@]} ))
  [ "$seconds" -ge 10 ] || seconds=10
fi

run_one() {
  f=$1
  name=$(basename "$f")
  corpus=$build/corpus/$name
  mkdir -p "$corpus"
  seeds=tests/fuzz/seeds/${name#fuzz_}
  [ -d "$seeds" ] || seeds=
  log=$build/$name.log
  if ! "$f" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      "$corpus" $seeds >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz: $name failed"
    return 1
  fi
  echo "fuzz: $name $seconds s, $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs"
}
export -f run_one
export build seconds
printf '%s\n' "${targets[@]}" | xargs -P "${JOBS:-2}" -I{} bash -c 'run_one "$1"' _ {}
