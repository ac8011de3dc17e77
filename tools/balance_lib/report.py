"""Turns the runs into the balancing report: a CSV of every run, PNG plots, report.html
beside them, and one summary line per level."""

import csv
import html
import math
from pathlib import Path

import matplotlib

matplotlib.use("Agg")  # files only: the tool runs on machines without a display
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

HAZARD_COLOURS = {"Lava": "#e4572e", "Fire": "#f3a712", "Obstacle": "#6c757d"}
CSV_FIELDS = ["skill", "level", "level_name", "seed", "outcome", "run_seconds", "final_scale", "hazard_hits",
              "wall_seconds", "detail"]


def wilson(wins, n, z=1.96):
    """The 95% interval of a win rate from `wins` of `n` runs (sound at 0 and n)."""
    if n == 0:
        return (0.0, 0.0)
    p = wins / n
    centre = (p + z * z / (2 * n)) / (1 + z * z / n)
    half = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n)
    # At 0 and n the bounds are exact: rounding would otherwise leave the rate a hair outside its
    # own interval, which the plot's error bars refuse.
    low = 0.0 if wins == 0 else max(0.0, min(p, centre - half))
    high = 1.0 if wins == n else min(1.0, max(p, centre + half))
    return (low, high)


class Table:
    """The runs grouped by level and skill."""

    def __init__(self, results, skills, level_names, played):
        self.results = results
        self.skills = skills
        self.level_names = level_names  # playing order, 1-based level = index + 1
        self.played = played            # the level numbers that were run

    def runs(self, level, skill):
        return [r for r in self.results if r.level == level and r.skill == skill]

    def win_rate(self, level, skill):
        """(wins, finished runs); crashes and timeouts count for neither."""
        runs = [r for r in self.runs(level, skill) if r.finished]
        return sum(r.outcome == "win" for r in runs), len(runs)

    def levels(self):
        return list(self.played)


def write_csv(path, results):
    with open(path, "w", newline="") as f:
        writer = csv.DictWriter(f, fieldnames=CSV_FIELDS)
        writer.writeheader()
        for r in results:
            row = {k: getattr(r, k) for k in CSV_FIELDS}
            for k in ("run_seconds", "final_scale", "wall_seconds"):
                row[k] = "" if row[k] is None else f"{row[k]:.3f}"
            writer.writerow(row)


def summary_lines(table):
    lines = []
    for level in table.levels():
        parts = []
        for skill in table.skills:
            wins, n = table.win_rate(level, skill)
            rate = f"{100 * wins / n:.0f}%" if n else "-"
            failed = sum(not r.finished for r in table.runs(level, skill))
            parts.append(f"{skill} {rate}" + (f" ({failed} failed)" if failed else ""))
        times = [r.run_seconds for r in table.results if r.level == level and r.outcome == "win"]
        median = f", median win {np.median(times):.1f} s" if times else ""
        lines.append(f"level {level} {table.level_names[level - 1]}: win " + ", ".join(parts) + median)
    return lines


def plot_win_rate(table, path):
    fig, ax = plt.subplots(figsize=(8, 4.5))
    levels = list(table.levels())
    width = 0.8 / max(1, len(table.skills))
    for i, skill in enumerate(table.skills):
        xs, rates, lows, highs = [], [], [], []
        for level in levels:
            wins, n = table.win_rate(level, skill)
            low, high = wilson(wins, n)
            rate = wins / n if n else 0.0
            xs.append(level + (i - (len(table.skills) - 1) / 2) * width)
            rates.append(rate)
            lows.append(rate - low)
            highs.append(high - rate)
        ax.bar(xs, rates, width, label=skill, yerr=[lows, highs], capsize=3)
    ax.set_xticks(levels, [f"{lv} {table.level_names[lv - 1]}" for lv in levels])
    ax.set_ylim(0, 1.05)
    ax.set_ylabel("win rate (bars: 95% interval)")
    ax.set_title("Win rate per level and bot skill")
    ax.legend(ncol=len(table.skills), loc="upper center", bbox_to_anchor=(0.5, -0.1))
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def plot_run_time(table, path):
    fig, ax = plt.subplots(figsize=(8, 4.5))
    levels = list(table.levels())
    width = 0.8 / max(1, len(table.skills))
    handles = []
    for i, skill in enumerate(table.skills):
        data, positions = [], []
        for level in levels:
            times = [r.run_seconds for r in table.runs(level, skill) if r.run_seconds is not None]
            if times:
                data.append(times)
                positions.append(level + (i - (len(table.skills) - 1) / 2) * width)
        if not data:
            continue
        colour = f"C{i}"
        box = ax.boxplot(data, positions=positions, widths=width * 0.9, patch_artist=True)
        for patch in box["boxes"]:
            patch.set_facecolor(colour)
            patch.set_alpha(0.6)
        handles.append(plt.Rectangle((0, 0), 1, 1, color=colour, alpha=0.6, label=skill))
    ax.set_xticks(levels, [f"{lv} {table.level_names[lv - 1]}" for lv in levels])
    ax.set_xlim(min(levels) - 0.5, max(levels) + 0.5)
    ax.set_ylabel("game seconds from release to the level's end")
    ax.set_title("Run time per level (wins and losses)")
    if handles:
        ax.legend(handles=handles, ncol=len(handles), loc="upper center", bbox_to_anchor=(0.5, -0.1))
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def _across_runs(runs, grid):
    """At each distance of `grid`: the median and the 25th and 75th percentile of the ball's
    scale over the runs that got that far (each run's once-a-second samples interpolated)."""
    curves = []
    for r in runs:
        d = np.array([x for x, _ in r.samples])
        v = np.array([y for _, y in r.samples])
        order = np.argsort(d)
        d, v = d[order], v[order]
        curve = np.interp(grid, d, v, left=np.nan, right=np.nan)
        curves.append(curve)
    stack = np.vstack(curves)
    med, low, high = (np.full(len(grid), np.nan) for _ in range(3))
    for i in range(len(grid)):
        column = stack[:, i][~np.isnan(stack[:, i])]
        if column.size:
            med[i], low[i], high[i] = np.median(column), np.percentile(column, 25), np.percentile(column, 75)
    return med, low, high


def plot_ball_size(table, level, path):
    fig, ax = plt.subplots(figsize=(9, 4.5))
    runs = [r for r in table.results if r.level == level and r.samples]
    far = max((d for r in runs for d, _ in r.samples), default=1.0)
    grid = np.linspace(0.0, far, 200)
    top = max((s for r in runs for _, s in r.samples), default=1.0) * 1.1
    hazards = next((r.hazards for r in runs if r.hazards), [])
    shown = set()
    for h in hazards:
        colour = HAZARD_COLOURS.get(h["tag"], "#999999")
        ax.axvspan(h["start"], h["end"], color=colour, alpha=0.18,
                   label=f"{h['tag']} (placed)" if h["tag"] not in shown else None)
        shown.add(h["tag"])
    for i, skill in enumerate(table.skills):
        own = [r for r in runs if r.skill == skill]
        if not own:
            continue
        med, low, high = _across_runs(own, grid)
        ax.plot(grid, med, color=f"C{i}", label=f"{skill} median")
        ax.fill_between(grid, low, high, color=f"C{i}", alpha=0.2)
        hits = [d for r in own for d, _ in r.hits if d is not None]
        if hits:
            ax.plot(hits, [top * (0.97 - 0.03 * i)] * len(hits), "v", color=f"C{i}", markersize=4, alpha=0.6,
                    label=f"{skill} hazard entered")
    ax.set_ylim(0, top)
    ax.set_xlabel("metres down the run from the release")
    ax.set_ylabel("ball scale (band: 25-75%)")
    ax.set_title(f"Ball size over the run, level {level} {table.level_names[level - 1]}")
    if ax.get_legend_handles_labels()[0]:
        ax.legend(fontsize=7, loc="lower left", ncol=2)
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def progression(table, economy, skill, played_levels):
    """The expected coins over attempts for one skill: a lost level is retried, so level k
    takes 1 / (its win rate) attempts and pays its reward once won. Returns the attempt
    counts, the coins after each won level, and why it stops early (None when it does not)."""
    count = len(table.level_names)
    attempts, coins = [0.0], [0.0]
    for level in range(1, played_levels + 1):
        wins, n = table.win_rate((level - 1) % count + 1, skill)
        if n == 0:
            return attempts, coins, f"level {level} not measured"
        if wins == 0:
            return attempts, coins, f"never wins level {level}"
        attempts.append(attempts[-1] + n / wins)
        coins.append(coins[-1] + economy.reward(level))
    return attempts, coins, None


def first_reaching(attempts, coins, price):
    for a, c in zip(attempts, coins):
        if c >= price:
            return a
    return None


def purchase_prices(economy):
    """The first prices a player meets: each upgrade's first level and the first two skins."""
    prices = [(f"{name} upgrade", first) for name, (first, _) in economy.upgrade_prices.items()]
    prices += [("1st skin", economy.skin_price(1)), ("2nd skin", economy.skin_price(2))]
    return sorted(prices, key=lambda p: p[1])


def plot_coins(table, economy, path, played_levels):
    fig, ax = plt.subplots(figsize=(9, 4.5))
    for i, skill in enumerate(table.skills):
        attempts, coins, stuck = progression(table, economy, skill, played_levels)
        label = skill + (f" ({stuck})" if stuck else "")
        ax.plot(attempts, coins, "-o", markersize=3, drawstyle="steps-post", color=f"C{i}", label=label)
    by_price = {}
    for name, price in purchase_prices(economy):
        by_price.setdefault(price, []).append(name)
    for price, names in by_price.items():
        ax.axhline(price, color="#444444", linestyle=":", linewidth=1)
        ax.text(0.0, price, f" {', '.join(names)}: {price}", va="bottom", fontsize=7, color="#444444")
    # Zoom on the prices: past the dearest one the curves only say "more coins".
    top = max(price for _, price in purchase_prices(economy)) * 1.3
    reach = [first_reaching(*progression(table, economy, skill, played_levels)[:2], top) for skill in table.skills]
    reach = [a for a in reach if a is not None]
    ax.set_ylim(0, top)
    if reach:
        ax.set_xlim(0, max(reach) * 1.05)
    ax.set_xlabel("levels played (retries included, expected from the win rates)")
    ax.set_ylabel("coins earned (plain reward, no income upgrade)")
    ax.set_title("Coins earned against upgrade and skin prices")
    ax.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def purchase_rows(table, economy, played_levels):
    rows = []
    for skill in table.skills:
        attempts, coins, stop = progression(table, economy, skill, played_levels)
        cells = []
        for _, price in purchase_prices(economy):
            a = first_reaching(attempts, coins, price)
            unmeasured = stop is not None and stop.endswith("not measured")
            cells.append(f"{a:.1f}" if a is not None else ("beyond the levels run" if unmeasured else "never"))
        rows.append((skill, cells))
    return rows


def write_report(out_dir, results, skills, level_names, played, economy, seeds, played_levels=12):
    """Writes report.html, runs.csv and the plots into `out_dir` for the levels numbered in
    `played`; returns the summary lines."""
    out = Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    table = Table(results, skills, level_names, played)
    write_csv(out / "runs.csv", results)
    plot_win_rate(table, out / "win_rate.png")
    plot_run_time(table, out / "run_time.png")
    size_plots = []
    for level in table.levels():
        name = f"ball_size_level{level}.png"
        plot_ball_size(table, level, out / name)
        size_plots.append(name)
    plot_coins(table, economy, out / "coins.png", played_levels)
    lines = summary_lines(table)

    esc = html.escape
    parts = ["<!DOCTYPE html><html><head><meta charset='utf-8'><title>Snowroll balance</title>",
             "<style>body{font-family:sans-serif;max-width:1000px;margin:auto}table{border-collapse:collapse}"
             "td,th{border:1px solid #bbb;padding:3px 8px;text-align:right}th:first-child,td:first-child"
             "{text-align:left}</style></head><body>",
             f"<h1>Balance: {len(results)} runs</h1>",
             f"<p>{seeds} seeds &times; {len(table.levels())} levels &times; skills {esc(', '.join(skills))}. "
             "Each run plays one level from a fresh player's prefs. Every run is in "
             "<a href='runs.csv'>runs.csv</a>.</p>",
             "<h2>Win rate</h2><table><tr><th>level</th>" + "".join(f"<th>{esc(s)}</th>" for s in skills) + "</tr>"]
    for level in table.levels():
        cells = []
        for skill in skills:
            wins, n = table.win_rate(level, skill)
            failed = sum(not r.finished for r in table.runs(level, skill))
            cell = f"{100 * wins / n:.0f}% ({wins}/{n})" if n else "-"
            cells.append(cell + (f", {failed} failed" if failed else ""))
        parts.append(f"<tr><td>{level} {esc(level_names[level - 1])}</td>"
                     + "".join(f"<td>{c}</td>" for c in cells) + "</tr>")
    parts.append("</table><p><img src='win_rate.png'></p>")
    parts.append("<h2>Run time</h2><p><img src='run_time.png'></p>")
    parts.append("<h2>Ball size over the run</h2><p>Median and 25&ndash;75% band of the ball's scale by distance "
                 "down the run; shaded spans are the hazards placed in the level, triangles where balls "
                 "entered one.</p>")
    parts += [f"<p><img src='{name}'></p>" for name in size_plots]
    parts.append("<h2>Coins and prices</h2><p>Coins a player at each skill can expect over the levels played: a "
                 "lost level is retried, so a level takes 1 / its win rate attempts and pays its plain win "
                 "reward once won. The runs start from a fresh player's prefs (no upgrades), so the later "
                 "levels are as hard here as for a player who never buys one.</p><p><img src='coins.png'></p>")
    parts.append("<p>Levels played until a price can be paid (expected, retries included):</p><table><tr>"
                 "<th>skill</th>" + "".join(f"<th>{esc(n)} ({p})</th>" for n, p in purchase_prices(economy))
                 + "</tr>")
    for skill, cells in purchase_rows(table, economy, played_levels):
        parts.append(f"<tr><td>{esc(skill)}</td>" + "".join(f"<td>{c}</td>" for c in cells) + "</tr>")
    parts.append("</table>")
    failed = [r for r in results if not r.finished]
    if failed:
        parts.append("<h2>Runs that did not finish</h2><table><tr><th>skill</th><th>level</th><th>seed</th>"
                     "<th>outcome</th><th>why</th></tr>")
        parts += [f"<tr><td>{esc(r.skill)}</td><td>{r.level}</td><td>{r.seed}</td><td>{esc(r.outcome)}</td>"
                  f"<td>{esc(r.detail)}</td></tr>" for r in failed]
        parts.append("</table>")
    parts.append("<h2>Summary</h2><pre>" + esc("\n".join(lines)) + "</pre></body></html>")
    (out / "report.html").write_text("\n".join(parts) + "\n")
    return lines
