#!/usr/bin/env bash
# Frames per second of the window's renderer on the demo park, drawn as fast as it can (no vsync, no
# pacing) on a virtual display, at several crowd sizes, several runs each; prints the medians.
# Under Xvfb the renderer is Mesa's software rasterizer (llvmpipe), which is what this measures unless
# a GPU's display is given.
#   bench/render_fps.sh [BUILD_DIR] [RUNS] [FRAMES] [GUESTS...] [-- extra frontend_demo args]
#   e.g. bench/render_fps.sh build/default 5 300 100 1000 5000 -- --quality full
#   the game's own figures (the content's guest template, worn hat and walk clip) instead of the three
#   shapes: bench/render_fps.sh build/default 5 600 1000 -- --figures game
# Columns: guests, median fps (1000 / median frame time), median frame and render time, 95th
# percentile frame time, draw calls, triangles, median start-up (window opened to first frame shown),
# median of the measured frames a second GL context helped draw (a software renderer's crowd; see
# src/frontend/UpperHalfDrawer.h), of the main thread's and the draw thread's CPU time a frame, and the
# blob shadows of the last frame.
set -euo pipefail
build="${1:-build/default}"
runs="${2:-5}"
frames="${3:-300}"
shift $(( $# > 3 ? 3 : $# )) || true
guests=()
while (( $# )) && [[ "$1" != "--" ]]; do guests+=("$1"); shift; done
[[ "${1:-}" == "--" ]] && shift
(( ${#guests[@]} )) || guests=(100 1000 5000)

demo="$build/src/frontend_demo"
[[ -x "$demo" ]] || { echo "render_fps.sh: $demo not found (build the frontend_demo target)" >&2; exit 1; }
display=(xvfb-run -a -s "-screen 0 1280x1024x24")
[[ -n "${RENDER_FPS_DISPLAY:-}" ]] && display=(env DISPLAY="$RENDER_FPS_DISPLAY")

field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<" $2"; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

printf "load average: %s\n" "$(cut -d' ' -f1-3 /proc/loadavg)"
first=1
for g in "${guests[@]}"; do
  fps=() frame=() render=() p95=() startup=() split=() maincpu=() drawcpu=() line=""
  for _ in $(seq 1 "$runs"); do
    line=$("${display[@]}" "$demo" --guests "$g" --frames "$frames" --no-vsync --no-pacing --report "$@" | tail -n 1)
    fps+=("$(field fps "$line")")
    frame+=("$(field frame_ms "$line")")
    render+=("$(field render_ms "$line")")
    p95+=("$(field p95_frame_ms "$line")")
    startup+=("$(field startup_ms "$line")")
    split+=("$(field split_frames "$line")")
    maincpu+=("$(field main_cpu_ms "$line")")
    drawcpu+=("$(field draw_cpu_ms "$line")")
  done
  if (( first )); then
    printf "renderer: %s\n" "$(sed -n 's/.*renderer="\([^"]*\)".*/\1/p' <<<"$line")"
    printf "quality=%s samples=%s screen=%s runs=%s frames=%s\n" "$(field quality "$line")" \
      "$(field samples "$line")" "$(field screen "$line")" "$runs" "$frames"
    printf "%7s %8s %9s %10s %8s %10s %10s %11s %12s %12s %12s %8s\n" guests fps frame_ms render_ms p95_ms \
      draw_calls triangles startup_ms split_frames main_cpu_ms draw_cpu_ms shadows
    first=0
  fi
  printf "%7s %8s %9s %10s %8s %10s %10s %11s %12s %12s %12s %8s\n" "$g" \
    "$(printf '%s\n' "${fps[@]}" | median)" "$(printf '%s\n' "${frame[@]}" | median)" \
    "$(printf '%s\n' "${render[@]}" | median)" "$(printf '%s\n' "${p95[@]}" | median)" \
    "$(field draw_calls "$line")" "$(field triangles "$line")" "$(printf '%s\n' "${startup[@]}" | median)" \
    "$(printf '%s\n' "${split[@]}" | median)" "$(printf '%s\n' "${maincpu[@]}" | median)" \
    "$(printf '%s\n' "${drawcpu[@]}" | median)" "$(field shadows "$line")"
done
