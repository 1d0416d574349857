#!/usr/bin/env python3
"""Whole-process figures of the clock, a bare Qt reference and a peer, under Xvfb.

For every scenario: CPU percent of one core over a window after a settle (user + system
from /proc, all threads), also with the X server's CPU over the same window added (the
server draws what the program sends); peak RSS; and launch to first mapped window
(median of several starts, timed by the X server's MapNotify). The peer is GNOME Clocks
from Debian (bench/install-peer), its stopwatch running: GSK_RENDERER=cairo, a fresh
HOME, no session bus, the stopwatch opened with Alt+3 and started with Space. Programs
run one at a time, in rounds; medians are printed, then the figures the clock must
reach, then the microbenchmarks.

Environment: KELO_BENCH_SECONDS (window, default 20), KELO_BENCH_SETTLE (3),
KELO_BENCH_ROUNDS (3), KELO_BENCH_STARTS (5), KELO_BENCH_ONLY (a comma-separated subset
of the clock's scenarios), KELO_BENCH_NO_PEER=1 (skip the peer).
"""
import ctypes
import ctypes.util
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
SETTLE = float(os.environ.get("KELO_BENCH_SETTLE", "3"))
WINDOW = float(os.environ.get("KELO_BENCH_SECONDS", "20"))
ROUNDS = int(os.environ.get("KELO_BENCH_ROUNDS", "3"))
STARTS = int(os.environ.get("KELO_BENCH_STARTS", "5"))
ONLY = [s for s in os.environ.get("KELO_BENCH_ONLY", "").split(",") if s]
NO_PEER = os.environ.get("KELO_BENCH_NO_PEER", "") not in ("", "0")
TICK = os.sysconf("SC_CLK_TCK")

REFERENCE = os.path.join(BUILD, "kelo-bench-reference")
SCENARIO = os.path.join(BUILD, "kelo-bench-scenario")
PROGRAM = os.path.join(BUILD, "kelo-timing")
MICRO = os.path.join(BUILD, "kelo-microbench")
PEER = shutil.which("gnome-clocks") or "/usr/bin/gnome-clocks"

# Reference variants that only repaint a 10 by 10 pixel square at the clock's two rates:
# the toolkit's own charge for a repaint, below which no figure of the clock can go.
FLOORS = [
    ("repaint30", "Qt alone: a repaint every 30 ms"),
    ("repaint16", "Qt alone: a repaint every 16 ms"),
]

# The clock's scenarios: name, what it shows, the reference variant it is compared with.
SCENARIOS = [
    ("clock", "clock idle", "clock"),
    ("stopwatch", "stopwatch running", "stopwatch"),
    ("timer", "timer running", "stopwatch"),
    ("paused", "paused stopwatch, pause pulse", "stopwatch"),
    ("alarm", "alarm ringing, ringing pulse", "stopwatch"),
    ("panel", "settings panel open", "clock"),
    ("hover", "mode bar hovered", "clock"),
]


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime of every thread


def peak_rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


class MapWatcher:
    """Reports top-level windows as the X server maps them (MapNotify on the root)."""

    class _MapEvent(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                    ("override_redirect", ctypes.c_int)]

    class _Event(ctypes.Union):
        pass

    _Event._fields_ = [("type", ctypes.c_int), ("xmap", _MapEvent), ("pad", ctypes.c_long * 24)]
    MAP_NOTIFY = 19
    SUBSTRUCTURE_NOTIFY = 1 << 19

    def __init__(self, display):
        x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                 ctypes.POINTER(ctypes.c_char_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        self.x = x
        self.dpy = x.XOpenDisplay(display.encode())
        if not self.dpy:
            sys.exit(f"cannot open display {display}")
        x.XSelectInput(self.dpy, x.XDefaultRootWindow(self.dpy), self.SUBSTRUCTURE_NOTIFY)
        x.XFlush(self.dpy)
        self.fd = x.XConnectionNumber(self.dpy)

    def _name(self, window):
        name = ctypes.c_char_p()
        if self.x.XFetchName(self.dpy, window, ctypes.byref(name)) and name.value is not None:
            text = name.value.decode(errors="replace")
            self.x.XFree(name)
            return text
        return None

    def drain(self):
        ev = self._Event()
        while self.x.XPending(self.dpy):
            self.x.XNextEvent(self.dpy, ctypes.byref(ev))

    def wait_for(self, title, proc, timeout=30.0):
        """The window id once a window titled `title` is mapped; None on timeout or exit."""
        ev = self._Event()
        end = time.monotonic() + timeout
        while time.monotonic() < end and proc.poll() is None:
            while self.x.XPending(self.dpy):
                self.x.XNextEvent(self.dpy, ctypes.byref(ev))
                if ev.type == self.MAP_NOTIFY and self._name(ev.xmap.window) == title:
                    return ev.xmap.window
            select.select([self.fd], [], [], 0.05)
        return None


class Program:
    """How one program is started and known."""

    def __init__(self, label, cmd, title, env=None, after_map=None, fresh_home=False):
        self.label, self.cmd, self.title = label, cmd, title
        self.env, self.after_map, self.fresh_home = env or {}, after_map, fresh_home

    def start(self, base_env, work):
        env = dict(base_env, **self.env)
        home = None
        if self.fresh_home:
            home = tempfile.mkdtemp(prefix="kelo-bench-home-", dir=work)
            env["HOME"] = home
            for var in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                        "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS"):
                env.pop(var, None)
        proc = subprocess.Popen(self.cmd, env=env, cwd=home or work, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        proc.home = home
        return proc


def stop(proc):
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    if getattr(proc, "home", None):
        shutil.rmtree(proc.home, ignore_errors=True)


def peer_stopwatch(window, env):
    """Opens the peer's stopwatch page and starts it, as a user would."""
    xdo = ["xdotool"]
    subprocess.run(xdo + ["windowfocus", "--sync", str(window)], env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
    time.sleep(0.5)
    subprocess.run(xdo + ["key", "alt+3"], env=env, timeout=10)
    time.sleep(0.5)
    subprocess.run(xdo + ["key", "space"], env=env, timeout=10)


def measure_cpu(program, env, work, watcher, xserver):
    watcher.drain()
    proc = program.start(env, work)
    window = watcher.wait_for(program.title, proc)
    if window is None:
        stop(proc)
        raise RuntimeError(f"{program.label}: no window titled {program.title!r}")
    if program.after_map:
        program.after_map(window, env)
    time.sleep(SETTLE)
    t0, c0, x0 = time.monotonic(), cpu_ticks(proc.pid), cpu_ticks(xserver.pid)
    time.sleep(WINDOW)
    t1, c1, x1 = time.monotonic(), cpu_ticks(proc.pid), cpu_ticks(xserver.pid)
    rss = peak_rss_kib(proc.pid)
    stop(proc)
    span = (t1 - t0) * TICK / 100.0
    return (c1 - c0) / span, (x1 - x0) / span, rss


def measure_launch(program, env, work, watcher):
    times = []
    for _ in range(STARTS):
        watcher.drain()
        t0 = time.monotonic()
        proc = program.start(env, work)
        mapped = watcher.wait_for(program.title, proc)
        elapsed = (time.monotonic() - t0) * 1000.0
        stop(proc)
        if mapped is not None:
            times.append(elapsed)
        time.sleep(0.3)
    return statistics.median(times) if times else float("nan")


def start_xvfb():
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x800x24",
                             "-nolisten", "tcp"], pass_fds=(write_fd,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_fd, 16)
        if not chunk:
            sys.exit("Xvfb did not start")
        number += chunk
    os.close(read_fd)
    return xvfb, ":" + number.decode().strip()


def main():
    scenarios = [s for s in SCENARIOS if not ONLY or s[0] in ONLY]
    for exe in (REFERENCE, SCENARIO, PROGRAM):
        if not os.path.exists(exe):
            sys.exit(f"missing {exe}: run `make bench`")
    with_peer = not NO_PEER and os.path.exists(PEER) and shutil.which("xdotool")
    if not NO_PEER and not with_peer:
        print("peer or xdotool missing (bench/install-peer installs them): no peer figures",
              file=sys.stderr)

    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    for var in ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
        env.pop(var, None)
    work = tempfile.mkdtemp(prefix="kelo-bench-")
    load_before = load_average()
    try:
        watcher = MapWatcher(display)
        kelo = {name: Program(name, [SCENARIO, name], "Kelo Timing") for name, _, _ in scenarios}
        variants = sorted({v for _, _, v in scenarios}) + [v for v, _ in FLOORS]
        ref = {v: Program("reference " + v, [REFERENCE, v], "Kelo Reference") for v in variants}
        peer = Program("peer", [PEER], "Clocks", env={"GSK_RENDERER": "cairo"},
                       after_map=peer_stopwatch, fresh_home=True)

        runs = [("kelo", n, p) for n, p in kelo.items()] + \
               [("ref", v, p) for v, p in ref.items()] + \
               ([("peer", "stopwatch", peer)] if with_peer else [])
        figures = {(kind, name): {"cpu": [], "x": [], "rss": []} for kind, name, _ in runs}
        for r in range(ROUNDS):
            for kind, name, program in runs:
                cpu, xcpu, rss = measure_cpu(program, env, work, watcher, xvfb)
                f = figures[(kind, name)]
                f["cpu"].append(cpu)
                f["x"].append(xcpu)
                f["rss"].append(rss)
                print(f"round {r + 1}: {program.label} {cpu:.2f} % (+X {xcpu:.2f} %), "
                      f"load {load_average()}", file=sys.stderr)
        launch = {"kelo": measure_launch(Program("kelo", [PROGRAM], "Kelo Timing"), env, work,
                                         watcher),
                  "ref": measure_launch(ref.get("clock") or next(iter(ref.values())), env, work,
                                        watcher)}
        if with_peer:
            launch["peer"] = measure_launch(peer, env, work, watcher)
        load_after = load_average()
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)

    med = statistics.median

    def cpu(kind, name):
        f = figures[(kind, name)]
        return med(f["cpu"]), med([c + x for c, x in zip(f["cpu"], f["x"])])

    def rss(kind, name):
        return med(figures[(kind, name)]["rss"]) / 1024

    print(f"cores: {os.cpu_count()}, load average (1, 5, 15 min) before: {load_before}, "
          f"after: {load_after}")
    print(f"rounds: {ROUNDS}, window: {WINDOW:.0f} s after {SETTLE:.0f} s settle; CPU in % of "
          f"one core, +X: with the X server's CPU over the same window")
    print(f"{'scenario':<32} {'cpu %':>6} {'+X %':>6} {'MiB':>6}   {'reference':<10} {'cpu %':>6} "
          f"{'+X %':>6} {'MiB':>6}")
    for name, what, variant in scenarios:
        c, cx = cpu("kelo", name)
        rc, rcx = cpu("ref", variant)
        print(f"{what:<32} {c:6.2f} {cx:6.2f} {rss('kelo', name):6.1f}   {variant:<10} {rc:6.2f} "
              f"{rcx:6.2f} {rss('ref', variant):6.1f}")
    for variant, what in FLOORS:
        fc, fcx = cpu("ref", variant)
        print(f"{what:<32} {fc:6.2f} {fcx:6.2f} {rss('ref', variant):6.1f}")
    if with_peer:
        pc, pcx = cpu("peer", "stopwatch")
        print(f"{'peer: GNOME Clocks stopwatch':<32} {pc:6.2f} {pcx:6.2f} "
              f"{rss('peer', 'stopwatch'):6.1f}")
    print("launch to first mapped window (ms): " +
          ", ".join(f"{k} {v:.0f}" for k, v in launch.items()))

    print("\nfigures to reach:")
    checks = []
    names = {n for n, _, _ in scenarios}
    if with_peer:
        for name, limit in (("paused", 0.5), ("stopwatch", 0.35)):
            if name in names:
                for i, label in ((0, "own"), (1, "+X")):
                    got, base = cpu("kelo", name)[i], cpu("peer", "stopwatch")[i]
                    checks.append((f"{name} {label} <= {limit} x peer", got, limit * base))
    if "alarm" in names and "paused" in names:
        for i, label in ((0, "own"), (1, "+X")):
            checks.append((f"alarm ringing {label} <= paused x 1.1", cpu("kelo", "alarm")[i],
                           1.1 * cpu("kelo", "paused")[i]))
    if "clock" in names:
        for i, label in ((0, "own"), (1, "+X")):
            checks.append((f"clock idle {label} <= reference clock", cpu("kelo", "clock")[i],
                           cpu("ref", "clock")[i]))
    peak = max(rss("kelo", n) for n in names)
    ref_peak = max(rss("ref", v) for v in {v for _, _, v in scenarios})
    checks.append(("peak RSS (MiB) <= 1.15 x reference", peak, 1.15 * ref_peak))
    checks.append(("launch (ms) <= reference + 40", launch["kelo"], launch["ref"] + 40))
    for what, got, limit in checks:
        print(f"  {what:<40} {got:8.2f}  limit {limit:8.2f}  "
              f"{'holds' if got <= limit else 'MISSED'}")

    if os.path.exists(MICRO):
        print()
        sys.stdout.flush()
        subprocess.run([MICRO, "--benchmark_min_time=0.2"], check=False)


if __name__ == "__main__":
    main()
