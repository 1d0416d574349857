"""Full screen under a window manager: F, Escape and the panel's "Fullscreen (F)" button
give openbox's full screen on the monitor that holds the window, and leaving it brings
back the exact client rectangle, however many round trips are made. On a bare X server,
with no window manager to do it, the program covers the monitor itself.

Every state is checked after it has settled, so a full screen that the program undoes a
few milliseconds after the window manager made it does not pass for one.
"""
import unittest

from Xlib import X
from Xlib.protocol import event as xevent

import accessibility
from clock_window import ClockWindow
from digit_ink import ink_box
from real_desktop import RealDesktop

# Long enough for the program's delayed geometry and title-bar steps to have run.
SETTLE = 0.3
WAIT = 15.0
PRESSES = 20


def state(clock):
    return {"fullscreen": clock.is_fullscreen(), "client": clock.client_rect(),
            "frame": clock.frame_extents()}


class FullscreenTest(unittest.TestCase):
    def expect(self, clock, want, what):
        """Waits for the state want, lets it settle and checks it is still there."""
        try:
            clock.wait_until(lambda: state(clock) == want, what, timeout=WAIT)
        except TimeoutError:
            pass
        clock.settle(SETTLE)
        self.assertEqual(state(clock), want, what)

    def round_trips(self, clock, monitor, enter, leave, count):
        windowed = state(clock)
        self.assertFalse(windowed["fullscreen"])
        full = {"fullscreen": True, "client": monitor, "frame": (0, 0, 0, 0)}
        for i in range(count):
            enter()
            self.expect(clock, full, "full screen on %s, round trip %d" % (monitor, i + 1))
            leave()
            self.expect(clock, windowed, "the earlier window, round trip %d" % (i + 1))

    def key_round_trips(self, screens, leave_key, count, place=None):
        with RealDesktop(screens=screens) as desktop:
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

    def test_the_panel_button_enters_and_leaves_with_the_panel_open(self):
        with RealDesktop(accessibility=True) as desktop:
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

                self.round_trips(clock, desktop.monitors()[0], press, press, 3)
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
