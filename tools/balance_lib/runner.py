"""Runs the built game headless with the autoplay bot, one level per process, each with
its own prefs file so no run carries progress into another, and never waits on a run
longer than its timeout."""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor, as_completed
from dataclasses import dataclass
from pathlib import Path

from . import run_log


@dataclass(frozen=True)
class PlannedRun:
    skill: str
    level: int        # 1-based position in the playing order
    level_name: str
    seed: int
    upgrades: tuple = ()  # (prefs key, stored level) pairs the player has bought up to


def write_prefs(path, level, upgrades=()):
    """A fresh player's prefs standing at `level`, in the game's prefs format, with the stored
    upgrade levels of `upgrades` ((prefs key, level) pairs)."""
    ints = {"Level": level}
    ints.update(dict(upgrades))
    Path(path).write_text(json.dumps({"floats": {}, "ints": ints, "strings": {}, "version": 1},
                                     indent=2, sort_keys=True) + "\n")


def game_args(game, plan, prefs, log, max_frames):
    return [str(game), "--headless", "--autoplay", "--levels", "1", "--bot-skill", plan.skill,
            "--seed", str(plan.seed), "--prefs", str(prefs), "--log", str(log), "--frames", str(max_frames)]


class _LiveGames:
    """The games running now, so an interrupted tool takes them down instead of leaving
    them to play on in their own process groups."""

    def __init__(self):
        self.lock = threading.Lock()
        self.processes = set()
        self.stopping = False

    def add(self, process):
        with self.lock:
            if self.stopping:
                _kill_group(process)
            self.processes.add(process)

    def discard(self, process):
        with self.lock:
            self.processes.discard(process)

    def kill_all(self):
        with self.lock:
            self.stopping = True
            for process in self.processes:
                _kill_group(process)


_live = _LiveGames()


def _kill_group(process):
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def run_one(game, plan, timeout_seconds, max_frames, keep_dir=None):
    """Plays one level and reads its log; a crash, a failure exit or a timeout is recorded
    as the run's outcome with the reason, never raised."""
    work = Path(tempfile.mkdtemp(prefix="snowroll_balance_"))
    try:
        prefs = work / "prefs.json"
        log = work / "events.jsonl"
        write_prefs(prefs, plan.level, plan.upgrades)
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        result = run_log.RunResult(plan.skill, plan.level, plan.level_name, plan.seed, "pending")
        started = time.monotonic()
        with open(work / "stderr.txt", "wb") as err:
            # A group of its own, so a timeout takes any helper process down with the game.
            process = subprocess.Popen(game_args(game, plan, prefs, log, max_frames), stdout=subprocess.DEVNULL,
                                       stderr=err, env=env, start_new_session=True)
            _live.add(process)
            try:
                code = process.wait(timeout=timeout_seconds)
            except subprocess.TimeoutExpired:
                _kill_group(process)
                process.wait()
                code = None
            finally:
                _live.discard(process)
        result.wall_seconds = time.monotonic() - started
        if code is None:
            result.outcome = "timeout"
            result.detail = f"no end after {timeout_seconds:g} s of wall time; killed"
        elif code != 0:
            result.outcome = "crash"
            tail = (work / "stderr.txt").read_text(errors="replace").strip().splitlines()[-1:] or [""]
            reason = f"killed by signal {-code}" if code < 0 else f"exit code {code}"
            result.detail = f"{reason}: {tail[0][:200]}".rstrip(": ")
        run_log.analyse(result, run_log.read_records(log))
        if keep_dir is not None:
            name = f"{plan.skill}_L{plan.level}_s{plan.seed}"
            shutil.copy(log, Path(keep_dir) / f"{name}.jsonl") if log.exists() else None
        return result
    finally:
        shutil.rmtree(work, ignore_errors=True)


class Progress:
    """A one-line progress bar on stderr: runs done, of how many, and the outcomes so far."""

    def __init__(self, total, stream=sys.stderr):
        self.total = total
        self.done = 0
        self.counts = {}
        self.stream = stream
        self.lock = threading.Lock()
        self.started = time.monotonic()

    def step(self, outcome):
        with self.lock:
            self.done += 1
            self.counts[outcome] = self.counts.get(outcome, 0) + 1
            width = 30
            filled = int(width * self.done / max(1, self.total))
            tally = " ".join(f"{k} {v}" for k, v in sorted(self.counts.items()))
            elapsed = time.monotonic() - self.started
            self.stream.write(f"\r[{'#' * filled}{'.' * (width - filled)}] {self.done}/{self.total} "
                              f"{elapsed:5.0f}s  {tally}   ")
            if self.done == self.total:
                self.stream.write("\n")
            self.stream.flush()


def run_all(game, plans, jobs, timeout_seconds, max_frames, progress=None, keep_dir=None):
    """Every run of `plans`, `jobs` at a time; the results in the order of `plans`."""
    results = [None] * len(plans)
    pool = ThreadPoolExecutor(max_workers=max(1, jobs))
    futures = {pool.submit(run_one, game, plan, timeout_seconds, max_frames, keep_dir): i
               for i, plan in enumerate(plans)}
    try:
        for future in as_completed(futures):
            i = futures[future]
            try:
                results[i] = future.result()
            except Exception as error:  # a fault of the tool itself must not lose the other runs
                plan = plans[i]
                results[i] = run_log.RunResult(plan.skill, plan.level, plan.level_name, plan.seed, "crash",
                                               detail=f"the run could not be started: {error}")
            if progress:
                progress.step(results[i].outcome)
    except KeyboardInterrupt:
        for future in futures:
            future.cancel()
        _live.kill_all()
        pool.shutdown(wait=True)
        raise
    pool.shutdown(wait=True)
    return results
