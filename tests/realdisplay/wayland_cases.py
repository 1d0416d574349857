"""The program on native Wayland: the real binary with the wayland platform under a private
headless sway (wayland_session), one compositor per test class. Each class runs in its own
process (one ctest each, through wayland_run.py), since pyatspi binds to one session bus
per process.

What is shown is read from the compositor (the window's rectangle, full-screen state and
idle inhibitors in sway's tree), from grim's pixels, from the accessible tree and from the
settings file; input comes from one virtual pointer and keyboard kept for the session.
Set KELO_WAYLAND_SHOTS to a folder to keep screenshots.
"""
import collections
import json
import os
import queue
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import accessibility
import config_file
from config_file import CONFIG
from digit_ink import glyph_peaks, ink_mask
from wayland_session import NO_LEAK_CHECK, WaylandSession, content_rect, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
BINARY = os.environ.get("KELO_BINARY", os.path.abspath("../../build/kelo-timing"))
TITLE = "Kelo Timing"
TIMEOUT = 30.0
OUTPUT = (1280, 800)
MODES = ["clock", "timer", "stopwatch", "alarm", "pomodoro", "interval"]


class WaylandClock(accessibility.AccessibleProgram):
    """The real program on a WaylandSession, in a scratch folder of its own."""

    def __init__(self, session, config=None, name="clock"):
        self.session = session
        self.workdir = session.workdir(name)
        if config is not None:
            config_file.write(self.workdir, config)
        self.proc = None

    def start(self):
        self.proc = self.session.run([BINARY], env={"QT_QPA_PLATFORM": "wayland"},
                                     cwd=self.workdir, log="clock.log")
        try:
            self.session.wait_for_view(self.proc.pid, TITLE, alive=self.proc)
            if self.session.bus:
                # Keys go to the program once it has taken the keyboard's focus, which
                # it reports as the active state of its window.
                try:
                    wait_for(self.window_active, 5.0, interval=0.1, what="the keyboard")
                except TimeoutError:
                    self.session.give_keyboard(self.proc.pid)
                    wait_for(self.window_active, TIMEOUT, interval=0.1,
                             what="the window active, with the keyboard")
        except BaseException:
            self.kill()
            raise
        return self

    def window_active(self):
        frame = self.a11y_app().getChildAtIndex(0)
        return frame is not None and frame.getState().contains(
            accessibility._pyatspi.STATE_ACTIVE)

    def kill(self):
        if self.proc is not None and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def close(self, timeout=TIMEOUT):
        """The compositor's close request; returns the exit code."""
        if self.proc.poll() is None:
            self.session.close_window(self.proc.pid)
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            gone = self.view() is None
            raise AssertionError(f"the program did not end within {timeout} s of the close "
                                 f"(its window {'gone' if gone else 'still shown'})") from None
        finally:
            self.kill()

    def settings(self):
        return config_file.read(self.workdir)

    def log(self):
        return self.session.log("clock.log")

    # -- the compositor's view -------------------------------------------------------
    def view(self):
        return self.session.window(self.proc.pid, TITLE)

    def rect(self):
        """The window's inside on the output: (x, y, width, height)."""
        return self.view()["rect"]

    def frame(self):
        return self.view()["frame"]

    def is_fullscreen(self):
        return self.view()["fullscreen"]

    def inhibits_idle(self):
        return self.session.inhibits_idle(self.proc.pid)

    # -- input, relative to the window's inside --------------------------------------
    def click(self, x, y, **kw):
        cx, cy, _, _ = self.rect()
        self.session.input.click(cx + x, cy + y, **kw)

    def key(self, name, hold_ms=60):
        self.session.input.key(name, hold_ms)

    def on_digits(self):
        _, _, w, h = self.rect()
        return w // 2, int(h * 0.35)

    # -- pixels ----------------------------------------------------------------------
    def grab(self, rect=None):
        cx, cy, w, h = self.rect()
        x, y, rw, rh = rect if rect else (0, 0, w, h)
        return self.session.grab((cx + x, cy + y, rw, rh))

    def shot(self, name):
        folder = os.environ.get("KELO_WAYLAND_SHOTS")
        if folder:
            # One folder per compositor and scale: sway, gnome, kwin, gnome@2, ...
            scale = self.session.scale
            folder = os.path.join(folder, self.session.NAME + (f"@{scale}" if scale != 1 else ""))
            os.makedirs(folder, exist_ok=True)
            self.session.screenshot(os.path.join(folder, name + ".png"))

    # -- accessibility ---------------------------------------------------------------
    def status_text(self):
        return super().status_text() or ""

    def to_mode(self, mode):
        """From clock mode, the arrow keys to that mode; waits for its status line."""
        for _ in range(MODES.index(mode)):
            self.key("Right")
        wait_for(lambda: self.status_text().startswith(mode.upper()), TIMEOUT,
                 interval=0.1, what=f"mode {mode}")


def session_class():
    """The compositor KELO_WAYLAND_COMPOSITOR names (sway unless it names another)."""
    name = os.environ.get("KELO_WAYLAND_COMPOSITOR", "sway")
    if name == "gnome":
        from gnome_session import GnomeSession
        return GnomeSession
    if name == "kwin":
        from kwin_session import KwinSession
        return KwinSession
    return WaylandSession


# The output's scale, KELO_WAYLAND_SCALE: the layout keeps OUTPUT in logical pixels.
SCALE = int(os.environ.get("KELO_WAYLAND_SCALE", "1"))


class WaylandTestCase(unittest.TestCase):
    """One compositor with a session bus and accessibility for the class."""
    BUS = True

    @classmethod
    def setUpClass(cls):
        session = session_class()(size=OUTPUT, bus=cls.BUS, scale=SCALE)
        cls.session = accessibility.started(session) if cls.BUS else session.start()

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def start_clock(self, name="clock", config=None):
        clock = WaylandClock(self.session, config, name).start()
        self.addCleanup(clock.kill)
        return clock

    def running(self, clock, seconds=0.6):
        """Whether the shown time moves over a short look."""
        first = clock.shown_text()
        time.sleep(seconds)
        return clock.shown_text() != first


class SmokeTest(WaylandTestCase):
    def test_opens_at_its_size_and_shows_the_time(self):
        clock = self.start_clock()
        x, y, w, h = clock.rect()
        self.assertEqual((w, h), (850, 500))
        self.assertFalse(clock.is_fullscreen())
        clock.wait_for_text(accessibility.shown_now, "the digits to show the current time")
        self.assertEqual(clock.status_text(), "CLOCK")
        # The compositor shows the program's frames: the background and white digits.
        first = clock.grab()
        colours = first.colours()
        self.assertIn((0x12, 0x11, 0x10), colours)
        self.assertIn((0xFF, 0xFF, 0xFF), colours)
        # And its digits tick on screen: the seconds change within a few seconds.
        wait_for(lambda: clock.grab()._data != first._data, TIMEOUT, interval=0.3,
                 what="the digits to tick on screen")
        clock.shot("wayland_clock")
        if self.session.DARK_FRAME:
            assert_dark_title_bar(self, clock)


# What the EGL route maps: Qt's client-buffer plugin and Mesa's vendor library, drivers
# and buffer manager. (libEGL.so.1 itself is glvnd's dispatcher, which Qt's Gui library
# links on every platform.)
EGL_ROUTE = ("libqt-plugin-wayland-egl", "libwayland-egl", "libEGL_mesa", "libgbm",
             "libglapi", "/dri/")


def mapped(pid, names):
    """Which of names occur in the paths the process has mapped."""
    with open(f"/proc/{pid}/maps") as maps:
        paths = {line.split(None, 5)[5].strip() for line in maps if len(line.split()) > 5}
    return sorted({n for n in names for p in paths if n in p})


class SharedMemoryTest(WaylandTestCase):
    # sway's without a bus; KWin's keys wait on the window's accessible frame.
    BUS = session_class() is not WaylandSession

    def shown(self, clock):
        """Waits for the window's first frames: the background and white digits."""
        wait_for(lambda: (0xFF, 0xFF, 0xFF) in clock.grab().colours(), TIMEOUT,
                 what="white digits")

    def test_frames_go_through_shared_memory_without_egl_or_mesa(self):
        clock = self.start_clock()
        self.shown(clock)
        # Full screen asks for a new buffer of another size; still no EGL.
        clock.key("f")
        wait_for(clock.is_fullscreen, TIMEOUT, what="full screen")
        self.shown(clock)
        self.assertEqual(mapped(clock.proc.pid, EGL_ROUTE), [], clock.log())
        self.assertNotIn("client buffer integration", clock.log())

    def test_a_users_own_integration_stands(self):
        clock = WaylandClock(self.session, name="egl")
        clock.proc = self.session.run(
            [BINARY], cwd=clock.workdir, log="egl.log",
            env=dict({"QT_QPA_PLATFORM": "wayland",
                      "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION": "wayland-egl",
                      # Qt loads the integration for its title bar; the sanitizer run
                      # turns that off where the compositor frames windows.
                      "QT_WAYLAND_DISABLE_WINDOWDECORATION": "0"},
                     **({"ASAN_OPTIONS": os.environ["ASAN_OPTIONS"] + ":" + NO_LEAK_CHECK}
                        if "ASAN_OPTIONS" in os.environ else {})))
        self.addCleanup(clock.kill)
        self.session.wait_for_view(clock.proc.pid, TITLE, alive=clock.proc)
        self.shown(clock)
        self.assertIn("libqt-plugin-wayland-egl", mapped(clock.proc.pid, EGL_ROUTE))


class StartPauseTest(WaylandTestCase):
    def test_a_held_click_and_space_start_and_pause_the_stopwatch(self):
        clock = self.start_clock()
        clock.to_mode("stopwatch")
        clock.wait_for_text(lambda t: t == "00:00:00.00", "a stopwatch at zero")
        self.assertFalse(self.running(clock))
        for way, act in (("a held click", lambda: clock.click(*clock.on_digits())),
                         ("Space", lambda: clock.key("space"))):
            act()
            wait_for(lambda: self.running(clock, 0.3), TIMEOUT, what=f"{way} to start it")
            time.sleep(0.5)  # a second press at once would be the second of a double click
            act()
            paused = clock.wait_for_text(lambda t: not self.running(clock, 0.4),
                                         f"{way} to pause it")
            self.assertNotEqual(paused, "00:00:00.00", way)
            time.sleep(0.5)


class PulseTest(WaylandTestCase):
    def test_paused_digits_pulse_in_one_colour_and_running_ones_are_white(self):
        clock = self.start_clock()
        clock.to_mode("stopwatch")
        _, _, w, h = clock.rect()
        band = (0, 0, w, int(h * 0.5))
        clock.key("space")
        wait_for(lambda: self.running(clock, 0.3), TIMEOUT, what="the stopwatch to run")
        running = glyph_peaks(clock.grab(band))
        self.assertGreaterEqual(len(running), 8, "the digit row's glyphs")
        self.assertEqual(set(running), {0xFF}, "running digits are white")
        time.sleep(0.3)
        clock.key("space")
        clock.wait_for_text(lambda t: not self.running(clock, 0.4), "the stopwatch to pause")
        clock.shot("wayland_stopwatch_paused")
        seen = []
        for _ in range(10):
            peaks = glyph_peaks(clock.grab(band))
            self.assertGreaterEqual(len(peaks), 8, "the digit row's glyphs")
            self.assertEqual(len(set(peaks)), 1, f"one colour in one capture: {peaks}")
            seen.append(peaks[0])
            time.sleep(0.15)
        self.assertGreater(len(set(seen)), 2, f"the pulse moves: {seen}")
        self.assertTrue(all(0xC8 <= v < 0xFF for v in seen), f"within the pulse: {seen}")


class FullScreenTest(WaylandTestCase):
    # Three round trips left with F, one with Escape.
    LEAVE_KEYS = ("f", "f", "f", "Escape")

    def test_f_and_escape_give_the_output_and_back_the_exact_window(self):
        clock = self.start_clock()
        windowed = (clock.rect(), clock.frame())
        self.assertFalse(clock.is_fullscreen())
        # The picture to compare with once the program has drawn it: under load the
        # window may be shown a while before its first frame.
        before = wait_for(lambda: (lambda g: g if 1 in ink_mask(g) else None)(clock.grab()),
                          TIMEOUT, what="the digits drawn before full screen")
        for i, leave in enumerate(self.LEAVE_KEYS):
            trip = f"round trip {i + 1}, left with {leave}"
            clock.key("f")
            wait_for(lambda: clock.is_fullscreen() and clock.rect() == (0, 0) + OUTPUT,
                     TIMEOUT, what=f"full screen, {trip}")
            time.sleep(0.3)  # a program undoing it just after would show here
            self.assertEqual(clock.rect(), (0, 0) + OUTPUT, trip)
            clock.shot(f"wayland_fullscreen_{i}")
            clock.key(leave)
            wait_for(lambda: not clock.is_fullscreen() and
                     (clock.rect(), clock.frame()) == windowed, TIMEOUT,
                     what=f"the earlier window, {trip}")
            time.sleep(0.3)
            self.assertEqual((clock.rect(), clock.frame()), windowed, trip)
            self.assertFalse(clock.is_fullscreen(), trip)
            # Every pixel is drawn again: outside the digit row's band the window looks
            # as it did before full screen (not the white of a buffer never painted).
            try:
                wait_for(lambda: drawn_as(before, clock.grab()), TIMEOUT,
                         what=f"the whole window drawn, {trip}")
            except TimeoutError:
                self.fail(f"the whole window not drawn, {trip}: " + unlike(before, clock.grab()))
            if self.session.DARK_FRAME:
                # The bar is made anew when full screen ends (Qt's, KWin's): dark again.
                assert_dark_title_bar(self, clock, trip)
            clock.shot(f"wayland_back_{i}")
        time.sleep(1.5)
        self.assertTrue(drawn_as(before, clock.grab()), "drawn still, 1.5 s later")


def assert_dark_title_bar(case, clock, trip=""):
    """The bar above the inside, Qt's own (GNOME) or the compositor's in the scheme the
    window names (KWin): the window's near-black with text and buttons in #DDDDDD, not
    the light grey of the default palette or the desktop's theme."""
    fx, fy, fw, _ = clock.frame()
    _, y, _, _ = clock.rect()
    bar = clock.session.grab((fx, fy, fw, y - fy))
    counts = collections.Counter(bar.pixel(x, row) for row in range(bar.height)
                                 for x in range(bar.width))
    case.assertEqual(counts.most_common(1)[0][0], (0x12, 0x11, 0x10),
                     f"the title bar's colour {trip}")
    case.assertIn((0xDD, 0xDD, 0xDD), counts, f"the title's colour {trip}")
    clock.shot("wayland_title_bar")


def drawn_as(before, after):
    """Whether after holds the same pixels as before in every row outside the band of
    rows that hold digit ink in before (the digits tick), widened by a tenth of the
    height for their anti-aliased edges."""
    if (before.width, before.height) != (after.width, after.height):
        return False
    mask = ink_mask(before)
    w = before.width
    rows = [y for y in range(before.height) if b"\x01" in mask[y * w:(y + 1) * w]]
    if not rows:
        return False
    pad = before.height // 10
    top, bottom = max(0, rows[0] - pad), min(before.height, rows[-1] + 1 + pad)
    stride = w * before.STEP
    return (before._data[:top * stride] == after._data[:top * stride] and
            before._data[bottom * stride:] == after._data[bottom * stride:])


def unlike(before, after):
    """Where after differs from before, with both pictures kept to look at."""
    folder = tempfile.mkdtemp(prefix="kelo-undrawn-")
    for name, shot in (("before", before), ("after", after)):
        with open(os.path.join(folder, name + ".ppm"), "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (shot.width, shot.height) + shot._data)
    if (before.width, before.height) != (after.width, after.height):
        return f"size {before.width}x{before.height}, now {after.width}x{after.height}; {folder}"
    stride = before.width * before.STEP
    rows = [y for y in range(before.height)
            if before._data[y * stride:(y + 1) * stride] != after._data[y * stride:(y + 1) * stride]]
    return f"{len(rows)} rows differ ({rows[:1]}..{rows[-1:]}), colours now " \
           f"{sorted(after.colours())[:6]}; {folder}"


class PanelTest(WaylandTestCase):
    def panel_nodes(self, clock):
        """The shown nodes of the open panel with their rectangles in the window."""
        pyatspi = accessibility._pyatspi
        frame = accessibility.settings_panel(clock.a11y_app())
        if frame is None:
            return []
        # The window's own extents give the origin Qt reports in.
        origin = clock.a11y_app().getChildAtIndex(0).queryComponent().getExtents(
            pyatspi.DESKTOP_COORDS)
        out = []
        for node, _ in accessibility.walk(frame, limit=12):
            if not accessibility.showing(node):
                continue
            try:
                e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            except Exception:
                continue
            out.append({"role": accessibility.role(node), "name": accessibility.name(node) or "",
                        "rect": (e.x - origin.x, e.y - origin.y, e.width, e.height)})
        return out

    def test_the_panel_in_each_mode_shows_its_texts_whole(self):
        clock = self.start_clock()
        _, _, w, h = clock.rect()
        for i, mode in enumerate(MODES):
            if i:
                clock.key("Escape")
                wait_for(lambda: not self.panel_nodes(clock), TIMEOUT, what="the panel shut")
                clock.key("Right")
                wait_for(lambda: clock.status_text().startswith(mode.upper()), TIMEOUT,
                         what=f"mode {mode}")
            clock.shot(f"wayland_{mode}")
            clock.key("s")
            nodes = wait_for(lambda: self.panel_nodes(clock), TIMEOUT, what="the panel open")
            time.sleep(0.3)
            nodes = self.panel_nodes(clock)
            clock.shot(f"wayland_panel_{mode}")
            frame = nodes[0]["rect"]
            self.assertEqual(frame[2:], (410, min(540, h - 20)), mode)
            texts = [n for n in nodes
                     if n["role"] in ("label", "paragraph", "push button", "check box", "panel",
                                        "text")
                     and n["name"].strip() and contains(frame, n["rect"])]
            names = {n["name"] for n in texts}
            for want in ("SETTINGS & CONTROLS", "General App Settings",
                         "Kelo Timing by Sorvane", "24-Hour Clock Format",
                         "Hide \u2699 Button", f"Mode Settings: {mode.upper()}"):
                self.assertIn(want, names, mode)
            for n in texts:
                self.assertTrue(contains((0, 0, w, h), n["rect"]),
                                f"{n['name']!r} cut in {mode}: {n['rect']}")


def contains(outer, inner):
    ox, oy, ow, oh = outer
    ix, iy, iw, ih = inner
    return ix >= ox and iy >= oy and ix + iw <= ox + ow and iy + ih <= oy + oh


class PanelKeysTest(WaylandTestCase):
    def focused(self, clock, role, name):
        """The shown panel node of that role and name when it holds the focus."""
        frame = accessibility.settings_panel(clock.a11y_app())
        if frame is None:
            return None
        focused = accessibility._pyatspi.STATE_FOCUSED
        for node, _ in accessibility.walk(frame, limit=12):
            try:
                if (accessibility.role(node) == role and accessibility.name(node) == name
                        and node.getState().contains(focused)):
                    return node
            except Exception:
                continue
        return None

    def test_space_on_a_focused_box_ticks_it_then_closes_the_panel(self):
        clock = self.start_clock()
        clock.key("s")
        wait_for(lambda: accessibility.settings_panel(clock.a11y_app()), TIMEOUT,
                 interval=0.1, what="the panel to open")
        for _ in range(30):
            if self.focused(clock, "check box", "24-Hour Clock Format"):
                break
            clock.key("Tab", hold_ms=30)
            time.sleep(0.1)
        wait_for(lambda: self.focused(clock, "check box", "24-Hour Clock Format"), 5.0,
                 interval=0.1, what="the focus on the 24-hour box")
        # Return ticks it and the rebuilt panel keeps the focus on the same box.
        clock.key("Return")
        wait_for(lambda: '"is_24hr": true' in (clock.settings() or ""), TIMEOUT,
                 interval=0.1, what="Return to tick the box")
        wait_for(lambda: self.focused(clock, "check box", "24-Hour Clock Format"), TIMEOUT,
                 interval=0.1, what="the focus on the rebuilt panel's box")
        # Space unticks it, then closes the panel.
        clock.key("space")
        wait_for(lambda: accessibility.settings_panel(clock.a11y_app()) is None, TIMEOUT,
                 interval=0.1, what="Space to close the panel")
        wait_for(lambda: '"is_24hr": false' in (clock.settings() or ""), TIMEOUT,
                 interval=0.1, what="Space to untick the box")


class CloseTest(WaylandTestCase):
    def test_the_compositors_close_writes_the_file_and_ends(self):
        clock = self.start_clock()
        clock.to_mode("timer")
        self.assertEqual(clock.close(), 0, clock.log())
        saved = clock.settings()
        self.assertIsNotNone(saved)
        self.assertEqual(len(saved.split("\n")), 20)
        self.assertIn("timer_duration_seconds", json.loads(saved))
        self.assertEqual(self.session.windows(), [])


class SilentBusTest(WaylandTestCase):
    """A session bus that takes the connection and never answers (a frozen daemon)."""
    BUS = False

    def test_the_window_opens_and_closes_as_without_a_bus(self):
        socket = os.path.join(self.session.private_dir("bus"), "silent")
        bus = self.session.run(
            [sys.executable, os.path.join(HERE, "..", "dbus", "silent_bus.py"), socket],
            stdout=subprocess.PIPE)
        self.addCleanup(lambda: (bus.kill(), bus.wait(), bus.stdout.close()))
        self.assertEqual(bus.stdout.readline().strip(), b"ready")
        workdir = self.session.workdir("clock")
        proc = self.session.run([BINARY], cwd=workdir, log="clock.log", env={
            "QT_QPA_PLATFORM": "wayland", "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + socket})
        self.addCleanup(lambda: (proc.kill(), proc.wait()))
        view = self.session.wait_for_view(proc.pid, TITLE, alive=proc)
        self.assertEqual(content_rect(view)[2:], (850, 500))
        wait_for(lambda: (0xFF, 0xFF, 0xFF) in self.session.grab(content_rect(view)).colours(),
                 TIMEOUT, what="white digits")
        self.session.swaymsg(f"[pid={proc.pid}]", "kill")
        self.assertEqual(proc.wait(timeout=TIMEOUT), 0, self.session.log("clock.log"))
        self.assertTrue(os.path.exists(os.path.join(workdir, CONFIG)))


class KeepAwakeTest(WaylandTestCase):
    IDLE_SECONDS = 3
    # Well past the idle timeout: the idle timer would have fired by then.
    SHOWN_SECONDS = 8

    def idle_watch(self, name):
        """swayidle, touching a file once the seat has been idle for IDLE_SECONDS (over
        KWin's idle protocol, which sway and KWin both offer)."""
        flag = os.path.join(self.session.workdir("idle"), name)
        proc = self.session.run(["swayidle", "-w", "timeout", str(self.IDLE_SECONDS),
                                 f"touch {flag}"], log="swayidle.log")
        self.addCleanup(lambda: (proc.terminate(), proc.wait()))
        return flag, proc

    def inhibitor_held(self, clock):
        """Whether the compositor shows the window's idle inhibitor. sway's tree shows
        it; KWin's scripts do not (None), and there the idle watch alone tells."""
        held = clock.inhibits_idle()
        return True if held is None else held

    def test_the_shown_clock_holds_off_idle_until_it_closes(self):
        # Without the program the seat goes idle: the watch works.
        flag, watch = self.idle_watch("without")
        wait_for(lambda: os.path.exists(flag), TIMEOUT, what="idle without the program")
        watch.terminate()
        watch.wait()

        clock = self.start_clock()
        wait_for(lambda: self.inhibitor_held(clock), TIMEOUT, what="the window's idle inhibitor")
        # Full screen and back keep it.
        for full in (True, False):
            clock.key("f")
            wait_for(lambda: clock.is_fullscreen() == full, TIMEOUT, what=f"F to {full}")
            time.sleep(0.3)
        wait_for(lambda: self.inhibitor_held(clock), TIMEOUT,
                 what="the inhibitor after full screen")
        flag, watch = self.idle_watch("shown")
        time.sleep(self.SHOWN_SECONDS)
        self.assertTrue(self.inhibitor_held(clock))
        self.assertFalse(os.path.exists(flag), "idle while the clock was shown")
        self.assertEqual(clock.close(), 0, clock.log())
        wait_for(lambda: os.path.exists(flag), TIMEOUT, what="idle once the clock closed")



class StandIn:
    """A stand-in keep-awake service on the session's bus (tests/dbus/fake_screensaver),
    its reports read line by line."""

    def __init__(self, session, *services):
        self.proc = session.run([os.environ["KELO_FAKE_DESKTOP"], *services],
                                stdout=subprocess.PIPE, log="stand_in.log")
        self._lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.next("ready")

    def _read(self):
        for line in self.proc.stdout:
            self._lines.put(line.decode().strip())

    def next(self, word):
        """The next report that begins with word."""
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            try:
                line = self._lines.get(timeout=max(0.1, deadline - time.monotonic()))
            except queue.Empty:
                break
            if line.split(" ", 1)[0] == word:
                return line
        raise AssertionError(f"no {word!r} report within {TIMEOUT} s")

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


class SessionManagerKeepAwakeTest(WaylandTestCase):
    """GNOME: Mutter offers no idle inhibitor and the shell owns no screen saver, so
    keep-awake goes to GNOME's session manager, here a stand-in on the session's bus."""

    def test_the_session_manager_holds_it_while_the_clock_is_shown(self):
        stand_in = StandIn(self.session, "session")
        self.addCleanup(stand_in.stop)
        clock = self.start_clock()
        held = stand_in.next("session-inhibit")
        fields = dict(f.split("=", 1) for f in held.split(" ")[2:5])
        self.assertEqual(fields["pid"], str(clock.proc.pid), held)
        self.assertEqual(fields["flags"], "8", held)  # idle
        self.assertIn("app=kelo-timing", held)
        cookie = held.split(" ")[1]
        self.assertEqual(clock.close(), 0, clock.log())
        self.assertEqual(stand_in.next("session-uninhibit").split(" ")[1], cookie)

if __name__ == "__main__":
    unittest.main()
