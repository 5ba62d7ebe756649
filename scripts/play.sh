#!/usr/bin/env bash
# Builds Parkloop and starts it. Any arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh default >&2
exec ./build/default/parkloop "$@"
