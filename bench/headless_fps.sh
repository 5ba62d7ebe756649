#!/usr/bin/env bash
# Frames per second of the headless game over N simulated seconds (default 60), several runs, from a
# fresh save each time. Usage: bench/headless_fps.sh [BUILD_DIR] [SECONDS] [RUNS] [extra parkloop args...]
set -euo pipefail
build="${1:-build/default}"
seconds="${2:-60}"
runs="${3:-5}"
shift $(( $# > 3 ? 3 : $# )) || true
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
for i in $(seq 1 "$runs"); do
  start=$(date +%s.%N)
  line=$("$build/parkloop" --headless --seconds "$seconds" --seed "$i" --save "$tmp/save-$i.sqlite3" "$@")
  end=$(date +%s.%N)
  frames=$(sed -n 's/.*frames=\([0-9]*\).*/\1/p' <<<"$line")
  awk -v f="$frames" -v s="$start" -v e="$end" -v l="$line" 'BEGIN { printf "fps=%.0f wall_s=%.3f %s\n", f / (e - s), e - s, l }'
done
