#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, runs clang-tidy and every test with
# ctest, then builds again with AddressSanitizer + UndefinedBehaviorSanitizer and runs the tests
# there, and last runs every fuzz target for a minute side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

scripts/build.sh release
scripts/tidy.sh build/release
ctest --preset release -j "$jobs"
scripts/package-test.sh build/release

scripts/build.sh sanitize
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
ctest --preset sanitize -j "$jobs"

# Every fuzz target for a minute, all at once, so that one that dies on an input is seen.
scripts/fuzz.sh 60
echo "All tests passed in both builds, and the fuzz targets ran clean."
