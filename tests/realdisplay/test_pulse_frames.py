"""The pause pulse on a real X server: in every capture all digits show one colour, the
colour moves, the settings panel over the digits is never drawn on, and digits uncovered
by another window come back in the current colour.

A capture is one GetImage, which the server answers at one instant. Each glyph's
brightest pixel is a pixel it covers fully, so it is exactly the digits' colour.
"""
import time
import unittest

from Xlib import X

from clock_window import ClockWindow
from desktop_case import DesktopTestCase
from digit_ink import glyph_ends, glyph_peaks
from real_desktop import wait_for

CAPTURES = 8


class PulseFramesTest(DesktopTestCase):
    """Each case starts its own program."""

    def setUp(self):
        self.clock = ClockWindow(self.desktop)
        self.addCleanup(self.clock.kill)
        self.clock.start()
        _, _, self.width, self.height = self.clock.client_rect()

    def destroy(self, window):
        window.destroy()
        self.clock.x.sync()

    def on_digits(self):
        return self.width // 2, int(self.height * 0.35)

    def pause_a_stopwatch(self):
        """A stopwatch paused with time on it: the pulse runs."""
        self.clock.step_modes("Right", 2, "STOPWATCH")
        self.clock.click(*self.on_digits())
        time.sleep(0.7)
        self.clock.click(*self.on_digits())
        time.sleep(0.5)

    def row_band(self):
        """The window's upper half: the digit row, above the status line."""
        return (0, 0, self.width, int(self.height * 0.5))

    def capture_peaks(self, skip=None, count=CAPTURES, spacing=0.13):
        """Per capture, the glyphs' peaks; every capture must show one colour."""
        seen = []
        for _ in range(count):
            peaks = glyph_peaks(self.clock.grab(self.row_band()), skip)
            self.assertGreaterEqual(len(peaks), 4, "the digit row's glyphs")
            self.assertEqual(len(set(peaks)), 1, f"one colour in one capture: {peaks}")
            seen.append(peaks[0])
            time.sleep(spacing)
        return seen

    def test_every_glyph_in_one_colour_as_the_pulse_moves(self):
        self.pause_a_stopwatch()
        seen = self.capture_peaks()
        self.assertGreaterEqual(len(set(seen)), 3, f"the pulse moves: {seen}")
        self.assertTrue(all(0xC8 <= v <= 0xFF for v in seen), seen)

    def test_the_panel_over_the_pulse_is_never_drawn_on(self):
        self.pause_a_stopwatch()
        self.clock.key("s")
        time.sleep(0.6)
        # The panel: 410 wide, centred, 10 px from the top.
        px0 = (self.width - 410) // 2
        panel = (px0, 10, 410, min(540, self.height - 20))
        first = self.clock.grab(panel)
        frames = []
        for _ in range(CAPTURES):
            time.sleep(0.13)
            self.assertEqual(self.clock.grab(panel)._data, first._data,
                             "the panel's pixels while the digits pulse beside it")
            frames.append(glyph_peaks(self.clock.grab(self.row_band()), (px0, px0 + 410)))
        beside = [f for f in frames if f]
        if beside:  # digits left and right of the panel keep pulsing, all in one colour
            self.assertTrue(all(len(set(f)) == 1 for f in beside), beside)
        self.clock.key("s")
        time.sleep(0.6)
        seen = self.capture_peaks()
        self.assertGreaterEqual(len(set(seen)), 2, f"the pulse moves again: {seen}")

    def test_digits_uncovered_by_another_window_are_current(self):
        self.pause_a_stopwatch()
        cx, cy, _, _ = self.clock.client_rect()
        screen = self.clock.x.screen()
        cover = screen.root.create_window(
            cx, cy, self.width // 2, int(self.height * 0.5), 0, screen.root_depth,
            X.InputOutput, X.CopyFromParent, background_pixel=screen.black_pixel,
            override_redirect=True)
        self.addCleanup(self.destroy, cover)
        for _ in range(3):
            cover.map()
            self.clock.x.sync()
            time.sleep(0.4)  # the pulse moves on under the cover
            cover.unmap()
            self.clock.x.sync()
            wait_for(lambda: len(glyph_peaks(self.clock.grab(self.row_band()))) >= 4, 5,
                     what="the digits shown again")
            self.capture_peaks(count=3, spacing=0.1)

    def test_a_running_timer_uncovered_shows_its_current_digits(self):
        # What the server gets back on an expose is Qt's backing store: it
        # must hold the digits shown last. A timer, since the row's accessible name,
        # the witness of what it shows, follows every change of it there (a running
        # stopwatch is renamed once a second at most).
        self.clock.step_modes("Right", 1, "TIMER")
        self.clock.click(*self.on_digits())  # running
        self.clock.wait_for_text(lambda t: t < "00:04:59", "the timer running")
        cx, cy, _, _ = self.clock.client_rect()
        screen = self.clock.x.screen()
        band = self.row_band()
        cover = screen.root.create_window(
            cx, cy, self.width, band[3], 0, screen.root_depth, X.InputOutput,
            X.CopyFromParent, background_pixel=screen.black_pixel, override_redirect=True)
        self.addCleanup(self.destroy, cover)
        compared = 0
        for _ in range(40):  # a loaded machine finds fewer pairs within one second
            # The text read before one capture and after the other: the same, so both
            # captures show it.
            before_text, before = self.clock.shown_text(), self.clock.grab(band)
            self.assertEqual(len(glyph_ends(before)), 8, "the timer's glyphs")
            cover.map()
            self.clock.x.sync()
            time.sleep(0.3)
            cover.unmap()
            self.clock.x.sync()
            after = wait_for(lambda: (lambda p: p if len(glyph_ends(p)) == 8 else None)(
                self.clock.grab(band)), 5, what="the digits shown again")
            after_text = self.clock.shown_text()
            if before_text != after_text:
                continue
            differing = sum(after.pixel(x, y) != before.pixel(x, y)
                            for y in range(before.height) for x in range(before.width))
            self.assertEqual(differing, 0, f"pixels of {after_text} that differ once the cover went")
            compared += 1
            if compared == 3:
                break
        self.assertEqual(compared, 3, "captures within one second")



if __name__ == "__main__":
    unittest.main()
