"""The Orca screen reader on a RealDesktop, speaking into its debug log.

Orca reaches the program over the desktop's accessibility bus and speaks through a
private speech-dispatcher whose output module is the dummy one, with a null sound card,
so nothing is heard and nothing blocks. What Orca would say is read back from the lines
"SPEECH OUTPUT: '...'" of its debug log.

Orca refuses to start while another Orca of the same user runs anywhere on the machine
(and --replace would end that one), so start() takes a machine-wide lock first and then
waits for any Orca it does not own to end.
"""
import fcntl
import os
import re
import shutil
import subprocess
import sys

from processes import Children, tail
from waiting import wait_for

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


def _other_orcas():
    out = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                         capture_output=True, text=True)
    return [int(p) for p in out.stdout.split()]


class OrcaReader:
    def __init__(self, desktop):
        self.desktop = desktop
        self.dir = os.path.join(desktop.tmp, "orca")
        os.makedirs(os.path.join(self.dir, "prefs"), exist_ok=True)
        os.makedirs(os.path.join(self.dir, "speechd"), exist_ok=True)
        self.log_path = os.path.join(self.dir, "debug.out")
        self.socket = os.path.join(self.dir, "speechd.sock")
        self._children = Children()
        self._lock = None
        self._read = 0  # lines of the log before the last mark()

    # -- life cycle ------------------------------------------------------------------
    def start(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def _start(self):
        self._lock = open(LOCK_FILE, "a")
        wait_for(self._take_lock, LOCK_TIMEOUT, interval=0.5,
                 what="the Orca of another test run to end (%s)" % LOCK_FILE)
        wait_for(lambda: not _other_orcas(), START_TIMEOUT, interval=0.5,
                 what="the Orca already running for this user to end (Orca runs once "
                      "per user and machine)")
        with open(os.path.join(self.desktop.tmp, ".asoundrc"), "w") as f:
            f.write("pcm.!default { type null }\n")
        with open(os.path.join(self.dir, "speechd", "speechd.conf"), "w") as f:
            f.write(SPEECHD_CONF)
        env = self.env()
        self._spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], "bus.log", env)
        self._spawn(["speech-dispatcher", "-s", "-t", "0", "-c", "unix_socket",
                     "-S", self.socket, "-C", os.path.join(self.dir, "speechd"),
                     "-L", self.dir], "speechd.log", env)
        wait_for(lambda: os.path.exists(self.socket), START_TIMEOUT,
                 what="speech-dispatcher's socket")
        self._spawn([sys.executable, "-B", LAUNCHER, "--debug-file", self.log_path, "-u",
                     os.path.join(self.dir, "prefs")], "orca.log", env)
        wait_for(lambda: self._ready(), START_TIMEOUT, interval=0.2, what="Orca to speak")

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
        return self.desktop.child_env({"SPEECHD_ADDRESS": "unix_socket:" + self.socket})

    def _spawn(self, args, log_name, env):
        return self._children.start(args, log=os.path.join(self.dir, log_name), env=env)

    def close(self):
        keep = os.environ.get("KELO_ORCA_LOG")  # where to keep Orca's log, for a person
        if keep and os.path.exists(self.log_path):
            shutil.copyfile(self.log_path, keep)
        self._children.stop()
        if self._lock is not None:
            self._lock.close()  # releases the lock
            self._lock = None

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
