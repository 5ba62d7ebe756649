#!/usr/bin/env bash
# Plays 30 seconds of a fresh park in a window on a virtual display, buying two guests with the upgrade
# panel (so the tutorial arrow moves on to the add-seat button) and pressing C a few times for free
# guests, and writes the last frame to docs/screenshot.png (the picture the README shows).
# Usage: scripts/screenshot.sh [OUTPUT.png] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshot.png}"
seconds="${2:-30}"
bash scripts/build.sh default >&2
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cat > "$tmp/input.txt" <<'IN'
# a new player buys two guests with the panel, then a few free ones (C is the free-guest key); the last
# one brings the bus in for the picture
2.0 click SpawnBuyer
2.4 click SpawnBuyer
2.5 key C
3.0 key C
3.5 key C
8.0 key C
26.0 key C
IN
xvfb-run -a -s "-screen 0 1280x1024x24" ./build/default/parkloop --seconds "$seconds" --seed 1 \
  --save "$tmp/save.sqlite3" --input "$tmp/input.txt" --screenshot "$out"
echo "screenshot: $out" >&2
