#!/usr/bin/env bash
# Builds the fuzzing build (build-fuzz, clang with libFuzzer and the
# sanitizers) and runs its targets side by side for SECONDS each (default
# 20), all of them or the ones named:
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# Each target starts from its seeds in fuzz/corpus/<target>/ and keeps what
# it finds new in build-fuzz/corpus/<target>/ (the seeds are not changed);
# a crash, leak or failed check goes to build-fuzz/findings/<target>/ and
# makes the script fail. At the end a line a target gives its executions.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOVENT_FUZZ=ON >/dev/null
cmake --build build-fuzz --target fuzz -j"$(nproc)" >/dev/null

declare -A flags
while read -r name rest; do
  [[ -n "$name" ]] && flags[$name]="$rest"
done < build-fuzz/fuzz/targets.txt
targets=("$@")
((${#targets[@]})) || targets=("${!flags[@]}")

mkdir -p build-fuzz/logs
pids=()
for t in "${targets[@]}"; do
  [[ -v flags[$t] ]] || { echo "no fuzz target $t (see fuzz/CMakeLists.txt)" >&2; exit 2; }
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/findings/$t" "fuzz/corpus/$t"
  # shellcheck disable=SC2086
  build-fuzz/fuzz/"$t" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="build-fuzz/findings/$t/" ${flags[$t]} \
    "build-fuzz/corpus/$t" "fuzz/corpus/$t" >"build-fuzz/logs/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  status=ok
  wait "${pids[$i]}" || { status=FAILED; failed=1; }
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "build-fuzz/logs/$t.log" | grep -o '[0-9]*$' || echo "?")
  printf '%-14s %12s executions  %s\n' "$t" "$runs" "$status"
  if [[ $status != ok ]]; then
    grep -E 'ERROR|SUMMARY|Test unit written' "build-fuzz/logs/$t.log" | head -5 | sed 's/^/    /'
  fi
done
exit $failed
