"""Runs a Wayland real-display test process: as the unprivileged user when started as root
(so that the test reads the same buses and files as the program it starts), skipped with
exit code 77 only when Qt's wayland platform plugin is not installed.

    python3 -B wayland_run.py -m unittest -v wayland_cases.SmokeTest
"""
import sys

import wayland_session

SKIP = 77


def main():
    missing = wayland_session.missing_tools()
    if any("qt6-wayland" in m for m in missing):
        print("SKIP: Qt's wayland platform plugin is not installed (qt6-wayland); "
              "scripts/install-deps installs it", flush=True)
        return SKIP
    if missing:
        print("missing for the Wayland cases: " + ", ".join(missing) +
              " (scripts/install-deps installs them)", flush=True)
        return 1
    return wayland_session.run_unprivileged([sys.executable, "-B"] + sys.argv[1:])


if __name__ == "__main__":
    sys.exit(main())
