"""Double clicks on a real display: every press 0.2 s or more after the last accepted one
acts, the second press of a double click included; closer presses act once.

One desktop for the whole file; each case starts its own program on the stopwatch,
running. Whether the stopwatch runs is read from the digits' pixels:
running it is pure white, paused it breathes between #c8c8c8 and #fefefe and never
reaches white.
"""
import time
import unittest

import accessibility
from clock_window import ClockWindow
from desktop_case import DesktopTestCase
from real_desktop import wait_for
from Xlib import X
from Xlib.ext import xtest

HOLDS_MS = (10, 60, 120)
GAPS = (0.1, 0.25, 0.3, 0.35, 0.5)
DEBOUNCE = 0.2
# Longer than Qt's double-click interval, so a press after it is a plain one.
APART = 0.6


def press_twice(clock, first, second, gap, hold_ms=90):
    """Two clicks at two points of the window's inside, their presses gap seconds apart,
    timed by the X server."""
    cx, cy, _, _ = clock.client_rect()
    steps = ((X.MotionNotify, 0, 0, first), (X.ButtonPress, 1, 20, None),
             (X.ButtonRelease, 1, hold_ms, None), (X.MotionNotify, 0, 0, second),
             (X.ButtonPress, 1, max(0, gap * 1000 - hold_ms), None),
             (X.ButtonRelease, 1, hold_ms, None))
    for kind, detail, delay, point in steps:
        where = {"root": clock.root, "x": cx + point[0], "y": cy + point[1]} if point else {}
        xtest.fake_input(clock.x, kind, detail, time=int(delay), **where)
    clock.x.sync()
    time.sleep(0.02 + gap + hold_ms / 1000)


class DoubleClickTest(DesktopTestCase):
    def setUp(self):
        self.clock = ClockWindow(self.desktop)
        self.addCleanup(self.clock.kill)
        self.clock.start()
        self.clock.step_modes("Right", 2, "STOPWATCH")
        _, _, self.width, self.height = self.clock.client_rect()
        # Once started, the stopwatch has time on it, so it pulses whenever paused.
        self.clock.click(*self.digits())
        self._last_input = time.monotonic()
        self._state = self.state()
        self.assertEqual(self._state, "running", "the stopwatch started")

    def digits(self):
        """A point on the digit row."""
        return self.width // 2, int(self.height * 0.35)

    def _digits_white(self):
        cx, cy, w, h = self.clock.client_rect()
        # The upper part of the display: the digit row, not the gear or the bar's dot.
        data = self.clock.root.get_image(cx, cy, w, int(h * 0.6), X.ZPixmap, 0xFFFFFFFF).data
        return any(data[i] == 255 and data[i + 1] == 255 and data[i + 2] == 255
                   for i in range(0, len(data), 4))

    def state(self):
        """"running" or "paused", once four looks in a row agree."""
        self.clock.settle(0.2)
        looks = []

        def settled():
            looks.append(self._digits_white())
            return len(looks) >= 4 and len(set(looks[-4:])) == 1
        wait_for(settled, 30, interval=0.05, what="the digits to settle")
        return "running" if looks[-1] else "paused"

    def fresh_start(self):
        """Waits until a press would not be the second of a double click."""
        time.sleep(max(0.0, self._last_input + APART - time.monotonic()))

    def presses_toggle(self, toggles, press):
        """Runs press() from the state the last press left, and checks that the
        stopwatch was toggled that many times."""
        before = self._state
        self.fresh_start()
        press()
        self._last_input = time.monotonic()
        self._state = self.state()
        flipped = {"running": "paused", "paused": "running"}
        self.assertEqual(self._state, before if toggles % 2 == 0 else flipped[before])

    def test_presses_on_the_digits_act_unless_within_the_debounce(self):
        for hold in HOLDS_MS:
            for gap in GAPS:
                with self.subTest(hold_ms=hold, gap=gap):
                    self.presses_toggle(1 if gap < DEBOUNCE else 2, lambda: self.clock.clicks(
                        *self.digits(), gaps=(gap,), hold_ms=hold))

    def test_a_press_right_after_a_panel_closing_press_acts(self):
        # The closing press is not counted for the debounce: the next one acts at once.
        for gap in (0.1, 0.3):
            with self.subTest(gap=gap):
                self.clock.key("s")
                wait_for(lambda: accessibility.find(
                    self.clock.a11y_app(), lambda n: accessibility.name(n) ==
                    "SETTINGS & CONTROLS" and accessibility.showing(n)), 30,
                    interval=0.1, what="the settings panel")
                # Left of the panel, on the display area.
                self.presses_toggle(1, lambda: self.clock.clicks(
                    self.width // 10, int(self.height * 0.35), gaps=(gap,)))

    def test_second_presses_on_the_mode_bar_act(self):
        # Stops 84 px apart from 215; the dot rests on the stopwatch's (383). The first
        # press is nearer the alarm's stop (467), the second, 3 px on, the pomodoro's
        # (551); the dot only glides up to 467, so neither press grabs it.
        start = (self.width - 420) / 2
        alarm, pomodoro = start + 3 * 84, start + 4 * 84
        middle = (alarm + pomodoro) / 2
        bar_y = self.height - 24
        for gap in (0.1, 0.3):
            with self.subTest(gap=gap):
                self.fresh_start()
                press_twice(self.clock, (int(middle - 2), bar_y), (int(middle + 1), bar_y), gap)
                try:
                    wait_for(lambda: self.clock.status_text().startswith("POMODORO"), 5,
                             what="the pomodoro")
                except TimeoutError:
                    self.fail("the status line reads %r" % self.clock.status_text())
                self.clock.step_modes("Left", 2, "STOPWATCH")
                self._last_input = time.monotonic()


if __name__ == "__main__":
    unittest.main()
