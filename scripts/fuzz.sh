#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang and runs each of them, all at once, for
# SECONDS seconds or RUNS inputs, whichever comes first, then prints each target's run count.
#   bash scripts/fuzz.sh [SECONDS [RUNS [TARGET...]]]    defaults: 30 s, 200000 runs, every target
# RUNS -1 means no limit on inputs. TARGET is a name such as canonical_date.
# Each target starts from its committed seeds (tests/fuzz/corpus/<target>/) and from what earlier
# runs found (build-fuzz/corpus/<target>/, not committed). An input that breaks a target is kept
# as build-fuzz/crashes/<target>-crash-<hash>; replay it with ./build-fuzz/tests/fuzz/fuzz_<target> FILE.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
runs=${2:-200000}
shift $(( $# < 2 ? $# : 2 ))

cmake -S . -B build-fuzz -G Ninja -DKAVIMOR_FUZZ=ON -DBUILD_TESTING=OFF -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build build-fuzz --target fuzz_targets >/dev/null

targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  for src in tests/fuzz/fuzz_*.cpp; do
    name=$(basename "$src" .cpp)
    targets+=("${name#fuzz_}")
  done
fi

mkdir -p build-fuzz/crashes build-fuzz/logs
pids=()
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t"
  ./build-fuzz/tests/fuzz/"fuzz_$t" -max_total_time="$seconds" -runs="$runs" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$t-" \
    "build-fuzz/corpus/$t" "tests/fuzz/corpus/$t" >"build-fuzz/logs/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    count=$(sed -n 's/^stat::number_of_executed_units: *//p' "build-fuzz/logs/$t.log" | tail -1)
    secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "build-fuzz/logs/$t.log" | tail -1)
    echo "fuzz $t: ${count:-?} runs in ${secs:-?} s, nothing found"
  else
    failed=1
    echo "fuzz $t: FAILED (log build-fuzz/logs/$t.log):" >&2
    tail -n 40 "build-fuzz/logs/$t.log" >&2
  fi
done
exit "$failed"
