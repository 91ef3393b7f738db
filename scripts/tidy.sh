#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over the project's own sources with the compile
# commands of a build folder; any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
tidy=$(command -v run-clang-tidy-14 || command -v run-clang-tidy)
# Sources of the project only: not the generated files of the build folder.
files=$(git ls-files '*.cpp' | grep -E '^(shared|editor|player|tests|bench|fuzz)/')
"$tidy" -quiet -p "$build" -j "$(nproc)" $files >"$build/clang-tidy.log" 2>&1 || status=$?
if grep -qE '(warning|error):' "$build/clang-tidy.log" || [ "${status:-0}" -ne 0 ]; then
    grep -E '(warning|error):' -A3 "$build/clang-tidy.log" | head -200
    echo "clang-tidy found problems (full log: $build/clang-tidy.log)" >&2
    exit 1
fi
echo "clang-tidy: no findings."
