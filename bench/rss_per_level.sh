#!/usr/bin/env bash
# Resident memory over a long autoplay run: RSS sampled every 0.1 s beside the event log, then per
# level the RSS when it was built and its peak, the splat maps it bound, the peak against
# 150 MB + 16 MiB a map, and the last level against the second (flat means within 5 %).
#   bench/rss_per_level.sh [BINARY] [LEVELS] [SEED]
# WINDOW=1 runs in a window (needs a display, e.g. under xvfb-run) instead of headless.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
binary="${1:-$here/build/release/snowroll}"
levels="${2:-20}"
seed="${3:-7}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mode=(--headless)
[ "${WINDOW:-0}" = 1 ] && mode=()

"$binary" --assets "${ASSETS:-$here/assets}" "${mode[@]}" --autoplay --levels "$levels" --seed "$seed" \
    --prefs "$work/prefs.json" --log "$work/events.jsonl" ${SNOWROLL_ARGS:-} >/dev/null 2>&1 &
pid=$!
while kill -0 "$pid" 2>/dev/null; do
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    built=$(grep -c '"level_built"' "$work/events.jsonl" 2>/dev/null || true)
    maps=$(grep -c '"splat_map_created"' "$work/events.jsonl" 2>/dev/null || true)
    [ -n "$rss" ] && echo "${built:-0} ${maps:-0} $rss"
    sleep 0.1
done >"$work/samples.txt"
wait "$pid" || { echo "the run failed (exit $?)"; exit 1; }

python3 - "$work/samples.txt" <<'PY'
import sys
MiB = 1024.0
levels = {}
maps_before = {}
for line in open(sys.argv[1]):
    built, maps, rss = (int(v) for v in line.split())
    entry = levels.setdefault(built, {"first": rss, "peak": rss})
    entry["peak"] = max(entry["peak"], rss)
    maps_before.setdefault(built, maps)
    entry["maps"] = maps - maps_before[built]
worst_margin = None
for level in sorted(k for k in levels if k > 0):
    e = levels[level]
    budget = (150e6 / 1024 / 1024 + 16 * e["maps"]) * MiB
    margin = e["peak"] / budget
    worst_margin = margin if worst_margin is None else max(worst_margin, margin)
    print(f"level {level:2d}: built at {e['first'] / MiB:6.1f} MiB, peak {e['peak'] / MiB:6.1f} MiB, "
          f"{e['maps']} maps bound, peak / (150 MB + 16 MiB a map) = {margin:.2f}")
played = sorted(k for k in levels if k > 0)
if len(played) >= 2:
    second, last = levels[played[1]]["peak"], levels[played[-1]]["peak"]
    print(f"last level's peak / second level's: {last / second:.3f}")
print(f"highest peak against its budget: {worst_margin:.2f} (at most 1 is within budget)")
PY
