#!/usr/bin/env bash
# Frames per second Mesa itself counts while the game draws a scene in a window under
# Xvfb on two pinned cores (llvmpipe standing in for a weak phone GPU), one value a
# second; prints the median of the values after the first two seconds.
#   bench/measure_frames.sh BINARY WIDTHxHEIGHT SECONDS [game arguments...]
# e.g. bench/measure_frames.sh build/powderdash 540x960 12 --scene Showcase
set -euo pipefail
bin=$1 size=$2 seconds=$3
shift 3
dir=$(mktemp -d)
data=$(mktemp -d)
trap 'rm -rf "$dir" "$data"' EXIT
LP_NUM_THREADS=2 GALLIUM_HUD=fps GALLIUM_HUD_VISIBLE=false GALLIUM_HUD_PERIOD=1 \
    GALLIUM_HUD_DUMP_DIR="$dir" SDL_AUDIODRIVER=dummy \
    taskset -c 0,1 xvfb-run -a -s "-screen 0 1200x2000x24" \
    timeout $((seconds + 60)) "$bin" --window "$size" --seconds "$seconds" --data-dir "$data" \
    "$@" >"$dir/log.txt" 2>&1 || true
if [ ! -s "$dir/fps" ]; then
    echo "measure_frames: no fps values were written (did the game draw?)" >&2
    tail -5 "$dir/log.txt" >&2
    exit 1
fi
grep -h "FrameGuard" "$dir/log.txt" >&2 || true
tail -n +3 "$dir/fps" | sort -g | awk '{v[NR]=$1} END {
    if (NR == 0) { print "measure_frames: too few values"; exit 1 }
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "fps_median %.1f ms_per_frame %.1f samples %d\n", m, 1000 / m, NR }'
