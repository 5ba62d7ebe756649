#!/usr/bin/env bash
# Kills the headless game with SIGKILL at random moments while it buys guests and seats, and checks every
# save it leaves: integrity, and coins against what was bought. The suite runs 50 kills; this runs more.
# Usage: scripts/kill-test.sh [RUNS] [SEED]   (default 1000 runs, a seed from the clock)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-1000}"
seed="${2:-$(date +%s)}"
cmake --build --preset default --target test_app parkloop >/dev/null
echo "kill test: $runs runs, seed $seed"
PARKLOOP_KILL_RUNS="$runs" PARKLOOP_KILL_SEED="$seed" \
    ./build/default/src/app/test_app --gtest_filter='KillDuringPlay.*'
