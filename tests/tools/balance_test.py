#!/usr/bin/env python3
"""The balancing report end to end: a small run of the real game on one level with two
seeds writes the report, its plots, the CSV and a win rate; and runs that crash, hang or
end without a result are recorded as such without holding the tool up.

  python3 tests/tools/balance_test.py [--game PATH]   (default: build/release/snowroll,
  then build/debug/snowroll; the real-game test is skipped when neither is built)
"""

import csv
import os
import re
import stat
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
TOOL = REPO / "tools" / "balance"
GAME = None  # set from --game


def run_tool(args, timeout=600):
    return subprocess.run([str(TOOL), *args], capture_output=True, text=True, timeout=timeout)


def read_csv(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


# A stand-in for the game: plays a "level" by writing an event log whose ending depends on
# the seed, so every way a run can end is one seed.
FAKE_GAME = textwrap.dedent("""\
    #!/bin/sh
    while [ $# -gt 0 ]; do
      case "$1" in
        --log) log="$2"; shift ;;
        --seed) seed="$2"; shift ;;
      esac
      shift
    done
    released='{"t": 4.5, "frame": 270, "event": "ball_released", "position": [0, 0.7, 0.9]}'
    ball='{"t": 6.5, "frame": 390, "event": "ball", "scale": 1.3, "position": [0, 0.7, -29.1]}'
    case "$seed" in
      1) printf '%s\\n%s\\n%s\\n' "$released" "$ball" '{"t": 20.0, "frame": 1200, "event": "level_completed", "success": true}' > "$log" ;;
      2) printf '%s\\n%s\\n' "$released" '{"t": 9.0, "frame": 540, "event": "level_completed", "success": false}' > "$log" ;;
      3) printf '%s\\n{"t": 5.0, "fra' "$released" > "$log"; echo "segfault in the fake" >&2; exit 139 ;;
      4) printf '%s\\n' "$released" > "$log"; sleep 120 ;;
      5) printf '%s\\n' "$released" > "$log" ;;
    esac
    exit 0
    """)


class BalanceRunEndingsTest(unittest.TestCase):
    """Every way a run ends, from a stand-in game; a hanging run is killed at its timeout."""

    def test_each_ending_is_recorded_and_only_finished_runs_count_for_the_win_rate(self):
        with tempfile.TemporaryDirectory() as tmp:
            fake = Path(tmp) / "fake_game"
            fake.write_text(FAKE_GAME)
            fake.chmod(fake.stat().st_mode | stat.S_IXUSR)
            out = Path(tmp) / "report"
            # The stand-in's hang lasts 120 s: a tool that waited for it would miss this limit.
            done = run_tool(["--game", str(fake), "--seeds", "5", "--levels", "1", "--skills", "careful",
                             "-j", "5", "--timeout", "10", "--out", str(out)], timeout=100)
            self.assertEqual(done.returncode, 0, done.stderr)
            rows = {int(r["seed"]): r for r in read_csv(out / "runs.csv")}
            expected = {1: "win", 2: "lose", 3: "crash", 4: "timeout", 5: "unfinished"}
            self.assertEqual({seed: r["outcome"] for seed, r in rows.items()}, expected)
            self.assertAlmostEqual(float(rows[1]["run_seconds"]), 15.5, places=3)
            self.assertAlmostEqual(float(rows[2]["run_seconds"]), 4.5, places=3)
            self.assertAlmostEqual(float(rows[1]["final_scale"]), 1.3, places=3)
            self.assertIn("139", rows[3]["detail"])
            self.assertIn("segfault in the fake", rows[3]["detail"])
            self.assertIn("killed", rows[4]["detail"])
            # One win of the two finished runs; the three others are failures, not losses.
            self.assertRegex(done.stdout, r"level 1 Meadow: win careful 50% \(3 failed\)")
            page = (out / "report.html").read_text()
            self.assertIn("timeout", page)
            self.assertIn("segfault in the fake", page)

    def test_a_stopped_tool_stops_its_games_and_writes_no_report(self):
        with tempfile.TemporaryDirectory() as tmp:
            marks = Path(tmp) / "started"
            marks.mkdir()
            fake = Path(tmp) / "fake_game"
            # Each game notes its process id, then plays on for two minutes.
            fake.write_text(f"#!/bin/sh\necho $$ > {marks}/$$\nexec sleep 120\n")
            fake.chmod(fake.stat().st_mode | stat.S_IXUSR)
            out = Path(tmp) / "report"
            tool = subprocess.Popen([str(TOOL), "--game", str(fake), "--seeds", "3", "--levels", "1", "--skills",
                                     "careful", "-j", "3", "--out", str(out)],
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            try:
                for _ in range(600):  # up to a minute for the three games to start
                    if len(list(marks.iterdir())) == 3:
                        break
                    time.sleep(0.1)
                pids = [int(p.name) for p in marks.iterdir()]
                self.assertEqual(len(pids), 3, "the games did not start")
                tool.terminate()
                _, err = tool.communicate(timeout=60)
            finally:
                tool.kill()
            self.assertEqual(tool.returncode, 130)
            self.assertIn("interrupted", err)
            self.assertFalse((out / "report.html").exists())
            for pid in pids:
                with self.assertRaises(ProcessLookupError, msg=f"game {pid} still runs"):
                    os.kill(pid, 0)

    def test_bad_arguments_are_refused_before_any_run(self):
        cases = [
            (["--seeds", "0"], "--seeds"),
            (["--skills", "careful,expert"], "expert"),
            (["--levels", "11"], "11 is not a level"),
            (["--levels", "one"], "--levels"),
            (["--game", "/nonexistent/snowroll"], "not an executable file"),
        ]
        for args, message in cases:
            with self.subTest(args=args), tempfile.TemporaryDirectory() as tmp:
                done = run_tool(["--out", tmp, "--game", "/bin/true", *args], timeout=30)
                self.assertNotEqual(done.returncode, 0)
                self.assertIn(message, done.stderr)
                self.assertFalse((Path(tmp) / "runs.csv").exists())


class WinRateIntervalTest(unittest.TestCase):
    def test_every_rate_lies_inside_its_interval_even_at_none_and_all(self):
        sys.path.insert(0, str(REPO / "tools"))
        from balance_lib.report import wilson

        for n in (1, 6, 10, 11, 20, 21):
            for wins in range(n + 1):
                low, high = wilson(wins, n)
                self.assertTrue(0.0 <= low <= wins / n <= high <= 1.0, (wins, n, low, high))
        self.assertEqual(wilson(0, 11)[0], 0.0)
        self.assertEqual(wilson(21, 21)[1], 1.0)


class BalanceRealGameTest(unittest.TestCase):
    """A small run of the built game: one level, two seeds, the careful and straight bots. Level 3,
    whose first gate closes the middle of the lane: the first level teaches and lets a ball that
    rolls straight through."""

    def test_a_small_run_writes_the_report_files_and_a_win_rate(self):
        if GAME is None:
            self.skipTest("the game is not built (pass --game PATH)")
        with tempfile.TemporaryDirectory() as tmp:
            out = Path(tmp) / "report"
            done = run_tool(["--game", str(GAME), "--seeds", "2", "--levels", "3", "--skills", "careful,straight",
                             "-j", "4", "--out", str(out)])
            self.assertEqual(done.returncode, 0, done.stderr)
            for name in ["report.html", "runs.csv", "win_rate.png", "run_time.png", "ball_size_level3.png",
                         "coins.png"]:
                path = out / name
                self.assertTrue(path.is_file(), name)
                if name.endswith(".png"):
                    self.assertEqual(path.read_bytes()[:8], b"\x89PNG\r\n\x1a\n", name)
            rows = read_csv(out / "runs.csv")
            self.assertEqual(sorted((r["skill"], r["seed"]) for r in rows),
                             [("careful", "1"), ("careful", "2"), ("straight", "1"), ("straight", "2")])
            for r in rows:
                self.assertIn(r["outcome"], ("win", "lose"), r)
                self.assertGreater(float(r["run_seconds"]), 0.0, r)
            # The printed rate is the CSV's, and the page shows the same figures.
            match = re.search(r"level 3 Hills: win careful (\d+)%", done.stdout)
            self.assertIsNotNone(match, done.stdout)
            careful = [r for r in rows if r["skill"] == "careful"]
            wins = sum(r["outcome"] == "win" for r in careful)
            self.assertEqual(int(match.group(1)), round(100 * wins / len(careful)))
            self.assertIn(f"({wins}/{len(careful)})", (out / "report.html").read_text())
            # A bot that never steers runs into the first hazard on the line a ball rolls by itself.
            self.assertTrue(all(r["outcome"] == "lose" for r in rows if r["skill"] == "straight"), rows)
            self.assertRegex(done.stderr, r"\[#+\] 4/4 ", "no progress bar on stderr")


def find_game(argv):
    if "--game" in argv:
        i = argv.index("--game")
        path = Path(argv[i + 1])
        del argv[i:i + 2]
        return path
    for candidate in (REPO / "build" / "release" / "snowroll", REPO / "build" / "debug" / "snowroll"):
        if candidate.is_file() and os.access(candidate, os.X_OK):
            return candidate
    return None


if __name__ == "__main__":
    GAME = find_game(sys.argv)
    unittest.main()
