"""One autoplay run read back from its event log: how it ended, how long the ball rolled,
the ball's size along the run and where the hazards were."""

import json
from dataclasses import dataclass, field

HAZARD_TAGS = ("Lava", "Fire", "Obstacle")


@dataclass
class RunResult:
    skill: str
    level: int       # 1-based position in the playing order
    level_name: str
    seed: int
    outcome: str     # win, lose, crash, timeout, unfinished
    detail: str = ""            # why a run is not a win or a loss
    run_seconds: float = None   # game seconds from the release to the level's end
    final_scale: float = None
    crowd_scale: float = None   # the ball's size as it entered the finish area, when it did
    hazard_hits: int = 0        # hazard zones the ball entered
    wall_seconds: float = 0.0
    samples: list = field(default_factory=list)     # (metres down the run, ball scale)
    hazards: list = field(default_factory=list)     # dicts with tag, start and end metres
    hits: list = field(default_factory=list)        # (metres down the run, tag) of hazard entries

    @property
    def finished(self):
        return self.outcome in ("win", "lose")


def read_records(path):
    """The records of a log; a torn last line (a crash mid-write) is left out."""
    records = []
    try:
        with open(path) as f:
            for line in f:
                line = line.strip()
                if not line:
                    continue
                try:
                    records.append(json.loads(line))
                except json.JSONDecodeError:
                    break
    except FileNotFoundError:
        pass
    return records


def _interpolate_z(track, t):
    """The ball's z at game time t from its (t, z) samples."""
    if not track:
        return None
    if t <= track[0][0]:
        return track[0][1]
    for (t0, z0), (t1, z1) in zip(track, track[1:]):
        if t0 <= t <= t1:
            return z0 if t1 == t0 else z0 + (z1 - z0) * (t - t0) / (t1 - t0)
    return track[-1][1]


def analyse(result, records):
    """Fills `result` from the records of its log; its outcome is set from them only when
    the process itself ended well (a crash stays a crash)."""
    released = next((r for r in records if r.get("event") == "ball_released"), None)
    completed = next((r for r in records if r.get("event") == "level_completed"), None)
    if result.outcome == "pending":
        if completed is not None:
            result.outcome = "win" if completed.get("success") else "lose"
        else:
            result.outcome = "unfinished"
            result.detail = "the log has no level_completed record"
    game_end = next((r for r in records if r.get("event") == "game_end_started"), None)
    if game_end is not None and "scale" in game_end:
        result.crowd_scale = game_end["scale"]
    if released is None:
        return result
    t0 = released["t"]
    z0 = released["position"][2]
    t_end = completed["t"] if completed else float("inf")
    if completed:
        result.run_seconds = completed["t"] - t0
    track = [(t0, z0)]
    for r in records:
        if r.get("event") == "ball" and t0 <= r["t"] <= t_end:
            z = r["position"][2]
            track.append((r["t"], z))
            result.samples.append((z0 - z, r["scale"]))
            result.final_scale = r["scale"]
    hazards_record = next((r for r in records if r.get("event") == "autoplay_hazards"), None)
    if hazards_record:
        for h in hazards_record.get("hazards", []):
            # The run goes towards -z: the near edge is the larger z.
            result.hazards.append({"tag": h["tag"], "start": z0 - (h["z"] + h["half_z"]),
                                   "end": z0 - (h["z"] - h["half_z"])})
    for r in records:
        if r.get("event") == "zone_entered" and r.get("tag") in HAZARD_TAGS and t0 <= r["t"] <= t_end:
            z = _interpolate_z(track, r["t"])
            result.hits.append((z0 - z if z is not None else None, r["tag"]))
    result.hazard_hits = len(result.hits)
    return result
