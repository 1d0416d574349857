"""Runs a Wayland real-display test process: as the unprivileged user when started as root
(so that the test reads the same buses and files as the program it starts), skipped with
exit code 77 only when Qt's wayland platform plugin is not installed.

    python3 -B wayland_run.py -m unittest -v wayland_cases.SmokeTest
    python3 -B wayland_run.py wayland_suite.py build/tests/some_suite

Where that user cannot reach the tree (a clone in root's home), the test files, the
program, the input client and any file named on the command line are copied to a folder
it can read first.
"""
import os
import shutil
import stat
import sys
import tempfile

import wayland_session

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))


def others_can_use(path, execute=False):
    """Whether a user who owns nothing on the way may read (and run) path."""
    path = os.path.abspath(path)
    mode = os.stat(path).st_mode
    if not mode & stat.S_IROTH or (execute and not mode & stat.S_IXOTH):
        return False
    parent = os.path.dirname(path)
    while True:
        if not os.stat(parent).st_mode & stat.S_IXOTH:
            return False
        if parent == os.path.dirname(parent):
            return True
        parent = os.path.dirname(parent)


# The programs a case runs, copied where others may read them when they may not.
STAGED = ("KELO_BINARY", "KELO_WL_INPUT", "KELO_FAKE_DESKTOP")


def stage(argv, env):
    """Copies what the test needs where others may read it; returns (folder, argv, env,
    working folder)."""
    folder = tempfile.mkdtemp(prefix="kelo-wl-stage-")
    os.chmod(folder, 0o755)
    tests = os.path.dirname(HERE)
    for sub in ("realdisplay", "dbus"):
        shutil.copytree(os.path.join(tests, sub), os.path.join(folder, sub),
                        ignore=shutil.ignore_patterns("__pycache__", "*.cpp"))
    bin_dir = os.path.join(folder, "bin")
    os.mkdir(bin_dir)

    def copy(path):
        target = os.path.join(bin_dir, os.path.basename(path))
        shutil.copy2(path, target)
        os.chmod(target, 0o755)
        return target

    env = dict(env)
    for key in STAGED:
        if env.get(key) and os.path.isfile(env[key]):
            env[key] = copy(env[key])
    # The program's icon and colour scheme live beside it.
    for name in ("icon.ico", "kelo-timing-dark.colors"):
        beside = os.path.join(os.path.dirname(os.environ.get("KELO_BINARY", "")), name)
        if os.path.isfile(beside):
            copy(beside)
    argv = [copy(a) if os.path.isabs(a) and os.path.isfile(a) else a for a in argv]
    for root, dirs, files in os.walk(folder):
        for d in dirs:
            os.chmod(os.path.join(root, d), 0o755)
        for f in files:
            os.chmod(os.path.join(root, f), os.stat(os.path.join(root, f)).st_mode | 0o444)
    return folder, argv, env, os.path.join(folder, "realdisplay")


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
    python = sys.executable
    if os.geteuid() == 0 and not others_can_use(python, True):
        python = "/usr/bin/python3"
    argv = [python, "-B"] + sys.argv[1:]
    if os.geteuid() != 0:
        return wayland_session.run_unprivileged(argv)
    needed = [os.path.join(HERE, "wayland_session.py")]
    needed += [os.environ[k] for k in STAGED if os.environ.get(k)]
    needed += [a for a in sys.argv[1:] if os.path.isabs(a) and os.path.isfile(a)]
    if all(others_can_use(p) for p in needed):
        return wayland_session.run_unprivileged(argv)
    folder, argv, env, cwd = stage(argv, os.environ)
    try:
        return wayland_session.run_unprivileged(argv, env=env, cwd=cwd)
    finally:
        shutil.rmtree(folder, ignore_errors=True)

if __name__ == "__main__":
    sys.exit(main())
