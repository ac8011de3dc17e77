#!/usr/bin/env bash
# Hitches over a whole autoplay run: the median frame, the worst frame as a multiple of it, and
# where the worst frames fall (the nearest event of the log: a level built, a splat map bound, a
# level completed), from the first frame to the end of the last level and across level changes.
#   bench/frame_hitches.sh [BINARY] [LEVELS] [SEED]
# WINDOW=1 runs in a window (needs a display, e.g. under xvfb-run) instead of headless;
# THREADS=2 sets the software rasterizer's threads. Extra game arguments go in SNOWROLL_ARGS.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
binary="${1:-$here/build/release/snowroll}"
levels="${2:-3}"
seed="${3:-7}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

c++ -O2 -shared -fPIC -o "$work/frame_pace.so" "$here/bench/frame_pace_preload.cpp" \
    $(pkg-config --cflags --libs sdl2) -ldl
mode=(--headless)
[ "${WINDOW:-0}" = 1 ] && mode=()
env_threads=()
[ -n "${THREADS:-}" ] && env_threads=(LP_NUM_THREADS="$THREADS")
# shellcheck disable=SC2086
env "${env_threads[@]}" SNOWROLL_FRAME_TIMES="$work/times.txt" LD_PRELOAD="$work/frame_pace.so" \
    "$binary" --assets "${ASSETS:-$here/assets}" "${mode[@]}" --autoplay --levels "$levels" --seed "$seed" \
    --prefs "$work/prefs.json" --log "$work/events.jsonl" ${SNOWROLL_ARGS:-} >/dev/null

python3 - "$work/events.jsonl" "$work/times.txt" "${WINDOW:-0}" <<'PY'
import bisect, json, statistics, sys
log, times, window = sys.argv[1:4]
events = [json.loads(line) for line in open(log) if line.strip()]
frames = {}
for line in open(times):
    index, ms = line.split()
    frames[int(index)] = float(ms)
# Landmarks only: the bot's strokes, sounds and per-frame records say nothing about a hitch.
noise = ("autoplay_", "sound_", "pointer", "tutorial_")
marks = sorted((e["frame"], e["event"]) for e in events
               if "frame" in e and e.get("event") != "ball" and not e.get("event", "").startswith(noise))
mark_frames = [f for f, _ in marks]
def where(frame):
    i = bisect.bisect_right(mark_frames, frame) - 1
    if i < 0:
        return "before any event"
    f, name = marks[i]
    return f"{frame - f} frames after {name} (frame {f})"
first = min(frames) + 1  # the frame that loads the scene is start-up, not play
played = {k: v for k, v in frames.items() if k >= first}
median = statistics.median(played.values())
worst = sorted(played.items(), key=lambda kv: -kv[1])[:5]
print(f"{'window' if window == '1' else 'headless'}: {len(played)} frames, median {median:.2f} ms")
for frame, ms in worst:
    print(f"  frame {frame}: {ms:.1f} ms = {ms / median:.1f}x the median, {where(frame)}")
over = sum(1 for ms in played.values() if ms > 3 * median)
print(f"frames over 3x the median: {over}")
PY
