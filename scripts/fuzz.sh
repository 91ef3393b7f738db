#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (build/fuzz) and runs every one of them at
# the same time for a while, each on a scratch copy of its seed corpus and with its dictionary
# where it has one. A target that stops on an input fails the run; the input is kept in
# build/fuzz/findings, the target's log in build/fuzz/logs.
#   scripts/fuzz.sh [seconds, 60] [processes per target, 1]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
forks=${2:-1}
build=build/fuzz

command -v clang++ >/dev/null || { echo "fuzz: clang++ is missing (scripts/install-deps.sh)" >&2; exit 1; }
start=$(date +%s)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DBEXEL_FUZZ=ON -DBEXEL_WERROR=ON >/dev/null
cmake --build "$build" --target fuzz_targets -j "$(nproc)"
echo "fuzz: targets built in $(($(date +%s) - start)) s"

targets=$(sed -n '/^set(fuzz_targets$/,/^)/p' fuzz/CMakeLists.txt | sed 1d | grep -o 'fuzz_[a-z_]*')
rm -rf "$build/runs" "$build/logs"
mkdir -p "$build/runs" "$build/logs" "$build/findings"
declare -A pids
for t in $targets; do
    options=(-max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$build/findings/$t-")
    dict=fuzz/${t#fuzz_}.dict
    [ -f "$dict" ] && options+=(-dict="$dict")
    [ "$forks" -gt 1 ] && options+=(-fork="$forks")
    mkdir -p "$build/runs/$t"
    "$build/fuzz/$t" "${options[@]}" "$build/runs/$t" "fuzz/corpus/$t" \
        >"$build/logs/$t.log" 2>&1 &
    pids[$t]=$!
done
failed=()
for t in $targets; do
    if wait "${pids[$t]}"; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$t.log" | grep -o '[0-9]*$' | tail -1)
        echo "fuzz: $t clean (${runs:-?} runs)"
    else
        failed+=("$t")
        echo "fuzz: $t FAILED:" >&2
        grep -E 'ERROR|invariant failed|SUMMARY|Test unit written' "$build/logs/$t.log" | head -20 >&2
    fi
done
echo "fuzz: $(echo $targets | wc -w) targets for $seconds s side by side, $(($(date +%s) - start)) s in all"
[ ${#failed[@]} -eq 0 ] || { echo "fuzz: failed: ${failed[*]}" >&2; exit 1; }
