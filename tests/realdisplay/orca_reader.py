"""The Orca screen reader on a RealDesktop, speaking into its debug log.

Orca reaches the program over the desktop's accessibility bus and speaks through a
private speech-dispatcher whose output module is the dummy one, with a null sound card,
so nothing is heard and nothing blocks. What Orca would say is read back from the lines
"SPEECH OUTPUT: '...'" of its debug log.

Orca refuses to start while another Orca of the same user runs anywhere on the machine
(and --replace would end that one). Run as root, this Orca therefore runs as a user of
its own (nobody, as sway does), with its own home, runtime folder and session bus, so
that a person's own Orca neither blocks it nor is disturbed by it; the desktop's session
bus lets that user in (orca_desktop()), and the accessibility bus runs as that user too,
which lets root in. Several test runs still share that user, so start() takes a
machine-wide lock first and then waits for any Orca of that user it does not own to end.
"""
import fcntl
import os
import pwd
import re
import shutil
import subprocess
import sys
import tempfile

import accessibility
from processes import Children, tail
from real_desktop import RealDesktop
from waiting import wait_for
from wayland_session import UNPRIVILEGED, _as_user

START_TIMEOUT = 60.0
LOCK_TIMEOUT = 300.0  # another run's whole Orca case
LOCK_FILE = "/tmp/kelo-timing-orca.lock"
LAUNCHER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "orca_launch.py")
# "12:00:00.000000 - SPEECH OUTPUT: 'Kelo Timing frame'", maybe followed by the voice.
SPOKEN = re.compile(r" - SPEECH OUTPUT: '(.*?)'(?:\s*\{.*\}|\s+\S.*)?$")

SPEECHD_CONF = """\
LogLevel 1
AudioOutputMethod "alsa"
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
"""


def orca_uid():
    """The user Orca runs as: one of its own when this is root, else this one."""
    return UNPRIVILEGED if os.geteuid() == 0 else os.getuid()


def _other_orcas():
    out = subprocess.run(["pgrep", "-u", str(orca_uid()), "-x", "orca"],
                         capture_output=True, text=True)
    return [int(p) for p in out.stdout.split()]


def orca_desktop(screens):
    """A started RealDesktop with accessibility whose session bus lets Orca's user in;
    the tests' own AT-SPI client is pointed at it once the reader has started."""
    users = () if orca_uid() == os.getuid() else (str(orca_uid()),)
    return RealDesktop(screens=screens, accessibility=True, bus_users=users).start()


def _bus_call(env, *args):
    """dbus-send on the session bus of env: its reply, or None when it failed."""
    out = subprocess.run(["dbus-send", "--session", "--print-reply=literal"] + list(args),
                         capture_output=True, text=True, env=env, timeout=START_TIMEOUT)
    return out.stdout.strip() if out.returncode == 0 else None


class OrcaReader:
    def __init__(self, desktop):
        self.desktop = desktop
        self.dir = tempfile.mkdtemp(prefix="kelo-orca-")  # Orca's home
        for sub in ("prefs", "speechd", "runtime", "config", "cache", "data"):
            os.makedirs(os.path.join(self.dir, sub), mode=0o700)
        self.log_path = os.path.join(self.dir, "debug.out")
        self.socket = os.path.join(self.dir, "speechd.sock")
        self._children = Children()
        self._lock = None
        self._env = None
        self._read = 0  # lines of the log before the last mark()

    # -- life cycle ------------------------------------------------------------------
    def start(self):
        try:
            self._start()
            accessibility.use(self.desktop)
        except BaseException:
            self.close()
            raise
        return self

    def _start(self):
        self._lock = open(LOCK_FILE, "a")
        wait_for(self._take_lock, LOCK_TIMEOUT, interval=0.5,
                 what="the Orca of another test run to end (%s)" % LOCK_FILE)
        wait_for(lambda: not _other_orcas(), START_TIMEOUT, interval=0.5,
                 what="the Orca already running as user %d to end (Orca runs once per "
                      "user and machine)" % orca_uid())
        with open(os.path.join(self.dir, ".asoundrc"), "w") as f:
            f.write("pcm.!default { type null }\n")
        with open(os.path.join(self.dir, "speechd", "speechd.conf"), "w") as f:
            f.write(SPEECHD_CONF)
        # Orca's user may not read the checkout (one under /root, say): a copy of its own.
        launcher = shutil.copy(LAUNCHER, self.dir)
        self._own(self.dir)
        # The accessibility bus, as Orca's user, registered on the desktop's session bus.
        desktop_env = self.desktop.child_env()
        self._spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], "bus.log",
                    dict(self._home(desktop_env), DBUS_SESSION_BUS_ADDRESS=desktop_env[
                        "DBUS_SESSION_BUS_ADDRESS"]))
        a11y_bus = wait_for(lambda: self._a11y_address(desktop_env), START_TIMEOUT,
                            interval=0.2, what="the accessibility bus")
        # Orca itself: its own session bus, the desktop's accessibility bus.
        env = self._home(desktop_env)
        env.update(self._children.start_bus(env, START_TIMEOUT, command=_as_user))
        env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        env.update(AT_SPI_BUS_ADDRESS=a11y_bus, SPEECHD_ADDRESS="unix_socket:" + self.socket)
        self._env = env
        self._spawn(["speech-dispatcher", "-s", "-t", "0", "-c", "unix_socket",
                     "-S", self.socket, "-C", os.path.join(self.dir, "speechd"),
                     "-L", self.dir], "speechd.log", env)
        wait_for(lambda: os.path.exists(self.socket), START_TIMEOUT,
                 what="speech-dispatcher's socket")
        self._spawn([sys.executable, "-B", launcher, "--debug-file", self.log_path, "-u",
                     os.path.join(self.dir, "prefs")], "orca.log", env)
        wait_for(lambda: self._ready(), START_TIMEOUT, interval=0.2, what="Orca to speak")

    def _home(self, env):
        """env with Orca's own home and runtime folders, and no session bus."""
        env = {k: v for k, v in env.items() if not k.startswith(("DBUS_", "XDG_"))}
        env.update(HOME=self.dir, XDG_RUNTIME_DIR=os.path.join(self.dir, "runtime"),
                   XDG_CONFIG_HOME=os.path.join(self.dir, "config"),
                   XDG_CACHE_HOME=os.path.join(self.dir, "cache"),
                   XDG_DATA_HOME=os.path.join(self.dir, "data"))
        if orca_uid() != os.getuid():
            env["USER"] = env["LOGNAME"] = pwd.getpwuid(orca_uid()).pw_name
        return env

    def _own(self, top):
        """Hands Orca's folders to its user."""
        if orca_uid() == os.getuid():
            return
        for folder, dirs, files in os.walk(top):
            for name in [folder] + [os.path.join(folder, n) for n in dirs + files]:
                os.chown(name, orca_uid(), orca_uid())

    def _a11y_address(self, env):
        """The accessibility bus's address once Orca's user has it up, else None."""
        owned = _bus_call(env, "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus")
        if owned != "boolean true":
            launcher = self._children.procs[0]
            if launcher.poll() is not None:
                raise RuntimeError("at-spi-bus-launcher ended: " + self._tail("bus.log"))
            return None
        owner = _bus_call(env, "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus.GetConnectionUnixUser", "string:org.a11y.Bus")
        if owner != "uint32 %d" % orca_uid():
            raise RuntimeError("the desktop's accessibility bus belongs to %s, not to "
                               "Orca's user %d" % (owner, orca_uid()))
        return _bus_call(env, "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress")

    def _take_lock(self):
        try:
            fcntl.flock(self._lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return True
        except BlockingIOError:
            return False

    def _ready(self):
        orca = self._children.procs[-1]
        if orca.poll() is not None:
            raise RuntimeError("orca ended: " + self._tail("orca.log"))
        return any(s for s in self._all_spoken())

    def env(self):
        """Orca's environment: its home, its session bus, the desktop's accessibility."""
        return dict(self._env)

    def _spawn(self, args, log_name, env):
        return self._children.start(_as_user(args), log=os.path.join(self.dir, log_name),
                                    env=env)

    def close(self):
        keep = os.environ.get("KELO_ORCA_LOG")  # where to keep Orca's log, for a person
        if keep and os.path.exists(self.log_path):
            shutil.copyfile(self.log_path, keep)
        self._children.stop()
        if self._lock is not None:
            self._lock.close()  # releases the lock
            self._lock = None
        shutil.rmtree(self.dir, ignore_errors=True)

    # -- what Orca says --------------------------------------------------------------
    def _lines(self):
        try:
            with open(self.log_path, errors="replace") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def _all_spoken(self):
        """Every utterance so far, with the index of its log line."""
        return [(i, m.group(1)) for i, line in enumerate(self._lines())
                for m in [SPOKEN.search(line)] if m]

    def spoken(self):
        """The utterances since the last mark(), in order."""
        return [text for i, text in self._all_spoken() if i >= self._read]

    def mark(self):
        """Forgets what was said so far."""
        self._read = len(self._lines())

    def wait_for_speech(self, predicate, what, timeout=15.0):
        """Waits until some utterance since mark() satisfies predicate; returns it."""
        def found():
            return next((t for t in self.spoken() if predicate(t)), None)
        try:
            return wait_for(found, timeout, interval=0.1, what=what)
        except TimeoutError as e:
            raise AssertionError("%s; Orca said %r" % (e, self.spoken())) from None

    def _tail(self, name):
        return tail(os.path.join(self.dir, name))
