"""A private headless GNOME Shell (Mutter on Wayland) for one test class, with the same
interface as the sway session (wayland_session.WaylandSession) where the cases need it:

    with GnomeSession(size=(1280, 800)) as session:
        proc = session.run(["build/kelo-timing"], cwd=session.workdir("clock"))
        session.wait_for_view(proc.pid, "Kelo Timing")
        session.window(proc.pid)     # {"rect", "frame", "fullscreen"} from Mutter
        session.grab(rect)           # pixels through org.gnome.Shell.Screenshot
        session.input.key("f")       # one long-lived Mutter remote-desktop session
        session.close_window(proc.pid)

The shell runs with a private session bus and a second private bus standing in as the
system bus (its login-manager code ends the shell without one). Window queries and
screenshots need the shell's unsafe mode, which a tiny extension of this session sets;
the shell hides the overview it starts in once asked. scale=2 gives the virtual monitor
twice the size in device pixels and Mutter's scale 2 (DisplayConfig); rectangles here
are in logical pixels, the pixels of grab() and screenshot() in device pixels.
"""
import json
import os
import subprocess
import time

from gi.repository import Gio, GLib

from wayland_session import (START_TIMEOUT, TIMEOUT, WaylandSession, _as_user, _own,
                             _read_ppm)
from waiting import wait_for

SHELL = "org.gnome.Shell"
EXTENSION = "kelo-test-access@kelo-timing"
# Qt 6.4's own title bar and border around the inside of a windowed surface (its bradient
# decoration), which Mutter counts in the window's frame: left, top, right, bottom.
QT_DECORATION = (3, 30, 3, 3)
# evdev codes of the keys the cases press (linux/input-event-codes.h).
KEY_CODES = {"Escape": 1, "Return": 28, "s": 31, "f": 33, "space": 57, "Left": 105,
             "Right": 106, "Up": 103, "Down": 108, "Tab": 15, "Shift_L": 42}
BUTTONS = {"left": 0x110, "right": 0x111, "middle": 0x112}

_WINDOWS_JS = """(() => {
  const out = [];
  for (const a of global.get_window_actors()) {
    const w = a.meta_window;
    if (w.get_window_type() !== 0) continue;
    const f = w.get_frame_rect();
    out.push({pid: w.get_pid(), title: w.get_title(), fullscreen: w.is_fullscreen(),
              focused: w.has_focus(),
              shown: a.visible && !w.minimized && w.showing_on_its_workspace(),
              frame: [f.x, f.y, f.width, f.height]});
  }
  return JSON.stringify(out);
})()"""


class MutterInput:
    """One org.gnome.Mutter.RemoteDesktop session on a connection of its own, kept for the
    whole test: its virtual keyboard and pointer live as long as that connection. Holds
    are timed here between two calls, each of which Mutter has taken when it returns."""

    def __init__(self, session):
        # Not the session's own connection: the remote-desktop session ends with this one.
        self._bus = Gio.DBusConnection.new_for_address_sync(
            session.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        path = self._call("/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop",
                          "CreateSession", None)[0]
        self._path = path
        self._scale = session.scale
        self._session_call("Start", None)
        # Mutter adds the virtual keyboard and pointer to the seat at their first event,
        # and the client in focus gets that first key too late: add them now, before
        # any program runs, with a shift press and a motion of nothing.
        self.key("Shift_L", 10)
        self._session_call("NotifyPointerMotionRelative", GLib.Variant("(dd)", (0.0, 0.0)))
        self.sync()

    def _call(self, path, interface, method, args):
        reply = self._bus.call_sync("org.gnome.Mutter.RemoteDesktop", path, interface, method,
                                    args, None, Gio.DBusCallFlags.NONE, int(TIMEOUT * 1000),
                                    None)
        return reply.unpack() if reply is not None else ()

    def _session_call(self, method, args):
        return self._call(self._path, "org.gnome.Mutter.RemoteDesktop.Session", method, args)

    def sync(self):
        """Every call above has returned, so Mutter has taken it."""
        self._bus.flush_sync(None)

    def key(self, name, hold_ms=60):
        """A key by its keysym name: "f", "space", "Escape", "Right"."""
        code = KEY_CODES[name]
        self._session_call("NotifyKeyboardKeycode", GLib.Variant("(ub)", (code, True)))
        time.sleep(hold_ms / 1000)
        self._session_call("NotifyKeyboardKeycode", GLib.Variant("(ub)", (code, False)))
        time.sleep(0.01)

    def chord(self, modifier, name):
        self._session_call("NotifyKeyboardKeycode",
                           GLib.Variant("(ub)", (KEY_CODES[modifier], True)))
        time.sleep(0.01)
        self.key(name, 30)
        self._session_call("NotifyKeyboardKeycode",
                           GLib.Variant("(ub)", (KEY_CODES[modifier], False)))

    def move(self, x, y):
        # Absolute motion needs a screen-cast stream; relative motion from a far corner,
        # where the pointer stops at the layout's edge, lands on (x, y) as well. The
        # layout is in device pixels.
        self._session_call("NotifyPointerMotionRelative", GLib.Variant("(dd)", (-1e5, -1e5)))
        self._session_call("NotifyPointerMotionRelative",
                           GLib.Variant("(dd)", (float(x * self._scale),
                                                 float(y * self._scale))))

    def click(self, x, y, hold_ms=100, button="left", gaps=()):
        self.move(x, y)
        time.sleep(0.02)
        code = BUTTONS[button]
        for i, gap in enumerate((0,) + tuple(gaps)):
            if i:
                time.sleep(max(0.0, gap - hold_ms / 1000))
            self._session_call("NotifyPointerButton", GLib.Variant("(ib)", (code, True)))
            time.sleep(hold_ms / 1000)
            self._session_call("NotifyPointerButton", GLib.Variant("(ib)", (code, False)))

    def close(self):
        try:
            self._session_call("Stop", None)
        except GLib.Error:
            pass
        self._bus.close_sync(None)


class GnomeSession(WaylandSession):
    """size: the virtual monitor in logical pixels; scale: Mutter's scale for it."""
    NAME = "gnome"
    # Mutter draws no title bars on Wayland: Qt's own bar is part of the surface.
    CLIENT_DECORATION = True
    DARK_FRAME = True

    def __init__(self, size=(1280, 800), scale=1, bus=True, **_ignored):
        super().__init__(size=size, bus=True, scale=scale)

    def _make_input(self):
        return MutterInput(self)

    # -- pieces ----------------------------------------------------------------------
    def _start_bus(self):
        """Started by the shell itself, before it."""

    def _start_compositor(self):
        self._start_buses()
        self._start_shell()

    def _start_buses(self):
        self.env = self.private_home()
        # GLib's settings in a file of the private home: the extension's switch stays here.
        self.env["GSETTINGS_BACKEND"] = "keyfile"
        system = self._children.start_bus(self.child_env(), START_TIMEOUT, command=_as_user)
        # A second daemon: the first one's pid is what the session stops; this one is a
        # child of its own, ended with the shell.
        out = subprocess.Popen(_as_user(["dbus-daemon", "--session", "--nofork",
                                         "--print-address=1"]),
                               stdout=subprocess.PIPE, env=self.child_env(), cwd=self.tmp)
        self._children.procs.append(out)
        address = out.stdout.readline().decode().strip()
        out.stdout.close()
        self.env.update(system)
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = address
        self._write_settings()
        self._write_extension()

    def _write_settings(self):
        # No key repeat: on a loaded machine a release may reach the program more than
        # the repeat delay after its press, and a person's one press would count twice.
        folder = os.path.join(self.env["XDG_CONFIG_HOME"], "glib-2.0", "settings")
        os.makedirs(folder)
        with open(os.path.join(folder, "keyfile"), "w") as f:
            f.write("[org/gnome/desktop/peripherals/keyboard]\nrepeat=false\n")
        for root, dirs, files in os.walk(self.env["XDG_CONFIG_HOME"]):
            for name in dirs + files:
                _own(os.path.join(root, name))

    def _write_extension(self):
        folder = os.path.join(self.env["XDG_DATA_HOME"], "gnome-shell", "extensions", EXTENSION)
        os.makedirs(folder)
        with open(os.path.join(folder, "metadata.json"), "w") as f:
            json.dump({"uuid": EXTENSION, "name": "Test access",
                       "description": "Window queries and screenshots for the tests",
                       "shell-version": ["43"]}, f)
        with open(os.path.join(folder, "extension.js"), "w") as f:
            f.write("function init() {}\n"
                    "function enable() { global.context.unsafe_mode = true; }\n"
                    "function disable() {}\n")
        for root, dirs, files in os.walk(self.env["XDG_DATA_HOME"]):
            for name in dirs + files:
                _own(os.path.join(root, name))

    def _start_shell(self):
        w, h = self.size
        proc = self.run(["gnome-shell", "--headless", "--wayland", "--no-x11",
                         "--virtual-monitor", f"{w * self.scale}x{h * self.scale}"],
                        log="gnome-shell.log")
        self.wait_for_display(proc, "wayland-0", "gnome-shell", "gnome-shell.log")
        self.connect_dbus()

        def extensions_ready():
            try:
                return self._shell_call("/org/gnome/Shell", "org.gnome.Shell.Extensions",
                                        "EnableExtension", GLib.Variant("(s)", (EXTENSION,)))[0]
            except GLib.Error:
                return False
        wait_for(extensions_ready, START_TIMEOUT, interval=0.2, what="the shell's extensions")
        wait_for(lambda: self.eval("global.context.unsafe_mode") == "true", START_TIMEOUT,
                 what="the shell's unsafe mode")
        # The shell starts in its overview; a desktop in use shows its windows. Nor
        # should the banner on unsafe mode lie over the windows in the screenshots.
        # Asked while the start-up animation runs, the overview opens after it all the
        # same, and holds the keyboard.
        wait_for(lambda: self.eval("Main.layoutManager._startingUp") == "false",
                 START_TIMEOUT, what="the shell's start-up animation to end")

        def overview_closed():
            if self.eval("Main.overview.visible || Main.overview.animationInProgress"
                         " || Main.modalCount > 0") == "false":
                return True
            self.eval("Main.overview.hide()")
            return False
        self.eval("Main.messageTray.bannerBlocked = true")
        wait_for(overview_closed, START_TIMEOUT, interval=0.2, what="the overview to close")
        if self.scale != 1:
            self._apply_scale()

    def _apply_scale(self):
        cfg = "org.gnome.Mutter.DisplayConfig"
        serial, monitors, _, _ = self._call(cfg, "/org/gnome/Mutter/DisplayConfig", cfg,
                                            "GetCurrentState", None)
        (connector, _, _, _), modes, _ = monitors[0]
        # (id, width, height, refresh, preferred scale, scales, properties)
        mode = next(m[0] for m in modes if m[6].get("is-current"))
        logical = [(0, 0, float(self.scale), 0, True, [(connector, mode, {})])]
        self._call(cfg, "/org/gnome/Mutter/DisplayConfig", cfg, "ApplyMonitorsConfig",
                   GLib.Variant("(uua(iiduba(ssa{sv}))a{sv})", (serial, 1, logical, {})))
        wait_for(lambda: self.eval("global.display.get_monitor_scale(0)") ==
                 str(self.scale), START_TIMEOUT, what=f"the monitor at scale {self.scale}")

    # -- the shell over D-Bus --------------------------------------------------------
    def _call(self, dest, path, interface, method, args, timeout=TIMEOUT):
        reply = self._dbus.call_sync(dest, path, interface, method, args, None,
                                          Gio.DBusCallFlags.NONE, int(timeout * 1000), None)
        return reply.unpack() if reply is not None else ()

    def _shell_call(self, path, interface, method, args):
        return self._call(SHELL, path, interface, method, args)

    def eval(self, script):
        """The shell's answer to a JavaScript expression, as its text (JSON)."""
        ok, text = self._shell_call("/org/gnome/Shell", SHELL, "Eval",
                                    GLib.Variant("(s)", (script,)))
        if not ok:
            raise RuntimeError(f"the shell's Eval failed: {text}")
        return json.loads(text) if text.startswith('"') else text

    def outputs(self):
        return [{"rect": (0, 0) + self.size, "scale": self.scale}]

    # -- windows ---------------------------------------------------------------------
    def windows(self, pid=None):
        found = json.loads(self.eval(_WINDOWS_JS))
        out = []
        for w in found:
            if pid is not None and w["pid"] != pid:
                continue
            # Mutter lays out in device pixels (each monitor's pixels side by side); the
            # cases speak of logical ones, as the program does.
            frame = tuple(v // self.scale for v in w["frame"])
            if w["fullscreen"]:
                rect = frame
            else:
                left, top, right, bottom = QT_DECORATION
                rect = (frame[0] + left, frame[1] + top, frame[2] - left - right,
                        frame[3] - top - bottom)
            out.append({"pid": w["pid"], "title": w["title"], "shown": w["shown"],
                        "focused": w["focused"],
                        "fullscreen": w["fullscreen"], "frame": frame, "rect": rect})
        return out

    def wait_for_view(self, pid, title=None, timeout=TIMEOUT, alive=None):
        self.wait_for_window(pid, title, timeout, alive)
        # Mutter mostly gives a new window the keyboard, but not always one that no
        # launcher's activation token names (a window shown while the shell settles):
        # then the shell activates it, as a click on it would.
        try:
            return wait_for(lambda: (self.window(pid, title) or {}).get("focused") and
                            self.window(pid, title), 2.0, what="the keyboard")
        except TimeoutError:
            self.give_keyboard(pid)
        return wait_for(lambda: (self.window(pid, title) or {}).get("focused") and
                        self.window(pid, title), timeout, what="the window with the keyboard")

    def give_keyboard(self, pid):
        """Takes the focus away and activates the process's window again. Mutter at times
        counts a window mapped while the shell settles as focused without ever sending
        its surface the keyboard; a second activation does."""
        self.eval("global.display.unset_input_focus(global.get_current_time());"
                  "global.get_window_actors().map(a => a.meta_window)"
                  f".filter(w => w.get_pid() === {int(pid)})"
                  ".forEach(w => w.activate(global.get_current_time()))")

    def close_window(self, pid):
        """The shell's close, as the title bar's button or Alt+F4 ask for it."""
        self.eval("global.get_window_actors().map(a => a.meta_window)"
                  f".filter(w => w.get_pid() === {int(pid)})"
                  ".forEach(w => w.delete(global.get_current_time()))")

    def inhibits_idle(self, pid):
        """Mutter 43 has no idle-inhibit protocol: None, nothing to read."""
        return None

    # -- pixels ----------------------------------------------------------------------
    def screenshot(self, path, rect=None):
        """The shell's PNG of rect = (x, y, w, h) of the layout, or of the whole monitor."""
        # The shell scales the area by its own scale factor itself.
        x, y, w, h = rect or (0, 0) + self.size
        shot = os.path.join(self.private_dir("shots"), "shot-%d.png" % time.monotonic_ns())
        ok, _ = self._shell_call("/org/gnome/Shell/Screenshot", "org.gnome.Shell.Screenshot",
                                 "ScreenshotArea",
                                 GLib.Variant("(iiiibs)", (x, y, w, h, False, shot)))
        if not ok:
            raise RuntimeError("the shell's screenshot failed")
        with open(shot, "rb") as src, open(path, "wb") as dst:
            dst.write(src.read())
        os.unlink(shot)
        return path

    def grab(self, rect=None):
        """Pixels of rect (logical) of the layout, in device pixels (twice as many each
        way at scale 2)."""
        png = self.screenshot(os.path.join(self.private_dir("shots"),
                                           "grab-%d.png" % time.monotonic_ns()), rect)
        ppm = png[:-4] + ".ppm"
        subprocess.run(["convert", png, "-depth", "8", "ppm:" + ppm], check=True,
                       timeout=TIMEOUT)
        try:
            return _read_ppm(ppm)
        finally:
            os.unlink(png)
            os.unlink(ppm)
