"""Runs one command on a private X desktop (Xvfb with openbox) and exits with its status.

    on_desktop.py COMMAND [ARG...]

For the C++ suites whose comparisons mean something only on a real X server: the
command gets DISPLAY and QT_QPA_PLATFORM=xcb; the desktop is stopped afterwards.
"""
import os
import subprocess
import sys

from real_desktop import RealDesktop


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    with RealDesktop() as desktop:
        env = desktop.child_env({"QT_QPA_PLATFORM": "xcb"})
        return subprocess.call(sys.argv[1:], env=env)


if __name__ == "__main__":
    sys.exit(main())
