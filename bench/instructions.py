#!/usr/bin/env python3
"""Instructions the clock's scenarios execute in a steady window, counted by callgrind,
for this build and others (say `git worktree`s of earlier commits): a count does not move
with the machine's load or clock speed, so two builds compare to well under a percent
where CPU time over the same window varies by tens of percent.

Each scenario runs under valgrind on its own Xvfb (no window manager, xcb), settles, has
its counters zeroed (callgrind_control -z), runs on for the window and is dumped
(callgrind_control -d). Timers fire by the wall clock, so a build that keeps up does the
same ticks and frames under valgrind as without it.

    bench/instructions.py BUILD [OTHER_BUILD ...]

Environment: KELO_BENCH_ONLY (scenarios, comma-separated), KELO_BENCH_SECONDS (window,
default 20), KELO_BENCH_SETTLE (default 15: valgrind starts a Qt program slowly).
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import run  # noqa: E402  the bench's X server and map watcher

SCENARIOS = ["clock", "stopwatch", "timer", "paused", "alarm", "panel", "hover"]
ONLY = [s for s in os.environ.get("KELO_BENCH_ONLY", "").split(",") if s]
WINDOW = float(os.environ.get("KELO_BENCH_SECONDS", "20"))
SETTLE = float(os.environ.get("KELO_BENCH_SETTLE", "15"))


def dumped_total(out_dir, pid):
    """The instruction total of the last dump of process pid."""
    dumps = sorted(glob.glob(os.path.join(out_dir, f"callgrind.out.{pid}*")),
                   key=os.path.getmtime)
    for path in reversed(dumps):
        with open(path) as f:
            for line in f:
                m = re.match(r"(?:summary|totals):\s+(\d+)", line)
                if m:
                    return int(m.group(1))
    return None


def count(build, scenario, server, out_dir):
    exe = os.path.join(os.path.abspath(build), "kelo-bench-scenario")
    cmd = ["valgrind", "--tool=callgrind", "--dump-instr=no",
           f"--callgrind-out-file={out_dir}/callgrind.out.%p", exe, scenario]
    server.watcher.drain()
    proc = server.launch(cmd, {}, run.WORK, False)
    if server.watcher.wait_for("Kelo Timing", proc, timeout=120) is None:
        run.stop(proc)
        raise RuntimeError(f"{build} {scenario}: no window under valgrind")
    time.sleep(SETTLE)
    quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["callgrind_control", "-z", str(proc.pid)], check=True, **quiet)
    time.sleep(WINDOW)
    subprocess.run(["callgrind_control", "-d", str(proc.pid)], check=True, **quiet)
    total = dumped_total(out_dir, proc.pid)
    run.stop(proc)
    return total


def main():
    builds = sys.argv[1:] or ["build"]
    scenarios = [s for s in SCENARIOS if not ONLY or s in ONLY]
    server = run.X11()
    out_dir = tempfile.mkdtemp(prefix="kelo-callgrind-")
    figures = {}
    try:
        for scenario in scenarios:
            for build in builds:
                figures[(build, scenario)] = count(build, scenario, server, out_dir)
                print(f"{scenario} {build}: {figures[(build, scenario)]:,} instructions",
                      file=sys.stderr)
    finally:
        server.close()
        shutil.rmtree(out_dir, ignore_errors=True)
        shutil.rmtree(run.WORK, ignore_errors=True)
    print(f"instructions in {WINDOW:.0f} s after {SETTLE:.0f} s settle, X11 (Xvfb, xcb), "
          f"millions; each further build as a ratio of the first ({builds[0]})")
    print(f"{'scenario':<12}" + "".join(f"{os.path.basename(os.path.dirname(os.path.abspath(b))) or b:>22}"
                                       for b in builds))
    for scenario in scenarios:
        first = figures[(builds[0], scenario)]
        cells = [f"{first / 1e6:.1f}"]
        for build in builds[1:]:
            n = figures[(build, scenario)]
            cells.append(f"{n / 1e6:.1f} ({first / n:.3f})" if n else "-")
        print(f"{scenario:<12}" + "".join(f"{c:>22}" for c in cells))


if __name__ == "__main__":
    main()
