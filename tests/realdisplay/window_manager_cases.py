"""The cases that a window manager decides, taken from the openbox layer's own modules
and run again on another manager: the window and its ticking digits and the manager's
close, full screen with exact round trips (also at Xft.dpi 192) and every pixel drawn
after leaving, and the panel's texts whole. A test module calls cases_on() once.
"""
import accessibility
import test_fullscreen
import test_settings_panel
import test_smoke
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
