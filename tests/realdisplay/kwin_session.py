"""A private KWin on Wayland (kwin_wayland --virtual) for one test class, with the same
interface as the sway session (wayland_session.WaylandSession) where the cases need it:

    with KwinSession(size=(1280, 800)) as session:
        proc = session.run(["build/kelo-timing"], cwd=session.workdir("clock"))
        session.wait_for_view(proc.pid, "Kelo Timing")
        session.window(proc.pid)     # {"rect", "frame", "fullscreen"} from a KWin script
        session.grab(rect)           # pixels through org.kde.KWin.ScreenShot2
        session.input.key("f")       # wl_input over KWin's fake-input protocol
        session.close_window(proc.pid)

Window queries and the close go through KWin scripts loaded over D-Bus
(org.kde.kwin.Scripting); a script's print() reaches KWin's log, where the answer is read
back by a mark of its own. The installed kwin_wayland carries a file capability that makes
its exec fail for root; a copy of it (which has none) runs. scale=2: KWin's --scale 2,
rectangles in logical pixels, captures in device pixels.
"""
import json
import os
import shutil
import subprocess
import threading
import time

from gi.repository import Gio, GLib

from wayland_session import (START_TIMEOUT, TIMEOUT, Input, Pixels, WaylandSession, _as_user,
                             _own, input_client)
from waiting import wait_for

_WINDOWS_JS = """(function () {
  var r = function (g) { return [g.x, g.y, g.width, g.height]; };
  var out = [];
  var all = workspace.clientList();
  for (var i = 0; i < all.length; ++i) {
    var c = all[i];
    if (!c.normalWindow) continue;
    out.push({pid: c.pid, title: c.caption, fullscreen: c.fullScreen, focused: c.active,
              frame: r(c.frameGeometry), inside: r(c.bufferGeometry)});
  }
  return JSON.stringify(out);
})()"""


class KwinSession(WaylandSession):
    NAME = "kwin"
    # KWin draws the title bar itself (Qt asks for server-side decorations).
    CLIENT_DECORATION = False
    DARK_FRAME = True

    def __init__(self, size=(1280, 800), scale=1, bus=True, **_ignored):
        super().__init__(size=size, bus=True, scale=scale)
        self._scripts = 0

    def _start_bus(self):
        """Started before KWin, in _start_compositor."""

    def _start_compositor(self):
        self.env = self.private_home()
        self.env["KWIN_SCREENSHOT_NO_PERMISSION_CHECKS"] = "1"
        # No key repeat: on a loaded machine a release may come later than the delay.
        with open(os.path.join(self.env["XDG_CONFIG_HOME"], "kcminputrc"), "w") as f:
            f.write("[Keyboard]\nKeyRepeat=nothing\n")
        _own(os.path.join(self.env["XDG_CONFIG_HOME"], "kcminputrc"))
        # KWin offers its fake-input protocol only to programs whose desktop entry asks
        # for it; the entry names the input client by its path.
        apps = os.path.join(self.env["XDG_DATA_HOME"], "applications")
        os.makedirs(apps)
        with open(os.path.join(apps, "kelo-test-input.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Test input\nNoDisplay=true\n"
                    f"Exec={os.path.realpath(input_client())}\n"
                    "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n")
        for path in (apps, os.path.join(apps, "kelo-test-input.desktop")):
            _own(path)
        self.env.update(self._children.start_bus(self.child_env(), START_TIMEOUT,
                                                  command=_as_user))
        kwin = os.path.join(self.private_dir("bin"), "kwin_wayland")
        shutil.copyfile(shutil.which("kwin_wayland"), kwin)
        os.chmod(kwin, 0o755)
        w, h = self.size
        args = [kwin, "--virtual", "--width", str(w), "--height", str(h),
                "--socket", "wayland-kelo"]
        if self.scale != 1:
            args += ["--scale", str(self.scale)]
        proc = self.run(args, log="kwin.log")
        self.wait_for_display(proc, "wayland-kelo", "KWin", "kwin.log")
        self.connect_dbus()

        def scripting():
            try:
                return self.script("1 + 1") == "2"
            except (GLib.Error, TimeoutError):
                return False
        wait_for(scripting, START_TIMEOUT, interval=0.3, what="KWin's scripting")

    # -- KWin over D-Bus -------------------------------------------------------------
    def _call(self, path, interface, method, args, fds=None):
        if fds is None:
            reply = self._dbus.call_sync("org.kde.KWin", path, interface, method, args, None,
                                        Gio.DBusCallFlags.NONE, int(TIMEOUT * 1000), None)
        else:
            reply, _ = self._dbus.call_with_unix_fd_list_sync(
                "org.kde.KWin", path, interface, method, args, None, Gio.DBusCallFlags.NONE,
                int(TIMEOUT * 1000), fds, None)
        return reply.unpack() if reply is not None else ()

    def script(self, expression):
        """The text a KWin script prints for a JavaScript expression."""
        self._scripts += 1
        mark = "KELO-ANSWER-%d-%d" % (os.getpid(), self._scripts)
        name = "kelo-%d" % self._scripts
        path = os.path.join(self.private_dir("scripts"), name + ".js")
        with open(path, "w") as f:
            f.write(f'print("{mark} " + ({expression}));\n')
        os.chmod(path, 0o644)
        (number,) = self._call("/Scripting", "org.kde.kwin.Scripting", "loadScript",
                               GLib.Variant("(ss)", (path, name)))
        try:
            self._call(f"/{number}", "org.kde.kwin.Script", "run", None)
            log = os.path.join(self.tmp, "kwin.log")

            def answer():
                with open(log, "rb") as f:
                    for line in f.read().decode(errors="replace").splitlines():
                        if mark + " " in line:
                            return line.split(mark + " ", 1)[1]
                return None
            return wait_for(answer, TIMEOUT, interval=0.02, what="the KWin script's answer")
        finally:
            self._call("/Scripting", "org.kde.kwin.Scripting", "unloadScript",
                       GLib.Variant("(s)", (name,)))

    def outputs(self):
        return [{"rect": (0, 0) + self.size, "scale": self.scale}]

    # -- windows ---------------------------------------------------------------------
    def windows(self, pid=None):
        out = []
        for w in json.loads(self.script(_WINDOWS_JS)):
            if pid is not None and w["pid"] != pid:
                continue
            out.append({"pid": w["pid"], "title": w["title"], "focused": w["focused"],
                        "fullscreen": w["fullscreen"],
                        "frame": tuple(round(v) for v in w["frame"]),
                        "rect": tuple(round(v) for v in w["inside"])})
        return out

    def wait_for_view(self, pid, title=None, timeout=TIMEOUT, alive=None):
        return self.wait_for_window(pid, title, timeout, alive)

    def _each_window(self, pid, action):
        self.script("workspace.clientList().filter(function (c) { return c.pid === "
                    f"{int(pid)}; }}).map(function (c) {{ {action}; return 1; }}).length")

    def close_window(self, pid):
        """KWin's close, as the title bar's button or Alt+F4 ask for it."""
        self._each_window(pid, "c.closeWindow()")

    def give_keyboard(self, pid):
        self._each_window(pid, "workspace.activeClient = c")

    def inhibits_idle(self, pid):
        """Not read here: None."""
        return None

    # -- pixels ----------------------------------------------------------------------
    def _capture(self, rect):
        x, y, w, h = rect or (0, 0) + self.size
        read_end, write_end = os.pipe()
        fds = Gio.UnixFDList.new()
        fds.append(write_end)
        os.close(write_end)
        chunks = []
        reader = threading.Thread(target=lambda: chunks.append(_read_all(read_end)))
        reader.start()
        try:
            (results,) = self._call(
                "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureArea",
                GLib.Variant("(iiuua{sv}h)", (x, y, w, h,
                                               {"native-resolution": GLib.Variant("b", True)},
                                               0)), fds=fds)
        finally:
            del fds
            reader.join(TIMEOUT)
        data = chunks[0] if chunks else b""
        return results, data

    def grab(self, rect=None):
        """Pixels of rect (logical) of the layout, in device pixels."""
        results, data = self._capture(rect)
        width, height, stride = results["width"], results["height"], results["stride"]
        # QImage's 32-bit formats hold blue, green, red, alpha in memory here; 17 to 19
        # (RGBA8888 and its kin) red, green, blue, alpha.
        rgba = results.get("format") in (17, 18, 19)
        rows = b"".join(data[y * stride:y * stride + width * 4] for y in range(height))
        out = bytearray(width * height * 3)
        out[0::3] = rows[0::4] if rgba else rows[2::4]
        out[1::3] = rows[1::4]
        out[2::3] = rows[2::4] if rgba else rows[0::4]
        return Pixels(width, height, bytes(out))

    def screenshot(self, path, rect=None):
        """A PNG of rect of the layout (ImageMagick writes it from the capture)."""
        pixels = self.grab(rect)
        ppm = os.path.join(self.private_dir("shots"), "shot-%d.ppm" % time.monotonic_ns())
        with open(ppm, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (pixels.width, pixels.height) + pixels._data)
        subprocess.run(["convert", ppm, path], check=True, timeout=TIMEOUT)
        os.unlink(ppm)
        return path


def _read_all(fd):
    parts = []
    with os.fdopen(fd, "rb") as f:
        while True:
            block = f.read(1 << 16)
            if not block:
                break
            parts.append(block)
    return b"".join(parts)
