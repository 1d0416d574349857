"""The cases that a window manager decides, taken from the openbox layer's own modules
and run again on another manager: the window and its ticking digits and the manager's
close, full screen with exact round trips (also at Xft.dpi 192) and every pixel drawn
after leaving, the panel's texts whole, and the frame's dark title bar. A test module
calls cases_on() once.
"""
import os
import unittest
from collections import Counter

from Xlib import X, Xatom

import accessibility
import test_fullscreen
import test_settings_panel
import test_smoke
from clock_window import ClockWindow, Pixels
from desktop_case import DesktopTestCase
from real_desktop import RealDesktop

# One desktop with accessibility for the module's cases that use it: the screen reader's
# library meets one bus per process.
SHARED_SCREENS = ((1920, 1200),)

# (module's class, the cases of it that run on every manager)
TABLE = [
    (test_smoke.SmokeTest, ["test_opens_shows_the_time_and_writes_its_file_on_close"]),
    (test_fullscreen.FullscreenTest, [
        "test_f_presses_alternate_between_exact_full_screen_and_the_earlier_window",
        "test_escape_leaves_full_screen_for_the_earlier_window",
        "test_f_presses_at_xft_dpi_192_give_back_the_exact_place",
    ]),
    (test_settings_panel.SettingsPanelTest, ["test_the_panel_in_each_mode_at_three_sizes"]),
]


class FrameTest(unittest.TestCase):
    """The manager's frame takes the window's hints: dark (mutter: its theme's dark
    variant), or the window's own colours (kwin: the shipped colour scheme)."""
    WINDOW_MANAGER = None
    # Per manager: the title bar's background exactly, or None for "dark".
    TITLE_BACKGROUND = {"mutter": None, "kwin": (0x12, 0x11, 0x10)}
    TITLE_TEXT = (0xDD, 0xDD, 0xDD)

    def test_the_title_bar_is_dark(self):
        with RealDesktop(window_manager=self.WINDOW_MANAGER) as desktop:
            clock = ClockWindow(desktop).start()
            try:
                variant = clock.window.get_full_property(clock.atom("_GTK_THEME_VARIANT"),
                                                         clock.atom("UTF8_STRING"))
                self.assertEqual(variant and variant.value, b"dark")
                scheme = clock.window.get_full_property(
                    clock.atom("_KDE_NET_WM_COLOR_SCHEME"), Xatom.STRING)
                self.assertIsNotNone(scheme, "the colour scheme named on the window")
                with open(scheme.value.decode()) as f:
                    text = f.read()
                self.assertIn("activeBackground=18,17,16", text)
                self.assertIn("activeForeground=221,221,221", text)
                want = self.TITLE_BACKGROUND[self.WINDOW_MANAGER]

                def drawn():
                    # The manager draws its frame again once it has read the hints; under
                    # load that comes a while after the frame first shows.
                    bar = self.title_bar(clock)
                    common = Counter(bar.pixel(x, y) for y in range(bar.height)
                                     for x in range(bar.width)).most_common(1)[0][0]
                    return bar if (common == want if want else max(common) < 0x50) else None

                try:
                    clock.wait_until(drawn, "the frame drawn in the window's colours")
                except TimeoutError:
                    pass
                bar = self.title_bar(clock)
                folder = os.environ.get("KELO_SCREENSHOTS")
                if folder:
                    os.makedirs(folder, exist_ok=True)
                    bar.save_png(os.path.join(folder, "title_bar_%s.png" % self.WINDOW_MANAGER))
                pixels = [bar.pixel(x, y) for y in range(bar.height) for x in range(bar.width)]
                common = Counter(pixels).most_common(1)[0][0]
                if want:
                    self.assertEqual(common, want, "the title bar's colour")
                    self.assertIn(self.TITLE_TEXT, pixels, "the title's text colour")
                else:
                    self.assertLess(max(common), 0x50, "a dark title bar: %s" % (common,))
                # The title itself stands out light on it.
                self.assertGreater(max(max(p) for p in pixels), 0xC0, "the title's text")
            finally:
                clock.kill()

    def title_bar(self, clock):
        """The frame's strip above the window's inside, the frame's buttons at the right
        end left out."""
        clock.wait_until(lambda: clock.frame_extents() and clock.frame_extents()[2] > 0,
                         "the frame's title bar")
        clock.settle(0.5)
        x, y, w, _ = clock.client_rect()
        top = clock.frame_extents()[2]
        # The first and last pixel rows are the frame's border and edge.
        img = clock.root.get_image(x, y - top + 2, w - 120, top - 4, X.ZPixmap, 0xFFFFFFFF)
        return Pixels(w - 120, top - 4, img.data)


TABLE.append((FrameTest, ["test_the_title_bar_is_dark"]))


def cases_on(window_manager, prefix):
    """Test classes, by name, that run the table's cases on window_manager (the other
    cases of each class are left out), and the module's tearDownModule."""
    shared = []

    def set_up_class(cls):
        if not shared:
            shared.append(accessibility.started(RealDesktop(
                screens=SHARED_SCREENS, accessibility=True, window_manager=window_manager)))
        cls.desktop = shared[0]

    def tear_down_module():
        if shared:
            shared.pop().close()

    classes = {"tearDownModule": tear_down_module}
    for base, keep in TABLE:
        members = {"WINDOW_MANAGER": window_manager}
        if issubclass(base, DesktopTestCase):
            members["setUpClass"] = classmethod(set_up_class)
            members["tearDownClass"] = classmethod(lambda cls: None)
        for name in dir(base):
            if name.startswith("test") and name not in keep:
                members[name] = None  # not callable: the loader skips it
        name = prefix + base.__name__
        classes[name] = type(name, (base,), members)
    return classes
