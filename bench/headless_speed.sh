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

# Wall time is what a designer waits; CPU time (user + system) is steadier on a busy machine.
# shellcheck disable=SC2086
/usr/bin/time -f "%e %U %S" -o "$work/time.txt" taskset -c "$cores" "$binary" --assets "$here/assets" \
    --headless --autoplay --levels "$levels" --seed "$seed" --prefs "$work/prefs.json" \
    --log "$work/events.jsonl" ${SNOWROLL_ARGS:-} >/dev/null

python3 - "$work/events.jsonl" "$work/time.txt" "$levels" <<'PY'
import json, sys
log, times, levels = sys.argv[1], sys.argv[2], sys.argv[3]
records = [json.loads(line) for line in open(log) if line.strip()]
wall, user, system = (float(v) for v in open(times).read().split()[-3:])
game = records[-1]["t"] if records else 0.0
frames = records[-1]["frame"] if records else 0
cpu = user + system
completed = sum(1 for r in records if r.get("event") == "level_completed")
print(f"levels asked {levels}, completed {completed}: {game:.1f} game s, {frames} frames, "
      f"{wall:.2f} s wall, {cpu:.2f} s cpu")
print(f"speed: {game / max(wall, 1e-9):.1f}x real time by the wall clock, {game / max(cpu, 1e-9):.1f}x by cpu time "
      f"({1000.0 * wall / max(frames, 1):.3f} ms a frame)")
PY
