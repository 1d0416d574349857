"""The program on a real desktop: it opens, shows the time and closes cleanly."""
import unittest

from Xlib import display as xdisplay

from accessibility import shown_now
from clock_window import ClockWindow
from desktop_case import DesktopTestCase
from digit_ink import ink_mask
from real_desktop import RealDesktop, wait_for


class SmokeTest(DesktopTestCase):
    def test_opens_shows_the_time_and_writes_its_file_on_close(self):
        clock = ClockWindow(self.desktop).start()
        try:
            x, y, w, h = clock.client_rect()
            self.assertEqual((w, h), (850, 500))
            self.assertFalse(clock.is_fullscreen())
            clock.wait_for_text(shown_now, "the digits to show the current time")
            self.assertEqual(clock.status_text(), "CLOCK")
            # What the desktop shows ticks: the row's ink on the screen changes.
            band = (0, 0, w, h * 3 // 5)
            # A compositing manager (kwin_x11) shows the window's first frames a moment
            # after the program drew them; under load that moment grows.
            first = clock.wait_until(
                lambda: (lambda mask: mask if 1 in mask else None)(ink_mask(clock.grab(band))),
                "digit ink on the screen")
            clock.wait_until(lambda: ink_mask(clock.grab(band)) != first,
                             "the digits on the screen to tick")
        finally:
            # As the window manager's close button asks.
            code = clock.close(through_manager=True)
        self.assertEqual(code, 0)
        saved = clock.settings()
        self.assertIsNotNone(saved)
        self.assertEqual(len(saved.split("\n")), 20)


class DesktopStartTest(unittest.TestCase):
    def test_a_window_mapped_as_soon_as_the_desktop_is_up_is_framed(self):
        # openbox drops what arrives while it starts; the desktop waits that out.
        with RealDesktop() as desktop:
            client = xdisplay.Display(desktop.name)
            try:
                root = client.screen().root
                window = root.create_window(10, 10, 100, 100, 0, client.screen().root_depth)
                window.map()
                client.sync()
                wait_for(lambda: window.query_tree().parent != root, 10.0,
                         what="openbox to frame a window mapped at once")
            finally:
                client.close()


if __name__ == "__main__":
    unittest.main()
