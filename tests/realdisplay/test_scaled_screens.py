"""The digit row on scaled screens (Qt's scale factor, or the desktop's Xft.dpi
as GNOME and KDE set it at 200 %): one row, centred, live, pulsing, and the unscaled
row's size times the factor; a narrow window keeps it whole.

The window's pixels are read in device pixels: at factor 2 the 850x500 window is
1700x1000 of them. The row is read from the upper part of the window, above the status
line; nothing else there is as bright as the digits.

With KELO_SCREENSHOTS set to a folder, each scale keeps a picture of every mode and of
the settings panel there.
"""
import datetime
import json
import os
import time
import unittest

import accessibility
from clock_window import ClockWindow
from digit_ink import glyph_peaks, ink_box, ink_row_runs
from real_desktop import RealDesktop

MODES = ["CLOCK", "TIMER", "STOPWATCH", "ALARM", "POMODORO", "INTERVAL"]
# One desktop for every scale (the accessibility bus is one per process); the scale is
# each program's own.
DESKTOP = None


def setUpModule():
    global DESKTOP
    DESKTOP = RealDesktop(screens=((2560, 1600),), accessibility=True).start()
    try:
        accessibility.use(DESKTOP)
    except BaseException:
        DESKTOP.close()
        raise


def tearDownModule():
    DESKTOP.close()


class ScaledScreen:
    """The cases, run at FACTOR: QT_SCALE_FACTOR = SCALE, or the desktop's Xft.dpi set
    to XFT_DPI. Each case starts its own program."""
    FACTOR = 1
    SCALE = 1
    XFT_DPI = None

    def setUp(self):
        self.desktop = DESKTOP

    def start(self, env=None):
        self.desktop.set_xft_dpi(self.XFT_DPI)  # read by the program as it starts
        clock = ClockWindow(self.desktop, env=dict({"QT_SCALE_FACTOR": str(self.SCALE)},
                                                   **(env or {})))
        self.addCleanup(clock.kill)
        clock.start()
        return clock

    @staticmethod
    def band(clock):
        _, _, w, h = clock.client_rect()
        return (0, 0, w, int(h * 0.6))

    def the_row(self, clock, what):
        """Waits for one centred row of digits in the window's upper part; returns its
        ink box and the pixels it was read from."""
        _, _, w, _ = clock.client_rect()
        found = {}

        def one_centred_row():
            px = clock.grab(self.band(clock))
            box = ink_box(px)
            found.update(px=px, box=box, rows=ink_row_runs(px))
            return (box is not None and len(found["rows"]) == 1 and
                    abs((box[0] + box[2]) / 2 - (w - 1) / 2) <= 2 + 2 * self.FACTOR)

        try:
            clock.wait_until(one_centred_row, what, timeout=10)
        except TimeoutError:
            self.fail(f"{what}: ink {found.get('box')} in rows {found.get('rows')} "
                      f"of a window {w} wide")
        return found["box"], found["px"]

    def assert_live(self, clock, what):
        """The centred row changes within a few seconds, and stays one centred row."""
        box, first = self.the_row(clock, what)
        changed = {}

        def moved_on():
            box_now, px = self.the_row(clock, what)
            changed["box"] = box_now
            return px._data != first._data

        try:
            clock.wait_until(moved_on, what + " to change", timeout=5)
        except TimeoutError:
            self.fail(f"{what}: the row shows the same pixels for 5 s")

    def keep(self, clock, name):
        folder = os.environ.get("KELO_SCREENSHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            clock.screenshot(os.path.join(folder, f"scale_{self.NAME}_{name}.png"))

    def unscaled(self):
        """A program at scale 1 on the same desktop, for the sizes to compare with."""
        self.desktop.set_xft_dpi(None)
        clock = ClockWindow(self.desktop, env={"QT_SCALE_FACTOR": "1"})
        self.addCleanup(clock.kill)
        clock.start()
        return clock

    # -- the cases -------------------------------------------------------------------
    def test_the_clock_is_one_centred_live_row(self):
        clock = self.start()
        _, _, w, h = clock.client_rect()
        # Qt rounds the scaled size either way.
        self.assertLessEqual(abs(w - 850 * self.FACTOR), 1, w)
        self.assertLessEqual(abs(h - 500 * self.FACTOR), 1, h)
        self.assert_live(clock, "the clock's row")

    def test_the_row_is_the_unscaled_size_times_the_factor(self):
        sizes = []
        for start in (self.unscaled, self.start):
            clock = start()
            clock.step_modes("Right", 2, "STOPWATCH")
            box, _ = self.the_row(clock, "the stopwatch at rest")
            sizes.append((box[2] - box[0] + 1, box[3] - box[1] + 1))
            clock.kill()
        (w1, h1), (w, h) = sizes
        for name, one, scaled in (("width", w1, w), ("height", h1, h)):
            self.assertAlmostEqual(scaled / one, self.FACTOR, delta=0.05 * self.FACTOR,
                                   msg=f"{name}: {scaled} px against {one} px unscaled")

    def test_the_stopwatch_runs_and_pulses_in_the_centred_row(self):
        clock = self.start()
        clock.step_modes("Right", 2, "STOPWATCH")
        box, _ = self.the_row(clock, "the stopwatch at rest")
        on_digits = ((box[0] + box[2]) // 2, (box[1] + box[3]) // 2)
        clock.click(*on_digits)
        self.assert_live(clock, "the running stopwatch")
        clock.click(*on_digits)
        time.sleep(0.3)
        seen = []
        for _ in range(8):
            box, px = self.the_row(clock, "the paused stopwatch")
            peaks = glyph_peaks(px)
            self.assertGreaterEqual(len(peaks), 8, "the stopwatch's glyphs")
            self.assertEqual(len(set(peaks)), 1, f"one colour in one capture: {peaks}")
            seen.append(peaks[0])
            time.sleep(0.13)
        self.assertGreaterEqual(len(set(seen)), 3, f"the pulse moves: {seen}")
        self.assertTrue(all(0xC8 <= v <= 0xFF for v in seen), seen)

    def test_a_narrow_window_keeps_the_row_whole(self):
        clock = self.start()
        w, h = round(420 * self.FACTOR), round(300 * self.FACTOR)
        clock.window.configure(width=w, height=h)
        clock.x.flush()
        clock.wait_until(lambda: clock.client_rect()[2:] == (w, h), f"the window at {w}x{h}")
        clock.settle(0.5)
        box, _ = self.the_row(clock, f"the clock at {w}x{h}")
        self.keep(clock, "narrow")
        margins = (box[0], w - 1 - box[2])
        self.assertGreaterEqual(min(margins), 2 * self.FACTOR, f"ink {box} of {w}")

    def test_every_mode_and_the_panel(self):
        clock = self.start()
        for i, mode in enumerate(MODES):
            if i:
                clock.key("Right")
                clock.wait_until(lambda: (clock.status_text() or "").startswith(mode), mode)
            self.the_row(clock, mode)
            self.keep(clock, mode.lower())
        clock.key("s")
        clock.settle(0.6)
        self.keep(clock, "panel")


    def test_each_tab_stop_shows_the_amber_ring(self):
        """Tab from the window to the time, the gear and Stop Alarm (the alarm rings):
        each shows a ring of the panel's amber around it, and a different one."""
        now = datetime.datetime.utcnow()
        if now.second > 45:
            time.sleep(61 - now.second)
            now = datetime.datetime.utcnow()
        config = json.dumps({"alarm_hour": now.hour, "alarm_minute": now.minute,
                             "alarm_active": True, "alarm_configured": True})
        self.desktop.set_xft_dpi(self.XFT_DPI)
        clock = ClockWindow(self.desktop, config=config,
                            env={"QT_SCALE_FACTOR": str(self.SCALE)})
        self.addCleanup(clock.kill)
        clock.start()
        clock.wait_until(lambda: "Stop Alarm" in [accessibility.name(n) for n, _ in
                                                  accessibility.walk(clock.a11y_app())],
                         "the alarm ringing, its button shown")
        clock.settle(0.5)

        def amber_box():
            px = clock.grab()
            xs, ys = [], []
            data, i = px._data, px._data.find(b"\x00\xb0\xff")
            while i >= 0:
                if i % 4 == 0:
                    xs.append(i // 4 % px.width)
                    ys.append(i // 4 // px.width)
                i = data.find(b"\x00\xb0\xff", i + 1)
            return (len(xs), (min(xs), min(ys), max(xs), max(ys)) if xs else None)

        boxes = []
        for stop in range(3):
            clock.key("Tab")
            clock.settle(0.3)
            count, box = clock.wait_until(lambda: (lambda r: r if r[0] > 0 else None)(
                amber_box()), f"a ring on Tab stop {stop}")
            self.keep(clock, f"focus_{stop}")
            # A ring at least 2 device pixels thick all round something 20 px across.
            self.assertGreaterEqual(count, 2 * 4 * 20 * self.FACTOR, (stop, box))
            boxes.append(box)
        self.assertEqual(len(set(boxes)), 3, boxes)


class ScaleOneTest(ScaledScreen, unittest.TestCase):
    NAME = "1"


class ScaleOneAndAQuarterTest(ScaledScreen, unittest.TestCase):
    NAME = "1.25"
    SCALE = FACTOR = 1.25


class ScaleOneAndAHalfTest(ScaledScreen, unittest.TestCase):
    NAME = "1.5"
    SCALE = FACTOR = 1.5


class ScaleTwoTest(ScaledScreen, unittest.TestCase):
    NAME = "2"
    SCALE = FACTOR = 2


class XftDpi192Test(ScaledScreen, unittest.TestCase):
    NAME = "xft192"
    XFT_DPI = 192
    FACTOR = 2


class TooLargeForTheScreenTest(unittest.TestCase):
    """Xft.dpi 192 and QT_SCALE_FACTOR 2 together: 850x500 is 3400x2000 device pixels,
    more than the 2560x1600 screen; the window opens at the largest size that fits."""

    def test_the_first_window_fits_the_screen(self):
        DESKTOP.set_xft_dpi(192)
        clock = ClockWindow(DESKTOP, env={"QT_SCALE_FACTOR": "2"})
        self.addCleanup(clock.kill)
        clock.start()
        clock.settle(0.5)
        _, _, w, h = clock.client_rect()
        self.assertLessEqual(w, 2560, (w, h))
        self.assertLessEqual(h, 1600, (w, h))
        # The largest that fits: the whole width, the height less at most a title bar.
        self.assertGreaterEqual(w, 2500, (w, h))
        self.assertGreaterEqual(h, 1400, (w, h))
        self.assertIsNotNone(accessibility.row_text(clock.a11y_app()), "the row is shown")


if __name__ == "__main__":
    unittest.main()
