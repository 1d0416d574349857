"""The window-manager cases on KDE's kwin_x11, composited, with its Breeze frame."""
import unittest

from window_manager_cases import cases_on

globals().update(cases_on("kwin", "Kwin"))

if __name__ == "__main__":
    unittest.main()
