#!/usr/bin/env bash
# How far the game's frames are from the fill floor (a full-screen textured quad at the same
# size), in one headless autoplay run that draws every frame: per phase (menu before the
# release, mid-slope, the finish area with the crowd running) the median and 95th
# percentile of frame over floor (each floor pass beside the frame drawn just before it) and
# the phase's worst frame, then the worst frame of the run with where it fell.
#   bench/fill_floor_ratio.sh [BINARY] [LEVELS] [SEED]
# Sizes and rasterizer threads to try: SIZES="540x960 1080x1920" THREADS="2 default".
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
binary="${1:-$here/build/release/snowroll}"
levels="${2:-1}"
seed="${3:-7}"
sizes="${SIZES:-540x960 1080x1920}"
threads="${THREADS:-2 default}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

c++ -O2 -shared -fPIC -o "$work/frame_timer.so" "$here/bench/frame_timer_preload.cpp" \
    $(pkg-config --cflags --libs sdl2 epoxy) -ldl

for size in $sizes; do
    for thread in $threads; do
        run="$work/$size-$thread"
        mkdir -p "$run"
        env_threads=()
        [ "$thread" != default ] && env_threads=(LP_NUM_THREADS="$thread")
        # shellcheck disable=SC2086
        env "${env_threads[@]}" SNOWROLL_DRAW_EVERY_FRAME=1 SNOWROLL_FLOOR_EVERY="${FLOOR_EVERY:-4}" SNOWROLL_FRAME_TIMES="$run/times.txt" \
            LD_PRELOAD="$work/frame_timer.so" "$binary" --assets "${ASSETS:-$here/assets}" --headless --autoplay \
            --levels "$levels" --seed "$seed" --window "$size" --prefs "$run/prefs.json" \
            --log "$run/events.jsonl" ${SNOWROLL_ARGS:-} >/dev/null
        python3 - "$run/events.jsonl" "$run/times.txt" "$size" "$thread" <<'PY'
import json, statistics, sys
log, times, size, threads = sys.argv[1:5]
events = [json.loads(line) for line in open(log) if line.strip()]
frames, floors, floor_at = {}, [], {}
for line in open(times):
    kind, frame, ms = line.split()
    if kind == "frame":
        frames[int(frame)] = float(ms)
    else:
        floors.append(float(ms))
        floor_at[int(frame)] = float(ms)
# A frame's phase is set by the last marking event logged at or before it.
marks = {"level_built": "menu", "ball_released": "mid-slope", "game_end_started": "finish",
         "level_completed": "after"}
changes = sorted((e["frame"], marks[e["event"]]) for e in events if e.get("event") in marks)
phase_of, current, k = {}, "start", 0
for frame in sorted(frames):
    while k < len(changes) and changes[k][0] <= frame:
        current = changes[k][1]
        k += 1
    phase_of[frame] = current
floor = statistics.median(floors) if floors else float("nan")
# The load of a shared machine drifts: each floor pass is set against the frame drawn just
# before it, and the per-phase figure is the median of those side-by-side ratios.
pairs = {}
for frame, ms in floor_at.items():
    if frame in frames:
        pairs.setdefault(phase_of[frame], []).append(frames[frame] / ms)
print(f"{size} threads={threads}: fill floor {floor:.2f} ms (median of {len(floors)})")
for phase in ("menu", "mid-slope", "finish"):
    ms = sorted(frames[f] for f in frames if phase_of[f] == phase)
    ratios = sorted(pairs.get(phase, []))
    if not ms or not ratios:
        print(f"  {phase:9s}: no frames")
        continue
    median = statistics.median(ms)
    p95 = ratios[min(len(ratios) - 1, int(0.95 * len(ratios)))]
    print(f"  {phase:9s}: {len(ms):5d} frames, median {median:7.2f} ms; frame / floor beside it: "
          f"median {statistics.median(ratios):5.2f}x, p95 {p95:5.2f}x; worst {ms[-1]:6.1f} ms = "
          f"{ms[-1] / floor:5.1f}x floor, {ms[-1] / median:4.1f}x the phase median")
steady = {f: v for f, v in frames.items() if f > 1}
worst = max(steady, key=steady.get)
print(f"  worst frame (after the first): #{worst} in {phase_of[worst]}, {steady[worst]:.1f} ms = "
      f"{steady[worst] / floor:.1f}x floor; first frame {frames.get(1, float('nan')):.1f} ms")
PY
    done
done
