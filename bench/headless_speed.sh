#!/usr/bin/env bash
# How many times faster than real time a headless autoplay run plays: game seconds (the
# last event's time) over wall seconds, on one core by default.
#   bench/headless_speed.sh [BINARY] [LEVELS] [SEED]      (CORES=0 to pick the core)
# Extra arguments for the game go in SNOWROLL_ARGS (e.g. "--frame-delta 0.05").
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
binary="${1:-$here/build/release/snowroll}"
levels="${2:-3}"
seed="${3:-7}"
cores="${CORES:-0}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

start=$(date +%s.%N)
# shellcheck disable=SC2086
taskset -c "$cores" "$binary" --assets "$here/assets" --headless --autoplay --levels "$levels" \
    --seed "$seed" --prefs "$work/prefs.json" --log "$work/events.jsonl" ${SNOWROLL_ARGS:-} >/dev/null
end=$(date +%s.%N)

python3 - "$work/events.jsonl" "$start" "$end" "$levels" <<'PY'
import json, sys
log, start, end, levels = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
records = [json.loads(line) for line in open(log) if line.strip()]
game = records[-1]["t"] if records else 0.0
frames = records[-1]["frame"] if records else 0
wall = end - start
completed = sum(1 for r in records if r.get("event") == "level_completed")
print(f"levels asked {levels}, completed {completed}: {game:.1f} game s, {frames} frames in {wall:.1f} wall s")
print(f"speed: {game / wall:.1f}x real time ({1000.0 * wall / max(frames, 1):.3f} ms a frame)")
PY
