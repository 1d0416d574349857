"""The window-manager cases on GNOME's mutter as the X11 window and compositing manager
(`mutter --x11 --replace`)."""
import unittest

from window_manager_cases import cases_on

globals().update(cases_on("mutter", "Mutter"))

if __name__ == "__main__":
    unittest.main()
