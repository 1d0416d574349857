"""A private X desktop for one test: Xvfb on a free display, a window manager (openbox,
or GNOME's mutter or KDE's kwin_x11 as X11 window managers), optionally a session bus
with the accessibility bus.

Xvfb picks its own display number (-displayfd), so parallel runs never collide.
Everything started here is stopped by close(), also when a test fails.
"""
import os
import shutil
import tempfile
import time

from Xlib import X, Xatom, display as xdisplay
from Xlib.protocol import event as xevent, rq

from processes import Children, tail
from waiting import wait_for  # noqa: F401  also the tests' import

HERE = os.path.dirname(os.path.abspath(__file__))

# Generous: a loaded 2-core machine may take seconds to start a server.
START_TIMEOUT = 30.0

# The window managers a desktop may run, by name: the command and its environment.
WINDOW_MANAGERS = {
    "openbox": (["openbox", "--sm-disable"], {}),
    # GNOME's, composited; without a bus it runs with its session services missing.
    "mutter": (["mutter", "--x11", "--replace", "--sm-disable"], {}),
    # KDE's, composited; a Qt program of its own, so on the X server whatever the caller's.
    "kwin": (["kwin_x11", "--replace"], {"QT_QPA_PLATFORM": "xcb", "KWIN_COMPOSE": "O2"}),
}


class _SetMonitor(rq.Request):
    """RandR 1.5 SetMonitor, its monitor fields flat (python-xlib's own fails to pack)."""
    _request = rq.Struct(
        rq.Card8("opcode"), rq.Opcode(43), rq.RequestLength(), rq.Window("window"),
        rq.Card32("name"), rq.Bool("primary"), rq.Bool("automatic"), rq.LengthOf("outputs", 2),
        rq.Int16("x"), rq.Int16("y"), rq.Card16("width_in_pixels"),
        rq.Card16("height_in_pixels"), rq.Card32("width_in_millimeters"),
        rq.Card32("height_in_millimeters"), rq.List("outputs", rq.Card32Obj))


class RealDesktop:
    """screens: list of (width, height); two or more give one X screen split into
    monitors side by side, left to right, the first the primary. Xvfb would stack
    several -screen at the same origin under +xinerama, so the monitors are RandR's,
    which also answer Xinerama queries (openbox) and RandR ones (Qt)."""

    def __init__(self, screens=((1280, 800),), accessibility=False, window_manager="openbox",
                 bus_users=()):
        """window_manager: a name of WINDOW_MANAGERS, or False for a bare server.
        bus_users: other users the session bus lets in (a screen reader of its own)."""
        self.screens = list(screens)
        self.accessibility = accessibility
        self.bus_users = tuple(bus_users)
        self.window_manager = "openbox" if window_manager is True else window_manager
        self.tmp = tempfile.mkdtemp(prefix="kelo-desktop-")
        self._children = Children()
        self.env = {}
        self.x = None
        self._wm = None

    # -- life cycle ------------------------------------------------------------------
    def start(self):
        try:
            self._start_server()
            self._start_bus()
            if self.window_manager:
                self._start_window_manager()
        except BaseException:
            self.close()
            raise
        return self

    def close(self):
        if self.x is not None:
            try:
                self.x.close()
            except Exception:
                pass
            self.x = None
        self._children.stop()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.close()

    # -- pieces ----------------------------------------------------------------------
    def _start_server(self):
        width = sum(w for w, _ in self.screens)
        height = max(h for _, h in self.screens)
        args = ["Xvfb", "-nolisten", "tcp", "-noreset", "-dpi", "96",
                "-screen", "0", f"{width}x{height}x24"]
        read_fd, write_fd = os.pipe()
        args += ["-displayfd", str(write_fd)]
        proc = self._children.start(args, log=os.path.join(self.tmp, "xvfb.log"),
                                    pass_fds=(write_fd,))
        os.close(write_fd)
        number = b""
        deadline = time.monotonic() + START_TIMEOUT
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or proc.poll() is not None:
                raise RuntimeError("Xvfb did not start: " + self._log("xvfb.log"))
            chunk = os.read(read_fd, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start: " + self._log("xvfb.log"))
            number += chunk
        os.close(read_fd)
        self.name = ":" + number.decode().strip()
        self.env = {
            "DISPLAY": self.name,
            "HOME": self.tmp,
            "XDG_RUNTIME_DIR": self._private_dir("runtime"),
            "XDG_CONFIG_HOME": self._private_dir("config"),
            "XDG_CACHE_HOME": self._private_dir("cache"),
            "XDG_DATA_HOME": self._private_dir("data"),
        }
        self.x = xdisplay.Display(self.name)
        if len(self.screens) > 1:
            self._split_into_monitors()

    def set_xft_dpi(self, dpi):
        """The desktop's font resolution in the root window's X resources, as `xrdb`
        sets it on a scaled desktop (Xft.dpi: 192 at 200 %); None removes them. The
        toolkit reads it as a program starts, and scales by it."""
        root = self.x.screen().root
        resources = self.x.intern_atom("RESOURCE_MANAGER")
        if dpi:
            root.change_property(resources, Xatom.STRING, 8, b"Xft.dpi:\t%d\n" % dpi)
        else:
            root.delete_property(resources)
        self.x.sync()

    def _split_into_monitors(self):
        root = self.x.screen().root
        outputs = [o for m in root.xrandr_get_monitors(False).monitors for o in m.crtcs]
        opcode = self.x.display.get_extension_major("RANDR")
        for i, (x, _, w, h) in enumerate(self.monitors()):
            # The first takes the output, so the whole-screen automatic monitor goes.
            _SetMonitor(display=self.x.display, opcode=opcode, window=root,
                        name=self.x.intern_atom("KELO-%d" % i), primary=i == 0,
                        automatic=False, x=x, y=0, width_in_pixels=w, height_in_pixels=h,
                        width_in_millimeters=w * 254 // 960,
                        height_in_millimeters=h * 254 // 960,
                        outputs=outputs if i == 0 else [])
        self.x.sync()

    def _start_bus(self):
        if not self.accessibility:
            # No bus: one that refuses at once. Without an address libdbus forks a
            # helper to look for one, and a sanitized program's child may then never
            # answer, which stalls the program's start.
            self.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(self.tmp, "no-bus")
            return
        self.env.update(self._children.start_bus(self.child_env(), START_TIMEOUT,
                                                 users=self.bus_users, folder=self.tmp))

    def _start_window_manager(self):
        command, env = WINDOW_MANAGERS[self.window_manager]
        self._wm = self._children.start(command, env=self.child_env(env),
                                        log=os.path.join(self.tmp, "wm.log"))
        # A manager names itself on the root before it has loaded its theme and entered
        # its event loop (openbox), and the requests that arrive in between are lost: a
        # window mapped then is never framed and never shown. So the desktop is ready once
        # a request is answered: _NET_REQUEST_FRAME_EXTENTS for a probe that is never
        # mapped, repeated. A manager that does not offer it (kwin_x11) is ready once it
        # has announced what it supports: map requests from then on wait for it.
        root = self.x.screen().root
        supported = self.x.intern_atom("_NET_SUPPORTED")
        request = self.x.intern_atom("_NET_REQUEST_FRAME_EXTENTS")

        def announced():
            if self._wm.poll() is not None:
                raise RuntimeError("%s ended: %s" % (self.window_manager, self._log("wm.log")))
            return root.get_full_property(supported, Xatom.ATOM)

        listed = wait_for(announced, START_TIMEOUT, interval=0.01,
                          what=self.window_manager + " to announce what it supports")
        if request not in listed.value:
            return
        probe = root.create_window(0, 0, 1, 1, 0, self.x.screen().root_depth)
        extents = self.x.intern_atom("_NET_FRAME_EXTENTS")
        asked = 0.0

        def answered():
            nonlocal asked
            if self._wm.poll() is not None:
                raise RuntimeError("%s ended: %s" % (self.window_manager, self._log("wm.log")))
            if probe.get_full_property(extents, X.AnyPropertyType) is not None:
                return True
            if time.monotonic() - asked > 0.1:
                root.send_event(
                    xevent.ClientMessage(window=probe, client_type=request,
                                         data=(32, [0, 0, 0, 0, 0])),
                    event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
                self.x.sync()
                asked = time.monotonic()
            return False

        try:
            wait_for(answered, START_TIMEOUT, interval=0.01,
                     what=self.window_manager + " to answer a request")
        finally:
            probe.destroy()
            self.x.sync()

    # -- helpers ---------------------------------------------------------------------
    def child_env(self, extra=None):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "DBUS_", "XDG_", "WAYLAND"))}
        env.update(self.env)
        if "ASAN_OPTIONS" in env:
            # libdbus keeps a message in flight at exit when a screen reader is still
            # asking the program over the accessibility bus (see the suppressions).
            supp = "suppressions=" + os.path.join(HERE, "dbus_lsan.supp")
            env["LSAN_OPTIONS"] = ":".join(filter(None, [env.get("LSAN_OPTIONS"), supp]))
        if extra:
            env.update(extra)
        return env

    def monitors(self):
        """The monitors as (x, y, width, height), left to right."""
        rects, x = [], 0
        for w, h in self.screens:
            rects.append((x, 0, w, h))
            x += w
        return rects

    def _private_dir(self, name):
        path = os.path.join(self.tmp, name)
        os.makedirs(path, mode=0o700, exist_ok=True)
        return path

    def _log(self, name):
        return tail(os.path.join(self.tmp, name))

    def log_tail(self):
        """The servers' logs and whether the window manager still runs, for a report."""
        parts = ["Xvfb: " + self._log("xvfb.log")]
        if self.window_manager:
            alive = self._wm is not None and self._wm.poll() is None
            parts.append("%s (%s): %s" % (self.window_manager, "running" if alive else "ended",
                                          self._log("wm.log")))
        return "\n".join(parts)
