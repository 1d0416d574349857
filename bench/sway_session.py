"""A headless sway for the benchmark: its own runtime folder and home, run as an
unprivileged user (sway refuses root), software rendering, no XWayland.

Clients run as the same user (run_as) with env; windows() follows the compositor's
window events, so a client's first frame is seen when sway maps its window.
"""
import json
import os
import select
import shutil
import subprocess
import tempfile
import time

USER = 65534  # nobody: sway will not run as root
RUN_AS = ["setpriv", f"--reuid={USER}", f"--regid={USER}", "--clear-groups"]
START_TIMEOUT = 30.0


def own(path):
    if os.geteuid() == 0:
        os.chown(path, USER, USER)


class SwaySession:
    def __init__(self, width=1280, height=800):
        self.size = (width, height)
        self.tmp = tempfile.mkdtemp(prefix="kelo-sway-")
        os.chmod(self.tmp, 0o755)
        self.runtime = os.path.join(self.tmp, "run")
        self.home = os.path.join(self.tmp, "home")
        for d in (self.runtime, self.home):
            os.mkdir(d, 0o700)
            own(d)
        self.proc = None
        self.env = {}

    @property
    def pid(self):
        return self.proc.pid

    def run_as(self):
        return RUN_AS if os.geteuid() == 0 else []

    def start(self):
        config = os.path.join(self.home, "config")
        with open(config, "w") as f:
            f.write("xwayland disable\n"
                    f"output HEADLESS-1 mode {self.size[0]}x{self.size[1]}\n"
                    "seat seat0 hide_cursor 300\n")
        own(config)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
               "XDG_RUNTIME_DIR": self.runtime, "WLR_BACKENDS": "headless",
               "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman"}
        self.proc = subprocess.Popen(self.run_as() + ["sway", "-c", config], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.monotonic() + START_TIMEOUT
        socket = ipc = None
        while time.monotonic() < end and (socket is None or ipc is None):
            if self.proc.poll() is not None:
                raise RuntimeError("sway did not start")
            for name in os.listdir(self.runtime):
                if name.startswith("wayland-") and not name.endswith(".lock"):
                    socket = name
                elif name.startswith("sway-ipc."):
                    ipc = os.path.join(self.runtime, name)
            time.sleep(0.05)
        if socket is None or ipc is None:
            self.close()
            raise RuntimeError("sway did not open its sockets")
        self.env = {"XDG_RUNTIME_DIR": self.runtime, "WAYLAND_DISPLAY": socket,
                    "SWAYSOCK": ipc, "QT_QPA_PLATFORM": "wayland"}
        return self

    def msg(self, *args):
        return subprocess.run(self.run_as() + ["swaymsg", *args], env=dict(os.environ, **self.env),
                              capture_output=True, text=True, timeout=10).stdout

    def windows(self):
        return WindowEvents(self)

    def close(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)


class WindowEvents:
    """The compositor's window events, read as they come."""

    def __init__(self, sway):
        self.proc = subprocess.Popen(sway.run_as() + ["swaymsg", "-t", "subscribe", "-m",
                                                      '["window"]'],
                                     env=dict(os.environ, **sway.env), stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL)
        self.fd = self.proc.stdout.fileno()
        os.set_blocking(self.fd, False)
        self.buffer = b""
        time.sleep(0.2)  # subscribed before the first client starts

    def _lines(self):
        while True:
            try:
                chunk = os.read(self.fd, 65536)
            except BlockingIOError:
                break
            if not chunk:
                break
            self.buffer += chunk
        *lines, self.buffer = self.buffer.split(b"\n")
        return lines

    def drain(self):
        self._lines()

    def wait_for(self, title, proc, timeout=30.0):
        """The container id once a window titled `title` is mapped; None on timeout."""
        end = time.monotonic() + timeout
        while time.monotonic() < end and proc.poll() is None:
            for line in self._lines():
                try:
                    event = json.loads(line)
                except ValueError:
                    continue
                container = event.get("container") or {}
                if event.get("change") in ("new", "title") and container.get("name") == title:
                    return container.get("id")
            select.select([self.fd], [], [], 0.05)
        return None

    def close(self):
        self.proc.terminate()
        self.proc.wait()
