"""The real program on a RealDesktop: started in a scratch folder on the xcb platform,
driven through XTEST like a person's hands, read back from the X server (geometry,
window-manager state, pixels), from the accessibility bus and from its settings file.

Input goes through XTEST with the server's own delays: a click sent as press, then
release 90 ms later, is timed by the X server, not by this process, so a loaded machine
does not change the gaps a test asks for.
"""
import os
import struct
import subprocess
import sys
import tempfile
import time
import zlib

import Xlib.error
from Xlib import X, XK, Xatom
from Xlib.ext import xtest
from Xlib.protocol import event as xevent

import config_file
from accessibility import AccessibleProgram
from config_file import CONFIG  # noqa: F401  also the tests' import
from processes import stall_report
from real_desktop import wait_for

BINARY = os.environ.get("KELO_BINARY", os.path.abspath("build/kelo-timing"))
TITLE = "Kelo Timing"
TIMEOUT = 30.0
# A person's click: a press, a hold, a release.
HOLD_MS = 90


class Pixels:
    """A captured rectangle; pixel(x, y) gives (r, g, b) relative to its corner."""
    # The X server's 24-bit depth: 4 bytes a pixel, blue, green, red, unused.
    STEP, RED = 4, 2

    def __init__(self, width, height, data):
        self.width, self.height, self._data = width, height, data

    def pixel(self, x, y):
        i = (y * self.width + x) * 4
        b, g, r = self._data[i], self._data[i + 1], self._data[i + 2]
        return (r, g, b)

    def row(self, y):
        return [self.pixel(x, y) for x in range(self.width)]

    def save_png(self, path):
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)
            for x in range(self.width):
                raw.extend(self.pixel(x, y))

        def chunk(kind, body):
            data = kind + body
            return struct.pack(">I", len(body)) + data + struct.pack(">I", zlib.crc32(data))

        png = b"\x89PNG\r\n\x1a\n" + chunk(
            b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 6)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


class ClockWindow(AccessibleProgram):
    def __init__(self, desktop, config=None, workdir=None, prefix=(), env=None):
        """prefix: a command that runs the program in the same process (nsenter,
        setpriv); env: variables to set, or to remove where the value is None."""
        self.desktop = desktop
        self.prefix = list(prefix)
        self.env = env or {}
        self.x = desktop.x
        self.root = self.x.screen().root
        self.workdir = workdir or tempfile.mkdtemp(prefix="kelo-work-", dir=desktop.tmp)
        if config is not None:
            config_file.write(self.workdir, config)
        self.proc = None
        self.window = None
        self._atoms = {}

    # -- life cycle ------------------------------------------------------------------
    def start(self):
        """Starts the program and waits for its window; on failure nothing is left running."""
        try:
            return self._start()
        except TimeoutError as e:
            report = self._stall_report()
            self.kill()
            raise TimeoutError("%s; the program printed:\n%s\n%s" % (
                e, self.log(), report)) from None
        except BaseException:
            self.kill()
            raise

    def _start(self):
        env = self.desktop.child_env({"QT_QPA_PLATFORM": "xcb"})
        for name, value in self.env.items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        with open(os.path.join(self.workdir, "stderr.log"), "wb") as log:
            self.proc = subprocess.Popen(self.prefix + [BINARY], cwd=self.workdir, env=env,
                                         stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        self.window = wait_for(self._find_window, TIMEOUT, what="the clock's window")
        wait_for(self._viewable, TIMEOUT, what="the window to be mapped")
        # The first frames are drawn once the manager has placed and framed the window.
        if self.desktop.window_manager:
            wait_for(lambda: self.frame_extents() is not None, TIMEOUT,
                     what=self.desktop.window_manager + "'s frame")
        self.settle()
        return self

    def close(self, timeout=TIMEOUT, through_manager=False):
        """The window manager's close request (WM_DELETE_WINDOW); returns the exit code.
        through_manager: asked of the manager itself (_NET_CLOSE_WINDOW, as its close
        button does), which then sends the request."""
        if self.proc is None:
            return None
        if self.proc.poll() is None and self.window is not None:
            if through_manager:
                ev = xevent.ClientMessage(window=self.window,
                                          client_type=self.atom("_NET_CLOSE_WINDOW"),
                                          data=(32, [X.CurrentTime, 2, 0, 0, 0]))
                self.root.send_event(
                    ev, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
            else:
                protocols = self.atom("WM_PROTOCOLS")
                ev = xevent.ClientMessage(window=self.window, client_type=protocols,
                                          data=(32, [self.atom("WM_DELETE_WINDOW"),
                                                     X.CurrentTime, 0, 0, 0]))
                self.window.send_event(ev)
            self.x.flush()
        try:
            code = self.proc.wait(timeout=timeout)
        finally:
            self.kill()
        if code != 0:
            sys.stderr.write("the clock exited with %s; its output:\n%s\n" % (code, self.log()))
        return code

    def log(self):
        """What the program printed (sanitizer reports land here)."""
        try:
            with open(os.path.join(self.workdir, "stderr.log"), errors="replace") as f:
                return f.read()[-4000:]
        except OSError:
            return ""

    def kill(self):
        if self.proc is not None and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.kill()

    def settle(self, seconds=0.3):
        """Lets the program and the window manager answer what came before."""
        self.x.sync()
        time.sleep(seconds)

    # -- X state ---------------------------------------------------------------------
    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = self.x.intern_atom(name)
        return self._atoms[name]

    def _find_window(self):
        if self.proc.poll() is not None:
            raise RuntimeError("the clock exited with %s" % self.proc.returncode)
        if self.desktop.window_manager:
            prop = self.root.get_full_property(self.atom("_NET_CLIENT_LIST"), Xatom.WINDOW)
            windows = [self.x.create_resource_object("window", w) for w in
                       (prop.value if prop else [])]
        else:  # the top-level windows themselves, unframed
            windows = self.root.query_tree().children
        for win in windows:
            try:
                name = win.get_full_property(self.atom("_NET_WM_NAME"),
                                             self.atom("UTF8_STRING"))
                pid = win.get_full_property(self.atom("_NET_WM_PID"), Xatom.CARDINAL)
            except Xlib.error.BadWindow:
                continue  # a window that closed while the list was read
            if name and name.value.decode() == TITLE and pid and pid.value[0] == self.proc.pid:
                return win
        return None

    def _stall_report(self):
        """What the program and the desktop were doing when a start timed out."""
        report = ["the program:", stall_report(self.proc.pid) if self.proc else "not started",
                  "top-level windows (id, name, pid, map state):"]
        try:
            for win in self.root.query_tree().children:
                name = win.get_full_property(self.atom("_NET_WM_NAME"), self.atom("UTF8_STRING"))
                pid = win.get_full_property(self.atom("_NET_WM_PID"), Xatom.CARDINAL)
                report.append("  %#x %r %s %s" % (
                    win.id, name.value if name else None, pid.value[0] if pid else None,
                    win.get_attributes().map_state))
        except Xlib.error.XError as e:
            report.append("  (the server answered %s)" % e)
        report.append(self.desktop.log_tail())
        return "\n".join(report)

    def _viewable(self):
        return self.window.get_attributes().map_state == X.IsViewable

    def client_rect(self):
        """The window's inside on the desktop: (x, y, width, height)."""
        geo = self.window.get_geometry()
        pos = self.window.translate_coords(self.root, 0, 0)
        return (-pos.x, -pos.y, geo.width, geo.height)

    def wm_state(self):
        prop = self.window.get_full_property(self.atom("_NET_WM_STATE"), Xatom.ATOM)
        return {self.x.get_atom_name(a) for a in (prop.value if prop else [])}

    def is_fullscreen(self):
        return "_NET_WM_STATE_FULLSCREEN" in self.wm_state()

    def frame_extents(self):
        """(left, right, top, bottom) of the manager's frame, or None before it framed us."""
        prop = self.window.get_full_property(self.atom("_NET_FRAME_EXTENTS"), Xatom.CARDINAL)
        return tuple(prop.value) if prop and len(prop.value) == 4 else None

    def wait_until(self, predicate, what, timeout=TIMEOUT):
        return wait_for(predicate, timeout, what=what)

    # -- input -----------------------------------------------------------------------
    def _fake(self, kind, detail=0, delay_ms=0, x=0, y=0):
        kwargs = {"time": int(delay_ms)}
        if kind == X.MotionNotify:
            kwargs.update(root=self.root, x=int(x), y=int(y))
        xtest.fake_input(self.x, kind, detail, **kwargs)

    def move(self, x, y):
        """Moves the pointer to (x, y) of the window's inside."""
        cx, cy, _, _ = self.client_rect()
        self._fake(X.MotionNotify, x=cx + x, y=cy + y)
        self.x.sync()

    def clicks(self, x, y, gaps=(), hold_ms=HOLD_MS, button=1):
        """Presses at (x, y) of the window's inside: one click, then one more after each
        gap (seconds from one press to the next). The X server times every step."""
        self.move(x, y)
        self._fake(X.ButtonPress, button, delay_ms=20)
        self._fake(X.ButtonRelease, button, delay_ms=hold_ms)
        for gap in gaps:
            self._fake(X.ButtonPress, button, delay_ms=max(0, gap * 1000 - hold_ms))
            self._fake(X.ButtonRelease, button, delay_ms=hold_ms)
        self.x.sync()
        total = 0.02 + hold_ms / 1000 + sum(max(g, hold_ms / 1000) for g in gaps)
        time.sleep(total)  # the server plays the sequence back; wait it out

    def click(self, x, y, hold_ms=HOLD_MS):
        self.clicks(x, y, (), hold_ms)

    def drag(self, x0, y0, x1, y1, steps=12):
        self.move(x0, y0)
        cx, cy, _, _ = self.client_rect()
        self._fake(X.ButtonPress, 1, delay_ms=20)
        for i in range(1, steps + 1):
            self._fake(X.MotionNotify, delay_ms=16, x=cx + x0 + (x1 - x0) * i / steps,
                       y=cy + y0 + (y1 - y0) * i / steps)
        self._fake(X.ButtonRelease, 1, delay_ms=HOLD_MS)
        self.x.sync()
        time.sleep(0.04 + steps * 0.016 + HOLD_MS / 1000)

    def wheel(self, x, y, notches):
        """notches > 0 turns the wheel up (button 4), < 0 down (button 5)."""
        self.move(x, y)
        button = 4 if notches > 0 else 5
        for _ in range(abs(notches)):
            self._fake(X.ButtonPress, button, delay_ms=30)
            self._fake(X.ButtonRelease, button, delay_ms=10)
        self.x.sync()
        time.sleep(0.05 * abs(notches) + 0.05)

    def key(self, name, hold_ms=60):
        """A key by its X keysym name: "f", "space", "Escape", "Right", "Return"."""
        keysym = XK.string_to_keysym(name)
        code = self.x.keysym_to_keycode(keysym)
        if not code:
            raise ValueError("no key for " + name)
        self._fake(X.KeyPress, code, delay_ms=10)
        self._fake(X.KeyRelease, code, delay_ms=hold_ms)
        self.x.sync()
        time.sleep((10 + hold_ms) / 1000)

    def chord(self, modifier, name, hold_ms=60):
        """A key with a modifier held: chord("Shift_L", "Tab")."""
        mod = self.x.keysym_to_keycode(XK.string_to_keysym(modifier))
        self._fake(X.KeyPress, mod, delay_ms=10)
        self.key(name, hold_ms)
        self._fake(X.KeyRelease, mod, delay_ms=10)
        self.x.sync()
        time.sleep(0.02)

    def type_text(self, text):
        names = {" ": "space", ":": "colon", "/": "slash", ",": "comma", ".": "period",
                 "-": "minus"}
        for ch in text:
            self.key(names.get(ch, ch), hold_ms=20)

    # -- what is shown ---------------------------------------------------------------
    def grab(self, rect=None):
        """Pixels of the window's inside, or of rect = (x, y, w, h) within it."""
        cx, cy, w, h = self.client_rect()
        x, y, rw, rh = rect if rect else (0, 0, w, h)
        img = self.root.get_image(cx + x, cy + y, rw, rh, X.ZPixmap, 0xFFFFFFFF)
        return Pixels(rw, rh, img.data)

    def screenshot(self, path):
        self.grab().save_png(path)
        return path

    def settings(self):
        """The settings file as text, or None when there is none."""
        return config_file.read(self.workdir)

    # -- accessibility ---------------------------------------------------------------
    def step_modes(self, key, presses, status, timeout=TIMEOUT):
        """Presses an arrow key to move through the modes; waits for the status line."""
        for _ in range(presses):
            self.key(key)
        wait_for(lambda: self.status_text() == status, timeout, what=status)
