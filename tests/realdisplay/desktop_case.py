"""A test case class whose cases share one private desktop with accessibility; each case
starts its own program on it."""
import unittest

import accessibility
from real_desktop import RealDesktop


class DesktopTestCase(unittest.TestCase):
    SCREENS = ((1280, 800),)
    WINDOW_MANAGER = "openbox"

    @classmethod
    def setUpClass(cls):
        cls.desktop = accessibility.started(RealDesktop(
            screens=cls.SCREENS, accessibility=True, window_manager=cls.WINDOW_MANAGER))

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close()
