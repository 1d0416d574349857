"""A private headless sway for one test: started as an unprivileged user (sway refuses
root), with its own runtime folder, home and working folders owned by that user.

    with WaylandSession(size=(1280, 800)) as session:
        proc = session.run(["build/kelo-timing"], cwd=session.workdir("clock"))
        view = session.wait_for_view(proc.pid)      # its first frame is on screen
        session.tree()                              # swaymsg -t get_tree, parsed
        session.screenshot("/tmp/shot.png")         # grim, the whole output
        session.grab(view_rect(view))               # pixels of a rectangle
        session.input.click(x, y)                   # one long-lived virtual pointer
        session.input.key("space")                  # and keyboard on the seat

Run as root, every process started here runs as nobody through setpriv; run as any
other user, they run as that user. close() stops everything, also when a test fails.
The input client is KELO_WL_INPUT, else build/tests/wl_input of this tree.
"""
import glob
import json
import os
import pwd
import shutil
import subprocess
import tempfile
import time

from processes import Children, tail
from waiting import wait_for

# Generous: a loaded 2-core machine may take seconds to start a compositor.
START_TIMEOUT = 30.0
TIMEOUT = 30.0
UNPRIVILEGED = 65534  # nobody
# A person's click: a press, a hold, a release.
HOLD_MS = 100
HERE = os.path.dirname(os.path.abspath(__file__))


def input_client():
    """The virtual pointer and keyboard client the build made (KELO_WL_INPUT, else the
    one in build/), or None."""
    path = os.environ.get("KELO_WL_INPUT") or os.path.join(HERE, "..", "..", "build", "tests",
                                                           "wl_input")
    return path if os.access(path, os.X_OK) else None


def missing_tools():
    """What a Wayland session here lacks: the reason to skip, or an empty list."""
    missing = [t for t in ("sway", "swaymsg", "grim", "setpriv") if not shutil.which(t)]
    if not input_client():
        missing.append("the wl_input client (KELO_WL_INPUT)")
    if not glob.glob("/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so"):
        missing.append("Qt's wayland platform plugin (qt6-wayland)")
    return missing


def _as_user(args):
    if os.geteuid() != 0:
        return list(args)
    return ["setpriv", f"--reuid={UNPRIVILEGED}", f"--regid={UNPRIVILEGED}",
            "--clear-groups", "--"] + list(args)


def _own(path):
    if os.geteuid() == 0:
        os.chown(path, UNPRIVILEGED, UNPRIVILEGED)


def run_unprivileged(argv, env=None, cwd=None):
    """Runs argv (a test process, say) as the unprivileged user when this is root, with a
    home of its own, so that it shares buses and files with what it starts; returns the
    exit code. As any other user it runs argv as it is."""
    env = dict(os.environ if env is None else env)
    if os.geteuid() != 0:
        return subprocess.call(argv, env=env, cwd=cwd)
    home = tempfile.mkdtemp(prefix="kelo-wl-home-")
    _own(home)
    env.update(HOME=home, USER=pwd.getpwuid(UNPRIVILEGED).pw_name)
    env.pop("XDG_RUNTIME_DIR", None)
    try:
        return subprocess.call(_as_user(argv), env=env, cwd=cwd)
    finally:
        shutil.rmtree(home, ignore_errors=True)


# Qt draws its own title bar (Mutter draws no frames) through its EGL client-buffer
# integration, and Mesa's driver leaks from a library unloaded before the process ends,
# where no suppression can name it: the memory checks stay, the leak check goes.
NO_LEAK_CHECK = "detect_leaks=0"


class Pixels:
    """A captured rectangle; pixel(x, y) gives (r, g, b) relative to its corner."""
    # A binary PPM: 3 bytes a pixel, red, green, blue.
    STEP, RED = 3, 0

    def __init__(self, width, height, data):
        self.width, self.height, self._data = width, height, data

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self._data[i:i + 3])

    def row(self, y):
        return [self.pixel(x, y) for x in range(self.width)]

    def colours(self):
        return {tuple(self._data[i:i + 3]) for i in range(0, len(self._data), 3)}


def _read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    # P6\n<w> <h>\n255\n<rgb...>
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("not a binary 8-bit PPM")
    return Pixels(int(fields[1]), int(fields[2]), data[pos + 1:])


class Input:
    """One virtual pointer and one virtual keyboard, kept on the seat for the whole
    session. Holds and gaps are timed by the client, which sleeps between steps."""

    def __init__(self, session):
        w, h = session.size
        self._proc = session.run([input_client(), str(w), str(h)], stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, log="wl_input.log")
        self.sync()

    def send(self, *lines):
        self._proc.stdin.write("".join(line + "\n" for line in lines).encode())
        self._proc.stdin.flush()

    def sync(self):
        """Waits until everything sent has reached the compositor."""
        self.send("sync")
        answer = self._proc.stdout.readline().decode().strip()
        if answer != "ok":
            raise RuntimeError(f"the input client answered {answer!r}")

    def move(self, x, y):
        self.send(f"move {int(x)} {int(y)}")
        self.sync()

    def click(self, x, y, hold_ms=HOLD_MS, button="left", gaps=()):
        """A press at (x, y) of the output, a hold, a release; one more click after each
        gap (seconds from one press to the next)."""
        steps = [f"move {int(x)} {int(y)}", "sleep 20", f"press {button}",
                 f"sleep {hold_ms}", f"release {button}"]
        for gap in gaps:
            steps += [f"sleep {max(0, int(gap * 1000) - hold_ms)}", f"press {button}",
                      f"sleep {hold_ms}", f"release {button}"]
        self.send(*steps)
        self.sync()

    def wheel(self, x, y, notches):
        self.send(f"move {int(x)} {int(y)}", "sleep 20", f"wheel {int(notches)}")
        self.sync()

    def key(self, name, hold_ms=60):
        """A key by its keysym name: "f", "space", "Escape", "Right", "Return"."""
        self.send(f"keydown {name}", f"sleep {hold_ms}", f"keyup {name}", "sleep 10")
        self.sync()

    def chord(self, modifier, name):
        self.send(f"keydown {modifier}", "sleep 10", f"keydown {name}", "sleep 30",
                  f"keyup {name}", "sleep 10", f"keyup {modifier}")
        self.sync()

    def close(self):
        if self._proc.poll() is None:
            try:
                self._proc.stdin.close()
                self._proc.wait(timeout=10)
            except (OSError, subprocess.TimeoutExpired):
                self._proc.kill()
                self._proc.wait()
        self._proc.stdout.close()


class WaylandSession:
    """A headless sway. size: the headless output's mode. floating: windows float at the size they ask
    for, as on a stacking desktop; otherwise sway tiles them. bus: a session bus with
    accessibility, as the X11 desktops of the real-display layer have."""

    NAME = "sway"
    # sway draws no title bar here (see the configuration below) and Qt draws none.
    CLIENT_DECORATION = False
    # The compositor draws the frame in the colour scheme the window names (KWin).
    DARK_FRAME = False

    def __init__(self, size=(1280, 800), floating=True, bus=False, extra_config="", scale=1):
        self.size = tuple(size)
        self.scale = scale
        self.floating = floating
        self.bus = bus
        self.extra_config = extra_config
        self.tmp = tempfile.mkdtemp(prefix="kelo-wayland-")
        _own(self.tmp)
        self.env = {}
        self.input = None
        self._children = Children()

    # -- life cycle ------------------------------------------------------------------
    def start(self):
        try:
            self._start_compositor()
            self._start_bus()
            self.input = self._make_input()
        except BaseException:
            self.close()
            raise
        return self

    def _make_input(self):
        return Input(self)

    def close(self):
        if self.input is not None:
            self.input.close()
            self.input = None
        if getattr(self, "_dbus", None) is not None:
            self._dbus.close_sync(None)
            self._dbus = None
        self._children.stop()
        shutil.rmtree(self.tmp, ignore_errors=True)

    @property
    def _procs(self):
        """What run() started, the compositor first."""
        return self._children.procs

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.close()

    # -- pieces ----------------------------------------------------------------------
    def private_dir(self, name):
        path = os.path.join(self.tmp, name)
        os.makedirs(path, mode=0o700, exist_ok=True)
        _own(path)
        return path

    workdir = private_dir

    def private_home(self):
        """A home, runtime, configuration, cache and data folder of the session's own."""
        return {"HOME": self.private_dir("home"), "XDG_RUNTIME_DIR": self.private_dir("runtime"),
                "XDG_CONFIG_HOME": self.private_dir("config"),
                "XDG_CACHE_HOME": self.private_dir("cache"),
                "XDG_DATA_HOME": self.private_dir("data")}

    def connect_dbus(self):
        """A connection of the test's own to the session's bus (GLib's), kept as _dbus
        and closed with the session."""
        from gi.repository import Gio
        self._dbus = Gio.DBusConnection.new_for_address_sync(
            self.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        return self._dbus

    def _start_compositor(self):
        runtime = self.private_dir("runtime")
        w, h = self.size
        config = os.path.join(self.tmp, "sway.conf")
        with open(config, "w") as f:
            f.write("xwayland disable\n"
                    f"output * mode {w * self.scale}x{h * self.scale} position 0 0 "
                    f"scale {self.scale}\n"
                    "seat seat0 hide_cursor 300\n"
                    # No title bar: sway's first report of a titled window counts the
                    # title in the window's rectangle until its next arrangement.
                    "default_border none\n"
                    "default_floating_border none\n")
            if self.floating:
                f.write('for_window [app_id=".*"] floating enable\n')
            f.write(self.extra_config)
        self.env = self.private_home()
        self.env.update({
            "WLR_BACKENDS": "headless",
            "WLR_LIBINPUT_NO_DEVICES": "1",
            "WLR_RENDERER": "pixman",
        })
        proc = self.run(["sway", "--config", config], log="sway.log")

        def ready():
            if proc.poll() is not None:
                raise RuntimeError("sway ended: " + self.log("sway.log"))
            sockets = [p for p in glob.glob(os.path.join(runtime, "wayland-*"))
                       if not p.endswith(".lock")]
            ipc = glob.glob(os.path.join(runtime, "sway-ipc.*.sock"))
            return (sockets[0], ipc[0]) if sockets and ipc else None

        display, ipc = wait_for(ready, START_TIMEOUT, what="sway's sockets")
        self.env["WAYLAND_DISPLAY"] = os.path.basename(display)
        self.env["SWAYSOCK"] = ipc
        wait_for(lambda: self.outputs(), START_TIMEOUT, what="sway's output")

    def _start_bus(self):
        if not self.bus:
            return
        self.env.update(self._children.start_bus(self.child_env(), START_TIMEOUT,
                                                 command=_as_user))

    # -- running things --------------------------------------------------------------
    def child_env(self, extra=None):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "DBUS_", "XDG_", "WAYLAND", "WLR_", "SWAY"))
               and k not in ("DISPLAY", "HOME")}
        env.update(self.env)
        if "ASAN_OPTIONS" in env:
            # Qt's Wayland plugin keeps proxies to the end (see the suppressions).
            supp = "suppressions=" + os.path.join(HERE, "wayland_lsan.supp")
            env["LSAN_OPTIONS"] = ":".join(filter(None, [env.get("LSAN_OPTIONS"), supp]))
            if self.CLIENT_DECORATION:
                env["ASAN_OPTIONS"] += ":" + NO_LEAK_CHECK
            else:
                # Qt's check for decorations may load EGL; the compositor frames the
                # window anyway.
                env["QT_WAYLAND_DISABLE_WINDOWDECORATION"] = "1"
        if extra:
            env.update(extra)
        return env

    def run(self, args, env=None, cwd=None, log=None, **popen):
        """Starts args as the unprivileged user in the session; stdout and stderr go to
        log (a file name in the session folder) unless popen says otherwise."""
        return self._children.start(_as_user(args), log=log and os.path.join(self.tmp, log),
                                    env=self.child_env(env), cwd=cwd or self.tmp, **popen)

    def log(self, name):
        return tail(os.path.join(self.tmp, name), 4000)

    def wait_for_display(self, proc, name, who, log):
        """Waits for the compositor proc (who, logging to log) to make its Wayland socket
        name in the runtime folder, then names it for the session's children."""
        runtime = self.env["XDG_RUNTIME_DIR"]

        def socket():
            if proc.poll() is not None:
                raise RuntimeError(f"{who} ended: " + self.log(log))
            return os.path.exists(os.path.join(runtime, name))
        wait_for(socket, START_TIMEOUT, what=f"{who}'s Wayland socket")
        self.env["WAYLAND_DISPLAY"] = name

    # -- reading the compositor ------------------------------------------------------
    def swaymsg(self, *args):
        out = subprocess.run(_as_user(["swaymsg", "-r"] + list(args)), env=self.child_env(),
                             capture_output=True, text=True, timeout=TIMEOUT)
        if out.returncode != 0:
            raise RuntimeError(f"swaymsg {' '.join(args)}: {out.stdout}{out.stderr}")
        return json.loads(out.stdout) if out.stdout.strip() else None

    def outputs(self):
        return [o for o in self.swaymsg("-t", "get_outputs") if o.get("active")]

    def tree(self):
        return self.swaymsg("-t", "get_tree")

    def views(self, pid=None):
        """Every application window in the tree (optionally of one process)."""
        found = []

        def walk(node):
            if node.get("type") in ("con", "floating_con") and node.get("pid"):
                if pid is None or node["pid"] == pid:
                    found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(self.tree())
        return found

    def view(self, pid, title=None):
        for v in self.views(pid):
            if title is None or v.get("name") == title:
                return v
        return None

    def wait_for_view(self, pid, title=None, timeout=TIMEOUT, alive=None):
        """The process's window once it is mapped: sway maps a view at its first frame."""
        def mapped():
            if alive is not None and alive.poll() is not None:
                raise RuntimeError(f"the program exited with {alive.returncode}")
            v = self.view(pid, title)
            return v if v and v.get("visible") and v["window_rect"]["width"] > 0 else None
        return wait_for(mapped, timeout, what="the window's first frame")

    # -- the interface all sessions share ---------------------------------------------
    def window(self, pid, title=None):
        """The process's window: its inside ("rect") and frame on the layout, whether it
        is full screen; None when it has none."""
        for w in self.windows(pid):
            if title is None or w["title"] == title:
                return w
        return None

    def windows(self, pid=None):
        return [self._normal(v) for v in self.views(pid)]

    def wait_for_window(self, pid, title=None, timeout=TIMEOUT, alive=None):
        """The process's window once the compositor shows it."""
        def shown():
            if alive is not None and alive.poll() is not None:
                raise RuntimeError(f"the program exited with {alive.returncode}")
            w = self.window(pid, title)
            return w if w and w.get("shown", True) and w["rect"][2] > 0 else None
        return wait_for(shown, timeout, what="the window on screen")

    @staticmethod
    def _normal(v):
        r = v["rect"]
        return {"pid": v["pid"], "title": v.get("name"), "rect": content_rect(v),
                "frame": (r["x"], r["y"], r["width"], r["height"]),
                "fullscreen": v["fullscreen_mode"] != 0}

    def close_window(self, pid):
        self.swaymsg(f"[pid={pid}]", "kill")

    def give_keyboard(self, pid):
        """Focuses the process's window."""
        self.swaymsg(f"[pid={pid}]", "focus")

    def inhibits_idle(self, pid):
        """Whether the compositor holds off idleness for the process's surface."""
        v = self.view(pid)
        return v is not None and v["idle_inhibitors"]["application"] != "none"

    # -- pixels ----------------------------------------------------------------------
    def screenshot(self, path, rect=None):
        """grim's PNG of the output, or of rect = (x, y, w, h) of the layout."""
        shot = os.path.join(self.tmp, "shot-%d.png" % time.monotonic_ns())
        args = ["grim", "-t", "png"]
        if rect:
            args += ["-g", "%d,%d %dx%d" % tuple(rect)]
        self._grim(args + [shot])
        shutil.copyfile(shot, path)
        os.unlink(shot)
        return path

    def grab(self, rect=None):
        """Pixels of rect = (x, y, w, h) of the layout, or of the whole output."""
        shot = os.path.join(self.tmp, "grab-%d.ppm" % time.monotonic_ns())
        args = ["grim", "-t", "ppm"]
        if rect:
            args += ["-g", "%d,%d %dx%d" % tuple(rect)]
        self._grim(args + [shot])
        try:
            return _read_ppm(shot)
        finally:
            os.unlink(shot)

    def _grim(self, args):
        out = subprocess.run(_as_user(args), env=self.child_env(), capture_output=True,
                             text=True, timeout=TIMEOUT)
        if out.returncode != 0:
            raise RuntimeError("grim failed: " + out.stderr)


def content_rect(view):
    """The window's inside on the layout: (x, y, width, height)."""
    r, w = view["rect"], view["window_rect"]
    return (r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"])
