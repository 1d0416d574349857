#!/usr/bin/env python3
"""Whole-process figures of the clock, a bare Qt window and a peer, on two display
servers: X11 (Xvfb without a window manager, xcb) and Wayland (the real-display layer's
headless sway, pixman renderer, windows floating at their own size; Qt's wayland platform).

For every scenario on each server: CPU percent of one core over a window after a settle
(all threads, from /proc/<pid>/task/*/schedstat to the nanosecond), also with the display server's CPU over the
same window added (the server composes what the program sends); peak RSS; wake-ups per
second (voluntary context switches of all the program's threads); and launch to first
frame (median of several starts: the X server's MapNotify of the window, or sway's
new-window event, which comes with the first buffer). References on each server: a bare Qt window with one
label showing the clock, Qt alone repainting a 10 by 10 square every 16 and every 30 ms,
and the peer, GNOME Clocks from Debian (bench/install-peer) with its stopwatch running:
GSK_RENDERER=cairo, a fresh HOME, no session bus, the stopwatch opened with Alt+3 and
started with Space. Programs run one at a time, interleaved: every round measures each
program on each server in turn. Medians are printed, then the figures the clock must
reach, then the microbenchmarks.

Environment: KELO_BENCH_SECONDS (window, default 20), KELO_BENCH_SETTLE (3),
KELO_BENCH_ROUNDS (3), KELO_BENCH_STARTS (5), KELO_BENCH_ONLY (a comma-separated subset
of the clock's scenarios), KELO_BENCH_SERVERS (x11,wayland), KELO_BENCH_NO_PEER=1 (skip
the peer), KELO_BENCH_THREADS=1 (print each thread's wake-ups), KELO_BENCH_BASELINE (other build
folders, comma-separated, say of `git worktree`s of earlier commits: their scenarios run
interleaved with these and a table compares each with this build, scenario by scenario).
"""
import ctypes
import ctypes.util
import json
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "realdisplay"))
import wayland_run  # noqa: E402
import wayland_session  # noqa: E402  the real-display layer's sway

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
SETTLE = float(os.environ.get("KELO_BENCH_SETTLE", "3"))
WINDOW = float(os.environ.get("KELO_BENCH_SECONDS", "20"))
ROUNDS = int(os.environ.get("KELO_BENCH_ROUNDS", "3"))
STARTS = int(os.environ.get("KELO_BENCH_STARTS", "5"))
ONLY = [s for s in os.environ.get("KELO_BENCH_ONLY", "").split(",") if s]
SERVERS = [s for s in os.environ.get("KELO_BENCH_SERVERS", "x11,wayland").split(",") if s]
NO_PEER = os.environ.get("KELO_BENCH_NO_PEER", "") not in ("", "0")
THREADS = os.environ.get("KELO_BENCH_THREADS", "") not in ("", "0")
BASELINES = [b for b in os.environ.get("KELO_BENCH_BASELINE", "").split(",") if b]
TICK = os.sysconf("SC_CLK_TCK")

REFERENCE = os.path.join(BUILD, "kelo-bench-reference")
SCENARIO = os.path.join(BUILD, "kelo-bench-scenario")
PROGRAM = os.path.join(BUILD, "kelo-timing")
MICRO = os.path.join(BUILD, "kelo-microbench")
WL_INPUT = os.path.join(BUILD, "tests", "wl_input")
PEER = shutil.which("gnome-clocks") or "/usr/bin/gnome-clocks"

# The references: variant of bench/reference_clock.cpp, what it is.
REFERENCES = [
    ("clock", "bare Qt window (one label, clock)"),
    ("repaint30", "Qt alone: a repaint every 30 ms"),
    ("repaint16", "Qt alone: a repaint every 16 ms"),
]

# The clock's scenarios: name, what it shows.
SCENARIOS = [
    ("clock", "clock"),
    ("stopwatch", "stopwatch running"),
    ("timer", "timer running"),
    ("paused", "paused stopwatch, pause pulse"),
    ("alarm", "alarm ringing, ringing pulse"),
    ("panel", "settings panel open"),
    ("hover", "mode bar hovered"),
]

# Wake-ups a second, all threads: what the 30 ms tick (33) and the 16 ms frames (62) ask
# for, and a little room for Qt.
WAKEUP_LIMITS = [("clock", 40), ("stopwatch", 45), ("paused", 110)]


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime of every thread


def cpu_seconds(pid):
    """CPU time of the process's live threads in seconds, to the nanosecond where the
    kernel keeps schedstat (a clock tick of utime + stime is 10 ms, too coarse for a
    program that uses a few tenths of a percent); otherwise from the ticks."""
    total, found = 0, False
    try:
        for tid in os.listdir(f"/proc/{pid}/task"):
            try:
                with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                    total += int(f.read().split()[0])
                    found = True
            except (OSError, ValueError, IndexError):
                pass
    except OSError:
        pass
    return total / 1e9 if found else cpu_ticks(pid) / TICK


def peak_rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def thread_switches(pid):
    """Voluntary context switches of each thread: {tid: (name, count)}."""
    found = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return found
    for tid in tids:
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                name = f.read().strip()
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        found[tid] = (name, int(line.split()[1]))
        except OSError:
            pass
    return found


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

    def start(self, server):
        env = dict(self.env)
        home = None
        if self.fresh_home:
            home = tempfile.mkdtemp(prefix="kelo-bench-home-", dir=server.work)
            server.own(home)
            env["HOME"] = home
        proc = server.launch(self.cmd, env, home or server.work, self.fresh_home)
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


class X11:
    """Xvfb, no window manager; clients on xcb."""
    name = "X11"
    server_name = "X"

    def __init__(self):
        read_fd, write_fd = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                                      "1280x800x24", "-nolisten", "tcp"], pass_fds=(write_fd,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_fd, 16)
            if not chunk:
                sys.exit("Xvfb did not start")
            number += chunk
        os.close(read_fd)
        display = ":" + number.decode().strip()
        self.pid = self.proc.pid
        self.env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", GDK_BACKEND="x11")
        for var in ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
            self.env.pop(var, None)
        self.watcher = MapWatcher(display)
        self.work = WORK

    def launch(self, cmd, env, cwd, fresh_home):
        env = dict(self.env, **env)
        if fresh_home:
            for var in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                        "XDG_RUNTIME_DIR"):
                env.pop(var, None)
        return subprocess.Popen(cmd, env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def own(self, path):
        pass

    def keys(self, window, keys):
        xdo = ["xdotool"]
        subprocess.run(xdo + ["windowfocus", "--sync", str(window)], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
        for key in keys:
            time.sleep(0.5)
            subprocess.run(xdo + ["key", key], env=self.env, timeout=10)

    def close(self):
        self.proc.terminate()
        self.proc.wait()


class Wayland:
    """The real-display layer's headless sway (windows float at the size they ask for, as
    on a stacking desktop); clients on Qt's and GTK's wayland platforms, as sway's user."""
    name = "Wayland"
    server_name = "sway"

    def __init__(self):
        self.staged = self._stage()
        self.session = wayland_session.WaylandSession(size=(1280, 800)).start()
        self.pid = self.session._procs[0].pid  # the compositor, started first
        self.watcher = WindowEvents(self.session)
        self.work = self.session.workdir("bench")

    @staticmethod
    def _stage():
        """Copies of the build's programs where sway's user may run them, when it cannot
        reach the build (a clone in root's home): {build path: copy}."""
        staged = {}
        for path in (REFERENCE, SCENARIO, PROGRAM, os.environ["KELO_WL_INPUT"]):
            if os.path.exists(path) and not wayland_run.others_can_use(path, execute=True):
                if not staged:
                    folder = tempfile.mkdtemp(prefix="kelo-bench-bin-")
                    os.chmod(folder, 0o755)
                copy = os.path.join(folder, os.path.basename(path))
                shutil.copy2(path, copy)
                os.chmod(copy, 0o755)
                staged[path] = copy
        if os.environ["KELO_WL_INPUT"] in staged:
            os.environ["KELO_WL_INPUT"] = staged[os.environ["KELO_WL_INPUT"]]
        return staged

    def launch(self, cmd, env, cwd, fresh_home):
        cmd = [self.staged.get(cmd[0], cmd[0])] + cmd[1:]
        env = dict(env, QT_QPA_PLATFORM="wayland", GDK_BACKEND="wayland")
        if fresh_home:
            for var in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
                env[var] = os.path.join(env["HOME"], "." + var[4:].lower())
        return self.session.run(cmd, env=env, cwd=cwd,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def own(self, path):
        wayland_session._own(path)

    def keys(self, window, keys):
        # wtype sends the modifiers with the key, which the session's own client does
        # not; that client's keyboard stays on the seat, so no key is lost meanwhile.
        for key in keys:
            time.sleep(0.5)
            args = ["-M", "alt", "3", "-m", "alt"] if key == "alt+3" else ["-k", key]
            self.session.run(["wtype"] + args, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL).wait(timeout=10)

    def close(self):
        self.watcher.close()
        self.session.close()
        if self.staged:
            shutil.rmtree(os.path.dirname(next(iter(self.staged.values()))), ignore_errors=True)


class WindowEvents:
    """sway's window events, read as they come: a window is new once its first frame is
    on screen."""

    def __init__(self, session):
        self.proc = session.run(["swaymsg", "-t", "subscribe", "-m", '["window"]'],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.fd = self.proc.stdout.fileno()
        os.set_blocking(self.fd, False)
        self.buffer = b""
        time.sleep(0.3)  # subscribed before the first client starts

    def _lines(self):
        while True:
            try:
                chunk = os.read(self.fd, 65536)
            except BlockingIOError:
                break
            if not chunk:
                break
            self.buffer += chunk
        *lines, self.buffer = self.buffer.split(b"\n")
        return lines

    def drain(self):
        self._lines()

    def wait_for(self, title, proc, timeout=30.0):
        """The container id once a window titled `title` is mapped; None on timeout."""
        end = time.monotonic() + timeout
        while time.monotonic() < end and proc.poll() is None:
            for line in self._lines():
                try:
                    event = json.loads(line)
                except ValueError:
                    continue
                container = event.get("container") or {}
                if event.get("change") in ("new", "title") and container.get("name") == title:
                    return container.get("id")
            select.select([self.fd], [], [], 0.05)
        return None

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait()
        self.proc.stdout.close()


def peer_stopwatch(server, window):
    """Opens the peer's stopwatch page and starts it, as a user would."""
    server.keys(window, ["alt+3", "space"])


def measure(program, server):
    server.watcher.drain()
    proc = program.start(server)
    window = server.watcher.wait_for(program.title, proc)
    if window is None:
        stop(proc)
        raise RuntimeError(f"{program.label} on {server.name}: no window titled "
                           f"{program.title!r}")
    if program.after_map:
        program.after_map(server, window)
    time.sleep(SETTLE)
    t0, c0, x0 = time.monotonic(), cpu_seconds(proc.pid), cpu_seconds(server.pid)
    s0 = thread_switches(proc.pid)
    time.sleep(WINDOW)
    t1, c1, x1 = time.monotonic(), cpu_seconds(proc.pid), cpu_seconds(server.pid)
    s1 = thread_switches(proc.pid)
    rss = peak_rss_kib(proc.pid)
    stop(proc)
    seconds = t1 - t0
    span = seconds / 100.0
    per_thread = {tid: (name, (n - s0.get(tid, (name, 0))[1]) / seconds)
                  for tid, (name, n) in s1.items()}
    wakeups = sum(rate for _, rate in per_thread.values())
    if THREADS:
        print(f"  threads of {program.label} on {server.name}: " +
              ", ".join(f"{name} {rate:.0f}" for name, rate in
                        sorted(per_thread.values(), key=lambda t: -t[1])), file=sys.stderr)
    return {"cpu": (c1 - c0) / span, "srv": (x1 - x0) / span, "rss": rss, "wake": wakeups}


def measure_launch(program, server):
    times = []
    for _ in range(STARTS):
        server.watcher.drain()
        t0 = time.monotonic()
        proc = program.start(server)
        shown = server.watcher.wait_for(program.title, proc)
        elapsed = (time.monotonic() - t0) * 1000.0
        stop(proc)
        if shown is not None:
            times.append(elapsed)
        time.sleep(0.3)
    return statistics.median(times) if times else float("nan")


WORK = tempfile.mkdtemp(prefix="kelo-bench-")


def main():
    os.environ.setdefault("KELO_WL_INPUT", WL_INPUT)
    scenarios = [s for s in SCENARIOS if not ONLY or s[0] in ONLY]
    for exe in (REFERENCE, SCENARIO, PROGRAM):
        if not os.path.exists(exe):
            sys.exit(f"missing {exe}: run `make bench`")
    base_scenarios = [os.path.join(os.path.abspath(b), "kelo-bench-scenario") for b in BASELINES]
    for exe in base_scenarios:
        if not os.path.exists(exe):
            sys.exit(f"missing {exe}: build the baseline's bench-programs")
    with_peer = not NO_PEER and os.path.exists(PEER) and shutil.which("xdotool")
    if not NO_PEER and not with_peer:
        print("peer or xdotool missing (bench/install-peer installs them): no peer figures",
              file=sys.stderr)
    missing = wayland_session.missing_tools()
    if "wayland" in SERVERS and missing:
        sys.exit("missing for the Wayland figures: " + ", ".join(missing) +
                 " (scripts/install-deps installs them; the build makes wl_input)")

    servers = []
    load_before = load_average()
    try:
        for name in SERVERS:
            servers.append({"x11": X11, "wayland": Wayland}[name]())
        kelo = {name: Program(name, [SCENARIO, name], "Kelo Timing") for name, _ in scenarios}
        ref = {v: Program("reference " + v, [REFERENCE, v], "Kelo Reference")
               for v, _ in REFERENCES}
        peer = Program("peer", [PEER], "Clocks", env={"GSK_RENDERER": "cairo"},
                       after_map=peer_stopwatch, fresh_home=True)
        base = [(f"base{i}", name, Program(f"baseline {i + 1} {name}", [exe, name], "Kelo Timing"))
                for i, exe in enumerate(base_scenarios) for name, _ in scenarios]
        runs = [("kelo", n, p) for n, p in kelo.items()] + base + \
               [("ref", v, p) for v, p in ref.items()] + \
               ([("peer", "stopwatch", peer)] if with_peer else [])
        figures = {(s.name, kind, name): [] for s in servers for kind, name, _ in runs}
        loads = []
        for r in range(ROUNDS):
            for kind, name, program in runs:
                for server in servers:
                    f = measure(program, server)
                    figures[(server.name, kind, name)].append(f)
                    loads.append(float(load_average().split()[0]))
                    print(f"round {r + 1}, {server.name}: {program.label} {f['cpu']:.2f} % "
                          f"(+{server.server_name} {f['srv']:.2f} %), {f['wake']:.0f} "
                          f"wake-ups/s, load {load_average()}", file=sys.stderr)
        launch = {}
        bare = Program("bare", [REFERENCE, "clock"], "Kelo Reference")
        for server in servers:
            launch[(server.name, "kelo")] = measure_launch(
                Program("kelo", [PROGRAM], "Kelo Timing"), server)
            launch[(server.name, "bare")] = measure_launch(bare, server)
            if with_peer:
                launch[(server.name, "peer")] = measure_launch(peer, server)
        load_after = load_average()
    finally:
        for server in servers:
            server.close()
        shutil.rmtree(WORK, ignore_errors=True)

    med = statistics.median

    def fig(server, kind, name):
        runs_ = figures[(server.name, kind, name)]
        return {"cpu": med(f["cpu"] for f in runs_),
                "all": med(f["cpu"] + f["srv"] for f in runs_),
                "mib": med(f["rss"] for f in runs_) / 1024,
                "wake": med(f["wake"] for f in runs_)}

    print(f"cores: {os.cpu_count()}, load average (1, 5, 15 min) before: {load_before}, "
          f"after: {load_after}; 1-minute load between programs {min(loads):.2f} to "
          f"{max(loads):.2f}")
    print(f"rounds: {ROUNDS}, window: {WINDOW:.0f} s after {SETTLE:.0f} s settle, interleaved "
          f"over {', '.join(s.name for s in servers)}; CPU in % of one core, +server: with the "
          f"display server's CPU over the same window; wake/s: voluntary context switches of "
          f"all the program's threads")
    for server in servers:
        print(f"\n{server.name} ({'Xvfb, xcb' if server.name == 'X11' else 'headless sway, pixman'})")
        print(f"{'program':<36} {'cpu %':>6} {'+' + server.server_name + ' %':>8} "
              f"{'MiB':>6} {'wake/s':>7}")
        rows = [(what, fig(server, "kelo", name)) for name, what in scenarios] + \
               [(what, fig(server, "ref", v)) for v, what in REFERENCES]
        if with_peer:
            rows.append(("peer: GNOME Clocks stopwatch", fig(server, "peer", "stopwatch")))
        for what, f in rows:
            print(f"{what:<36} {f['cpu']:6.2f} {f['all']:8.2f} {f['mib']:6.1f} {f['wake']:7.0f}")
        print("launch to first frame (ms): " +
              ", ".join(f"{k} {v:.0f}" for (s, k), v in launch.items() if s == server.name))

    for i, folder in enumerate(BASELINES):
        print(f"\nagainst baseline {i + 1} ({folder}), this build / baseline:")
        for server in servers:
            print(f"{server.name}: {'scenario':<12} {'cpu':>13} {'+' + server.server_name:>13} "
                  f"{'MiB':>13} {'wake/s':>11}")
            for name, _ in scenarios:
                now, then = fig(server, "kelo", name), fig(server, f"base{i}", name)
                cells = []
                for key in ("cpu", "all", "mib", "wake"):
                    ratio = now[key] / then[key] if then[key] else float("nan")
                    cells.append(f"{now[key]:.2f}/{then[key]:.2f}={ratio:.3f}")
                print(f"  {name:<12} " + " ".join(f"{c:>13}" for c in cells))

    names = {n for n, _ in scenarios}
    for server in servers:
        sv = server.server_name
        print(f"\nfigures to reach, {server.name}:")
        checks = []
        bare_f = fig(server, "ref", "clock")
        for name, floor, ms in (("paused", "repaint16", 16), ("stopwatch", "repaint30", 30)):
            if name not in names:
                continue
            got = fig(server, "kelo", name)["all"]
            checks.append((f"{name} +{sv} <= Qt alone every {ms} ms", got,
                           fig(server, "ref", floor)["all"]))
            if with_peer:
                checks.append((f"{name} +{sv} <= 0.5 x peer +{sv}", got,
                               0.5 * fig(server, "peer", "stopwatch")["all"]))
        if "clock" in names:
            checks.append(("clock own <= bare window", fig(server, "kelo", "clock")["cpu"],
                           bare_f["cpu"]))
            checks.append((f"clock +{sv} <= bare window +{sv}",
                           fig(server, "kelo", "clock")["all"], bare_f["all"]))
        peak = max(fig(server, "kelo", n)["mib"] for n in names)
        checks.append(("peak memory (MiB) <= 1.15 x bare window", peak, 1.15 * bare_f["mib"]))
        x11 = [s for s in servers if s.name == "X11"]
        if server.name != "X11" and x11:
            checks.append(("peak memory (MiB) <= 1.35 x X11's", peak,
                           1.35 * max(fig(x11[0], "kelo", n)["mib"] for n in names)))
        if with_peer:
            checks.append(("peak memory (MiB) <= peer's", peak,
                           fig(server, "peer", "stopwatch")["mib"]))
        checks.append(("launch (ms) <= bare window + 40", launch[(server.name, "kelo")],
                       launch[(server.name, "bare")] + 40))
        for name, limit in WAKEUP_LIMITS:
            if name in names:
                checks.append((f"{name} wake-ups/s <= {limit}", fig(server, "kelo", name)["wake"],
                               limit))
        for what, got, limit in checks:
            print(f"  {what:<40} {got:8.2f}  limit {limit:8.2f}  "
                  f"{'pass' if got <= limit else 'MISS'}")

    if os.path.exists(MICRO):
        print()
        sys.stdout.flush()
        subprocess.run([MICRO, "--benchmark_min_time=0.2"], check=False)


if __name__ == "__main__":
    main()
