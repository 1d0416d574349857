"""The window's layout on a real desktop, read from its pixels: the digit row stays
whole inside the window, a window too low for everything leaves things out rather than
drawing them over the digits, and the mode bar's resting line is one crisp row."""
import os
import unittest

from Xlib import Xatom

from clock_window import ClockWindow
from desktop_case import DesktopTestCase

DISPLAY_BG = (0x12, 0x11, 0x10)
BAR_BG = (0x16, 0x14, 0x13)
BAR_LINE = (0x33, 0x2F, 0x2D)
STATUS_COLOUR = (0x88, 0x88, 0x88)  # the status line's solid strokes, never a digit's
BAR_HEIGHT = 48
STATUS_GAP = 40
H_SPACING = 8  # the default digit spacing


def keep_screenshot(clock, name):
    """With KELO_SCREENSHOTS set to a folder, the picture is kept there to look at."""
    folder = os.environ.get("KELO_SCREENSHOTS")
    if folder:
        os.makedirs(folder, exist_ok=True)
        clock.screenshot(os.path.join(folder, name + ".png"))


def is_digit_ink(p):
    # Only the white digits (and the gear and the bar's dot, kept out of the scan) are
    # this bright.
    return min(p) >= 0xE0


def scan_limits(w, h):
    """Columns and rows that hold only the digit row and the status line: left of the
    gear button (its right edge at 97 % of the width, 40 px wide) or above it (bottom
    edge at 92 % of the height), and above the bar when there is one."""
    gear_left = int(w * 0.97) - 40 - 2
    gear_top = int(h * 0.92) - 40 - 2
    return gear_left, gear_top


def ink_box(px, columns, rows):
    """(left, top, right, bottom) of the digits' bright pixels, or None."""
    box = None
    for y in rows:
        for x in columns:
            if is_digit_ink(px.pixel(x, y)):
                if box is None:
                    box = [x, y, x, y]
                else:
                    box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
    return tuple(box) if box else None


class LayoutTest(DesktopTestCase):
    def start(self, config=None):
        clock = ClockWindow(self.desktop, config=config)
        self.addCleanup(self.end, clock)
        clock.start()
        clock.wait_for_text(lambda t: len(t) > 0, "the first digits")
        return clock

    def end(self, clock):
        window = clock.window
        clock.kill()
        if window is None:
            return
        # The next case's window must not meet this one on screen or in the list.
        clients = clock.atom("_NET_CLIENT_LIST")

        def gone():
            prop = clock.root.get_full_property(clients, Xatom.WINDOW)
            return window.id not in (prop.value if prop else [])
        clock.wait_until(gone, "the window to be gone")

    def resize(self, clock, w, h):
        clock.window.configure(width=w, height=h)
        clock.x.flush()
        clock.wait_until(lambda: clock.client_rect()[2:] == (w, h), f"the window at {w}x{h}")
        clock.settle(0.5)

    def assert_row_whole(self, clock, what):
        _, _, w, h = clock.client_rect()
        px = clock.grab()
        keep_screenshot(clock, what.replace(" ", "_"))
        _, below_gear = scan_limits(w, h)
        rows = range(0, below_gear)
        box = ink_box(px, range(w), rows)
        self.assertIsNotNone(box, what + ": no digits drawn")
        left, _, right, _ = box
        # Nothing of the row on the window's edge columns: it is not cut there.
        for x in (0, w - 1):
            edge = [px.pixel(x, y) for y in rows]
            self.assertTrue(all(p == DISPLAY_BG for p in edge),
                            f"{what}: the row reaches column {x} (ink {left}..{right} of {w})")
        # The whole row, its outer spacing included, is inside and centred: a row cut
        # off by an edge may still end in a glyph's own blank side.
        margins = (left, w - 1 - right)
        self.assertGreaterEqual(min(margins), H_SPACING, f"{what}: ink {left}..{right} of {w}")
        self.assertLessEqual(abs(margins[0] - margins[1]), 4,
                             f"{what}: ink {left}..{right} of {w} is not centred")

    def test_create_pomodoro_is_whole_at_the_starting_size(self):
        clock = self.start({"pomodoro_configured": False, "pomodoro_phases": []})
        for _ in range(4):
            clock.key("Right")
        clock.wait_for_text(lambda t: t == "CREATE POMODORO", "the pomodoro's prompt")
        clock.wait_until(lambda: clock.status_text() == "POMODORO: UNCONFIGURED",
                         "the pomodoro's status")
        clock.settle(0.3)
        self.assertEqual(clock.client_rect()[2:], (850, 500))
        self.assert_row_whole(clock, "CREATE POMODORO at 850x500")

    def test_twelve_hour_clock_is_whole_in_a_narrow_window(self):
        clock = self.start({"is_24hr": False})
        self.resize(clock, 400, 500)
        clock.wait_for_text(lambda t: t.endswith(("AM", "PM")), "the 12-hour clock")
        self.assert_row_whole(clock, "the 12-hour clock at 400x500")

    def test_a_low_window_leaves_out_what_has_no_room(self):
        clock = self.start()
        for w, h in ((850, 120), (850, 30)):
            with self.subTest(size=f"{w}x{h}"):
                self.resize(clock, w, h)
                px = clock.grab()
                keep_screenshot(clock, f"low_{w}x{h}")
                gear_left, _ = scan_limits(w, h)
                columns = range(0, gear_left)
                box = ink_box(px, columns, range(h))
                self.assertIsNotNone(box, "no digits drawn")
                _, top, _, bottom = box
                self.assertGreater(top, 0, "the digits are cut at the top")
                self.assertLess(bottom, h - 1, "the digits are cut at the bottom")
                # The status line, when drawn at all, keeps its 40 px from the digits.
                near = range(max(0, top - STATUS_GAP), min(h, bottom + STATUS_GAP + 1))
                crowded = [(x, y) for y in near for x in columns
                           if px.pixel(x, y) == STATUS_COLOUR]
                self.assertEqual(crowded[:5], [],
                                 f"status-line pixels within 40 px of the digits {top}..{bottom}")
                # The bar is whole at the window's bottom or not there at all.
                bar_rows = [y for y in range(h) if px.pixel(2, y) == BAR_BG]
                self.assertIn(bar_rows, ([], list(range(h - BAR_HEIGHT, h))))

    def test_the_bar_resting_line_is_one_crisp_row(self):
        clock = self.start()
        _, _, w, h = clock.client_rect()
        clock.move(w // 2, h // 3)  # away from the bar: it shows its resting look
        clock.settle(0.3)
        bar = clock.grab((0, h - BAR_HEIGHT, w, BAR_HEIGHT))
        keep_screenshot(clock, "resting_line")
        self.assertEqual(clock.grab((2, h - BAR_HEIGHT - 1, 1, 1)).pixel(0, 0), DISPLAY_BG)
        self.assertTrue(all(bar.pixel(2, y) == BAR_BG for y in range(BAR_HEIGHT)))
        # The line runs over the stops' span, 215 to 635 at 850 px; the dot rests on the
        # clock's stop at its left end.
        columns = range(215 + 12, 635)
        self.assertEqual({bar.pixel(x, 24) for x in columns}, {BAR_LINE})
        for y in (23, 25):
            self.assertEqual({bar.pixel(x, y) for x in columns}, {BAR_BG}, f"row {y}")


if __name__ == "__main__":
    unittest.main()
