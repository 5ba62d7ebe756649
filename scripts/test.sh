#!/usr/bin/env bash
# Builds Parkloop and runs every test. With "sanitize" it builds and tests under the address and
# undefined-behaviour sanitizers instead.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
bash scripts/build.sh "$preset"
jobs="$(nproc 2>/dev/null || echo 2)"
ctest --preset "$preset" -j "$jobs"
