"""A test case class whose cases share one private desktop with accessibility, and may
share one program on it, kept in cls.clock and killed before the desktop closes."""
import unittest

import accessibility
from real_desktop import RealDesktop


class DesktopTestCase(unittest.TestCase):
    SCREENS = ((1280, 800),)

    @classmethod
    def setUpClass(cls):
        cls.desktop = RealDesktop(screens=cls.SCREENS, accessibility=True).start()
        try:
            accessibility.use(cls.desktop)
        except BaseException:
            cls.desktop.close()
            raise

    @classmethod
    def tearDownClass(cls):
        clock = getattr(cls, "clock", None)
        if clock is not None:
            clock.kill()
        cls.desktop.close()
