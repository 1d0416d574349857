#!/usr/bin/env python3
"""Whole-process figures of the clock against a bare Qt reference, under Xvfb.

For every scenario: CPU percent of one core over 30 s after a 3 s settle (user + system
from /proc), peak RSS, and launch-to-first-mapped-window (median of five starts). The
reference and the clock run alternately, three rounds; medians are printed as ratios to
the matching reference variant. Then the microbenchmarks.
"""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
SETTLE = float(os.environ.get("KELO_BENCH_SETTLE", "3"))
WINDOW = float(os.environ.get("KELO_BENCH_SECONDS", "30"))
ROUNDS = int(os.environ.get("KELO_BENCH_ROUNDS", "3"))
STARTS = int(os.environ.get("KELO_BENCH_STARTS", "5"))
# A comma-separated subset of the scenarios, for a quick look at a few.
ONLY = [s for s in os.environ.get("KELO_BENCH_ONLY", "").split(",") if s]
TICK = os.sysconf("SC_CLK_TCK")

REFERENCE = os.path.join(BUILD, "kelo-bench-reference")
SCENARIO = os.path.join(BUILD, "kelo-bench-scenario")
MICRO = os.path.join(BUILD, "kelo-microbench")

# scenario -> reference variant it is compared with
SCENARIOS = [
    ("clock", "clock"),
    ("stopwatch", "stopwatch"),
    ("timer", "stopwatch"),
    ("paused", "stopwatch"),
    ("alarm", "stopwatch"),
    ("panel", "clock"),
    ("hover", "clock"),
]


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def peak_rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def start(cmd, env, cwd):
    return subprocess.Popen(cmd, env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def stop(proc):
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def measure_cpu(cmd, env, cwd):
    proc = start(cmd, env, cwd)
    time.sleep(SETTLE)
    t0, c0 = time.monotonic(), cpu_ticks(proc.pid)
    time.sleep(WINDOW)
    t1, c1 = time.monotonic(), cpu_ticks(proc.pid)
    rss = peak_rss_kib(proc.pid)
    stop(proc)
    return 100.0 * (c1 - c0) / TICK / (t1 - t0), rss


def mapped_window(title, env):
    out = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True,
                         text=True).stdout
    return f'"{title}"' in out


def measure_launch(cmd, title, env, cwd):
    times = []
    for _ in range(STARTS):
        t0 = time.monotonic()
        proc = start(cmd, env, cwd)
        while not mapped_window(title, env):
            if proc.poll() is not None or time.monotonic() - t0 > 30:
                break
            time.sleep(0.002)
        times.append((time.monotonic() - t0) * 1000.0)
        stop(proc)
    return statistics.median(times)


def main():
    global SCENARIOS
    if ONLY:
        SCENARIOS = [(s, v) for s, v in SCENARIOS if s in ONLY]
    for exe in (REFERENCE, SCENARIO):
        if not os.path.exists(exe):
            sys.exit(f"missing {exe}: run `make bench`")
    display = ":97"
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten",
                             "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    env.pop("WAYLAND_DISPLAY", None)
    work = tempfile.mkdtemp(prefix="kelo-bench-")
    try:
        time.sleep(1.0)
        ref = {v: {"cpu": [], "rss": []} for v in ("clock", "stopwatch")}
        kelo = {s: {"cpu": [], "rss": []} for s, _ in SCENARIOS}
        for r in range(ROUNDS):
            for scenario, variant in SCENARIOS:
                cpu, rss = measure_cpu([REFERENCE, variant], env, work)
                ref[variant]["cpu"].append(cpu)
                ref[variant]["rss"].append(rss)
                cpu, rss = measure_cpu([SCENARIO, scenario], env, work)
                kelo[scenario]["cpu"].append(cpu)
                kelo[scenario]["rss"].append(rss)
                print(f"round {r + 1}: {scenario} done", file=sys.stderr)
        ref_launch = measure_launch([REFERENCE, "clock"], "Kelo Reference", env, work)
        kelo_launch = measure_launch([os.path.abspath(os.path.join(BUILD, "kelo-timing"))],
                                     "Kelo Timing", env, work)

        med = statistics.median
        print(f"cores: {os.cpu_count()}, rounds: {ROUNDS}, window: {WINDOW:.0f} s after "
              f"{SETTLE:.0f} s settle")
        print(f"{'scenario':<10} {'ref':<9} {'cpu %':>7} {'ref %':>7} {'ratio':>6} "
              f"{'rss MiB':>8} {'ref MiB':>8} {'ratio':>6}")
        for scenario, variant in SCENARIOS:
            c, rc = med(kelo[scenario]["cpu"]), med(ref[variant]["cpu"])
            m, rm = med(kelo[scenario]["rss"]) / 1024, med(ref[variant]["rss"]) / 1024
            ratio = c / rc if rc > 0 else float("inf")
            print(f"{scenario:<10} {variant:<9} {c:7.2f} {rc:7.2f} {ratio:6.2f} "
                  f"{m:8.1f} {rm:8.1f} {m / rm:6.2f}")
        print(f"launch to first mapped window: clock {kelo_launch:.0f} ms, reference "
              f"{ref_launch:.0f} ms, difference {kelo_launch - ref_launch:+.0f} ms")
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)

    if os.path.exists(MICRO):
        print()
        sys.stdout.flush()
        subprocess.run([MICRO, "--benchmark_min_time=0.2"], check=False)


if __name__ == "__main__":
    main()
