"""Runs one command on a private X server (Xvfb) with a private session bus, and exits
with its status.

    on_desktop.py COMMAND [ARG...]

For the C++ suites whose comparisons mean something only on a real X server: the
command gets DISPLAY and QT_QPA_PLATFORM=xcb; the server is stopped afterwards. No
window manager: these suites read pixels, and a window is mapped and exposed at once. The
bus is there as on a desktop (without one, libdbus keeps a buffer that LeakSanitizer
reports).
"""
import subprocess
import sys

from real_desktop import RealDesktop


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    with RealDesktop(window_manager=False, accessibility=True) as desktop:
        env = desktop.child_env({"QT_QPA_PLATFORM": "xcb"})
        return subprocess.call(sys.argv[1:], env=env)


if __name__ == "__main__":
    sys.exit(main())
