"""The program on a real desktop: it opens, shows the time and closes cleanly."""
import unittest

from accessibility import shown_now
from clock_window import ClockWindow
from desktop_case import DesktopTestCase


class SmokeTest(DesktopTestCase):
    def test_opens_shows_the_time_and_writes_its_file_on_close(self):
        clock = ClockWindow(self.desktop).start()
        try:
            x, y, w, h = clock.client_rect()
            self.assertEqual((w, h), (850, 500))
            self.assertFalse(clock.is_fullscreen())
            clock.wait_for_text(shown_now, "the digits to show the current time")
            self.assertEqual(clock.status_text(), "CLOCK")
        finally:
            code = clock.close()
        self.assertEqual(code, 0)
        saved = clock.settings()
        self.assertIsNotNone(saved)
        self.assertEqual(len(saved.split("\n")), 20)


if __name__ == "__main__":
    unittest.main()
