"""Full screen under a window manager: F, Escape and the panel's "Fullscreen (F)" button
give openbox's full screen on the monitor that holds the window, and leaving it brings
back the exact client rectangle, however many round trips are made. On a bare X server,
with no window manager to do it, the program covers the monitor itself.

Every state is checked after it has settled, so a full screen that the program undoes a
few milliseconds after the window manager made it does not pass for one; after each
return every pixel of the window is as it was before, the ticking digits aside.
"""
import os
import tempfile
import unittest

from Xlib import X
from Xlib.protocol import event as xevent

import accessibility
from clock_window import ClockWindow
from digit_ink import ink_box, ink_mask
from real_desktop import RealDesktop

# Long enough for the program's delayed geometry and title-bar steps to have run.
SETTLE = 0.3
WAIT = 15.0
PRESSES = 20


def state(clock):
    return {"fullscreen": clock.is_fullscreen(), "client": clock.client_rect(),
            "frame": clock.frame_extents()}


def digit_box(clock, shot):
    """The digits' ink box in the window, from the row's band (the upper three fifths,
    above the status line and the bar's white dot), or None."""
    band = clock.grab((0, 0, shot.width, shot.height * 3 // 5))
    return ink_box(band)


def undrawn_rows(clock, before):
    """The rows of the window whose pixels differ from the shot before, the digits' box
    (they tick) left out: what the window failed to draw again. None when the size
    differs."""
    now = clock.grab()
    if (now.width, now.height) != (before.width, before.height):
        return None
    boxes = [b for b in (digit_box(clock, before), digit_box(clock, now)) if b]
    # A few pixels round the ink for the glyphs' soft edges.
    x0 = min((b[0] for b in boxes), default=0) - 4
    x1 = max((b[2] for b in boxes), default=-1) + 5
    y0 = min((b[1] for b in boxes), default=0) - 4
    y1 = max((b[3] for b in boxes), default=-1) + 5
    row = now.width * 4
    rows = []
    for y in range(now.height):
        a, b = before._data[y * row:(y + 1) * row], now._data[y * row:(y + 1) * row]
        if y0 <= y < y1:
            left, right = max(0, x0) * 4, min(now.width, x1) * 4
            a, b = a[:left] + a[right:], b[:left] + b[right:]
        if a[0::4] != b[0::4] or a[1::4] != b[1::4] or a[2::4] != b[2::4]:
            rows.append(y)
    return rows


def settled_shot(clock):
    """The window's pixels once the program has drawn it (its digits are on the screen:
    under load a window may be mapped a while before its first picture reaches the
    server) and a compositing manager's opening effect is over: two shots a moment
    apart alike, the digits aside."""
    shot = [clock.wait_until(lambda: (lambda g: g if 1 in ink_mask(g) else None)(clock.grab()),
                             "the digits drawn", timeout=WAIT)]

    def alike():
        clock.settle(0.2)
        now, shot[0] = shot[0], clock.grab()
        return undrawn_rows(clock, now) == []

    clock.wait_until(alike, "the window's pixels to settle", timeout=WAIT)
    return shot[0]


class FullscreenTest(unittest.TestCase):
    # Which manager the desktop runs (a name of real_desktop.WINDOW_MANAGERS).
    WINDOW_MANAGER = "openbox"

    def expect(self, clock, want, what):
        """Waits for the state want, lets it settle and checks it is still there."""
        try:
            clock.wait_until(lambda: state(clock) == want, what, timeout=WAIT)
        except TimeoutError:
            pass
        clock.settle(SETTLE)
        self.assertEqual(state(clock), want, what)

    def round_trips(self, clock, monitor, enter, leave, count, pixels=True):
        """pixels: also every pixel drawn as before after each return (not where the
        pointer on a control changes how it looks)."""
        windowed = state(clock)
        self.assertFalse(windowed["fullscreen"])
        drawn = settled_shot(clock)
        full = {"fullscreen": True, "client": monitor, "frame": (0, 0, 0, 0)}
        for i in range(count):
            enter()
            self.expect(clock, full, "full screen on %s, round trip %d" % (monitor, i + 1))
            leave()
            self.expect(clock, windowed, "the earlier window, round trip %d" % (i + 1))
            if not pixels:
                continue
            # Every pixel drawn again as before, the ticking digits aside.
            try:
                clock.wait_until(lambda: undrawn_rows(clock, drawn) == [],
                                 "the window drawn again", timeout=WAIT)
            except TimeoutError:
                pass
            rows = undrawn_rows(clock, drawn)
            if rows != []:
                # Both pictures kept to look at.
                folder = tempfile.mkdtemp(prefix="kelo-undrawn-")
                drawn.save_png(os.path.join(folder, "before.png"))
                clock.grab().save_png(os.path.join(folder, "after.png"))
                self.fail("rows unlike before, round trip %d: %s; %s" % (
                    i + 1, rows and (rows[0], rows[-1], len(rows)), folder))

    def key_round_trips(self, screens, leave_key, count, place=None, xft_dpi=None):
        with RealDesktop(screens=screens, window_manager=self.WINDOW_MANAGER) as desktop:
            if xft_dpi:
                desktop.set_xft_dpi(xft_dpi)
            clock = ClockWindow(desktop).start()
            try:
                monitor = desktop.monitors()[0]
                if place:
                    monitor = place(desktop, clock)
                self.round_trips(clock, monitor, lambda: clock.key("f"),
                                 lambda: clock.key(leave_key), count)
            finally:
                clock.kill()

    def test_f_presses_alternate_between_exact_full_screen_and_the_earlier_window(self):
        self.key_round_trips([(1280, 800)], "f", PRESSES // 2)

    def test_f_presses_on_the_right_hand_monitor_of_two(self):
        def to_the_right(desktop, clock):
            right = desktop.monitors()[1]
            x, y, w, h = clock.client_rect()
            # A pager's request, the position the client area's (static gravity).
            ev = xevent.ClientMessage(
                window=clock.window, client_type=clock.atom("_NET_MOVERESIZE_WINDOW"),
                data=(32, [10 | 1 << 8 | 1 << 9 | 2 << 12, right[0] + x, y, 0, 0]))
            clock.root.send_event(
                ev, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
            clock.wait_until(lambda: clock.client_rect() == (right[0] + x, y, w, h),
                             "openbox to move the window to the right-hand monitor")
            clock.settle()
            return right

        self.key_round_trips([(1280, 800), (1280, 800)], "f", PRESSES // 2, to_the_right)

    def test_escape_leaves_full_screen_for_the_earlier_window(self):
        self.key_round_trips([(1280, 800)], "Escape", 3)

    def test_f_presses_at_xft_dpi_192_give_back_the_exact_place(self):
        # Scaled by 2, Qt's pixels cannot hold an odd place of the server's.
        self.key_round_trips([(2560, 1600)], "f", 3, xft_dpi=192)

    def test_the_panel_button_enters_and_leaves_with_the_panel_open(self):
        with RealDesktop(accessibility=True, window_manager=self.WINDOW_MANAGER) as desktop:
            pyatspi = accessibility.use(desktop)
            clock = ClockWindow(desktop).start()
            try:
                clock.key("s")

                def button():
                    return clock.wait_until(lambda: accessibility.find(
                        clock.a11y_app(), lambda n: accessibility.role(n) == "push button"
                        and accessibility.name(n) == "Fullscreen (F)"
                        and accessibility.showing(n)), "the panel's full-screen button")

                def press():
                    bx, by, bw, bh = button().queryComponent().getExtents(
                        pyatspi.DESKTOP_COORDS)
                    cx, cy, _, _ = clock.client_rect()
                    clock.click(bx + bw // 2 - cx, by + bh // 2 - cy)

                self.round_trips(clock, desktop.monitors()[0], press, press, 3, pixels=False)
                self.assertTrue(accessibility.showing(button()), "the panel stays open")
            finally:
                clock.kill()


class BareServerFullscreenTest(unittest.TestCase):
    def test_f_covers_the_monitor_and_restores_and_a_resize_keeps_the_row_whole(self):
        with RealDesktop(window_manager=False) as desktop:
            clock = ClockWindow(desktop)
            self.addCleanup(clock.kill)
            clock.start()
            # No manager gives the focus: the pointer over the window does.
            clock.move(20, 20)
            windowed = clock.client_rect()
            monitor = desktop.monitors()[0]
            for i in range(3):
                clock.key("f")
                clock.wait_until(lambda: clock.client_rect() == monitor,
                                 "the window over the monitor, round trip %d" % (i + 1))
                clock.settle(SETTLE)
                self.assertEqual(clock.client_rect(), monitor)
                clock.move(20, 20)
                clock.key("f")
                clock.wait_until(lambda: clock.client_rect() == windowed,
                                 "the earlier window, round trip %d" % (i + 1))
                clock.settle(SETTLE)
                self.assertEqual(clock.client_rect(), windowed)
            # Sizing goes on after full screen: the row fits a smaller window.
            w, h = 420, 300
            clock.window.configure(width=w, height=h)
            clock.x.sync()
            clock.wait_until(lambda: clock.client_rect()[2:] == (w, h), f"the window at {w}x{h}")
            clock.settle(0.5)
            box = ink_box(clock.grab((0, 0, w, int(h * 0.6))))
            self.assertIsNotNone(box, "the digits")
            self.assertGreaterEqual(min(box[0], w - 1 - box[2]), 4, f"ink {box} of {w}")


if __name__ == "__main__":
    unittest.main()
