#!/usr/bin/env bash
# Frames a second of the peer scene (bench/peer_scene/Peer.json: a slope, a sun, 200 capsules
# of 3,600 triangles each and a label) at 540x960, drawn every frame headless, with the fill
# floor (a full-screen textured quad) timed beside the frames in the same run.
#   bench/peer_scene.sh [BINARY] [FRAMES]
# Rasterizer threads to try: THREADS="2 default"; window size: SIZE=540x960.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
binary="${1:-$here/build/release/snowroll}"
frames="${2:-300}"
size="${SIZE:-540x960}"
threads="${THREADS:-2 default}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The game reads scenes only from inside its assets folder: a copy gets the scene added.
cp -r "${ASSETS:-$here/assets}" "$work/assets"
cp "$here/bench/peer_scene/Peer.json" "$work/assets/Scenes/Peer.json"
cp "$here/bench/peer_scene/PeerCapsule.json" "$work/assets/Templates/PeerCapsule.json"
c++ -O2 -shared -fPIC -o "$work/frame_timer.so" "$here/bench/frame_timer_preload.cpp" \
    $(pkg-config --cflags --libs sdl2 epoxy) -ldl

for thread in $threads; do
    env_threads=()
    [ "$thread" != default ] && env_threads=(LP_NUM_THREADS="$thread")
    env "${env_threads[@]}" SNOWROLL_DRAW_EVERY_FRAME=1 SNOWROLL_FLOOR_EVERY=5 SNOWROLL_FRAME_TIMES="$work/times.txt" \
        LD_PRELOAD="$work/frame_timer.so" "$binary" --assets "$work/assets" --scene Scenes/Peer.json --headless \
        --window "$size" --frames "$frames" --prefs "$work/prefs.json" >/dev/null
    python3 - "$work/times.txt" "$size" "$thread" <<'PY'
import statistics, sys
times, size, threads = sys.argv[1:4]
frames, ratios = {}, []
for line in open(times):
    kind, frame, ms = line.split()
    if kind == "frame":
        frames[int(frame)] = float(ms)
    elif int(frame) in frames:
        ratios.append(frames[int(frame)] / float(ms))
steady = [ms for f, ms in sorted(frames.items()) if f > 10]  # past the first frames' warm-up
median = statistics.median(steady)
print(f"peer scene {size} threads={threads}: {len(steady)} frames, median {median:.2f} ms = "
      f"{1000.0 / median:.1f} fps, mean {1000.0 / statistics.mean(steady):.1f} fps; "
      f"frame / floor beside it: median {statistics.median(ratios):.2f}x")
PY
done
