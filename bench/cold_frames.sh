#!/usr/bin/env bash
# What each kind of frame of bench/cold_frames.cpp costs with the caches emptied before it, as callgrind
# counts it: instructions, and the cache lines it reads and writes in (a last-level cache of 32 MiB, so a
# line counts once a frame however often the frame reads it). The counts come out the same from run to
# run, whatever else the machine does: the figures to compare two builds by where timings swing.
#   bench/cold_frames.sh [BUILD_DIR] [GUESTS]
#   e.g. bench/cold_frames.sh build/default 5000   (about 2 minutes)
# Columns: kind of frame, frames of that kind, then per frame: instructions (M), lines read in (k),
# lines written in (k), and lines in all per guest.
set -euo pipefail
build="${1:-build/default}"
guests="${2:-5000}"
program="$build/bench/cold_frames"
[[ -x "$program" ]] || { echo "cold_frames.sh: $program not found (build the cold_frames target)" >&2; exit 1; }
for tool in valgrind callgrind_annotate; do
    command -v "$tool" >/dev/null || {
        echo "cold_frames.sh: $tool not found; install it with: sudo apt-get install -y valgrind" >&2
        exit 1
    }
done
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
[[ -n "${COLD_FRAMES_KEEP:-}" ]] && trap - EXIT && echo "kept: $out" >&2
kinds=(ColdOrdinaryFrame ColdPurchaseFrame ColdNextFrame ColdAfterFrame ColdLater10Frame ColdLater120Frame)
toggles=()
for k in "${kinds[@]}"; do toggles+=("--toggle-collect=*$k(*"); done
valgrind --tool=callgrind --cache-sim=yes --LL=33554432,16,64 --collect-atstart=no "${toggles[@]}" \
    --callgrind-out-file="$out/cg.out" "$program" "$guests" >"$out/frames.txt" 2>"$out/valgrind.txt" || {
    echo "cold_frames.sh: the run failed:" >&2
    tail -20 "$out/valgrind.txt" >&2
    exit 1
}
callgrind_annotate --inclusive=yes --show=Ir,DLmr,DLmw "$out/cg.out" >"$out/annotated.txt"
printf '%-14s %6s %12s %14s %15s %15s\n' frame frames 'instr (M)' 'lines rd (k)' 'lines wr (k)' 'lines/guest'
for k in "${kinds[@]}"; do
    n=$(grep -c "^$(case $k in
        ColdOrdinaryFrame) echo ordinary ;; ColdPurchaseFrame) echo purchase ;; ColdNextFrame) echo next ;;
        ColdAfterFrame) echo after ;; ColdLater10Frame) echo '10 frames on' ;; ColdLater120Frame) echo '120 frames on' ;;
        esac) " "$out/frames.txt")
    line=$(grep -E "cold_frames\.cpp:.*::${k}\(" "$out/annotated.txt" | grep -v '=>' | head -1)
    read -r ir rd wr < <(sed -E 's/\([^)]*\)//g; s/,//g' <<<"$line" | awk '{print $1, ($2 == "." ? 0 : $2), ($3 == "." ? 0 : $3)}')
    [[ -n "$line" ]] || { echo "cold_frames.sh: no count for $k in callgrind's output" >&2; exit 1; }
    awk -v k="${k#Cold}" -v n="$n" -v ir="$ir" -v rd="$rd" -v wr="$wr" -v g="$guests" \
        'BEGIN { printf "%-14s %6d %12.2f %14.1f %15.1f %15.1f\n", k, n, ir / n / 1e6, rd / n / 1e3, wr / n / 1e3, (rd + wr) / n / g }'
done
