#!/usr/bin/env bash
# Configures and builds one preset (release or sanitize) of CMakePresets.json.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
