"""What each upgrade does for a run: the same levels, skills and seeds played with one upgrade
bought up to a level and the others at their first, and for each the finish time of the wins
and the ball's size as it reaches the crowd."""

import csv
from statistics import mean

from . import game_data, runner

STEPS = (1, 5, 10)  # and each upgrade's highest level


def steps_for(max_level):
    """The upgrade levels the table shows: 1, 5, 10 and the highest, as far as they exist."""
    return sorted({s for s in STEPS if s <= max_level} | {max_level})


def plans(names, levels, skills, seeds, max_levels):
    """Every run of the table: one per upgrade, upgrade level, skill, level and seed."""
    out = []
    for upgrade, max_level in max_levels.items():
        key = game_data.UPGRADE_KEYS[upgrade]
        for step in steps_for(max_level):
            for skill in skills:
                for level in levels:
                    for seed in seeds:
                        out.append((upgrade, step, runner.PlannedRun(skill, level, names[level - 1], seed,
                                                                     ((key, step),))))
    return out


def _mean(values):
    return mean(values) if values else None


def rows(planned, results):
    """One row per upgrade and level of it: runs, wins, the mean finish time of the wins and
    the mean size at the crowd of the runs that got there."""
    groups = {}
    for (upgrade, step, _), result in zip(planned, results):
        groups.setdefault((upgrade, step), []).append(result)
    out = []
    for (upgrade, step), group in groups.items():
        wins = [r for r in group if r.outcome == "win"]
        out.append({"upgrade": upgrade, "level": step, "runs": len(group), "wins": len(wins),
                    "finish_seconds": _mean([r.run_seconds for r in wins if r.run_seconds is not None]),
                    "crowd_scale": _mean([r.crowd_scale for r in group if r.crowd_scale is not None])})
    return out


def _text(value, digits):
    return "-" if value is None else f"{value:.{digits}f}"


def lines(table):
    """The table as aligned text lines."""
    out = [f"{'upgrade':<11}{'level':>6}{'wins':>9}{'finish s':>10}{'crowd size':>12}"]
    for row in table:
        out.append(f"{row['upgrade']:<11}{row['level']:>6}{row['wins']:>5}/{row['runs']:<3}"
                   f"{_text(row['finish_seconds'], 2):>10}{_text(row['crowd_scale'], 2):>12}")
    return out


def write_csv(path, table):
    with open(path, "w", newline="") as f:
        writer = csv.DictWriter(f, fieldnames=["upgrade", "level", "runs", "wins", "finish_seconds", "crowd_scale"])
        writer.writeheader()
        writer.writerows(table)
