"""Runs one command (a C++ suite) on the wayland platform in a private headless sway
with a session bus, and exits with its status.

    python3 wayland_run.py wayland_suite.py COMMAND [ARG...]
"""
import sys

from wayland_session import WaylandSession


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    with WaylandSession(bus=True) as session:
        proc = session.run(sys.argv[1:], env={"QT_QPA_PLATFORM": "wayland"},
                           stdout=None, stderr=None)
        return proc.wait()


if __name__ == "__main__":
    sys.exit(main())
