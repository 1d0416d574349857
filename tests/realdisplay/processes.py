"""The children one test starts (servers, a session bus, helpers), tracked together and
stopped together, newest first, also when a test fails."""
import glob
import os
import shutil
import signal
import subprocess

# How long a child has to end after SIGTERM before it is killed.
STOP_TIMEOUT = 10

# The session bus's own configuration, with connections from the users named.
BUS_CONFIG = """\
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <include>/usr/share/dbus-1/session.conf</include>
  <policy context="default">
%s  </policy>
</busconfig>
"""


def tail(path, chars=2000):
    """The end of a log file, or "(no log)"."""
    try:
        with open(path, errors="replace") as f:
            return f.read()[-chars:]
    except OSError:
        return "(no log)"


def stall_report(pid):
    """Where a living program waits: each thread's state and kernel wait, and the
    threads' stacks when gdb is at hand. For a start that never shows a window."""
    lines = []
    for task in sorted(glob.glob("/proc/%d/task/*" % pid)):
        try:
            with open(task + "/stat") as f:
                stat = f.read()
            with open(task + "/wchan") as f:
                wchan = f.read()
        except OSError:
            continue
        # The name may hold spaces; the state follows its closing bracket.
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        lines.append("thread %s %s: state %s, waits in %s" % (
            os.path.basename(task), name, stat[stat.rindex(")") + 2], wchan or "-"))
    if shutil.which("gdb"):
        try:
            out = subprocess.run(["gdb", "-p", str(pid), "-batch", "-nx",
                                  "-ex", "thread apply all bt 25"], capture_output=True,
                                 text=True, timeout=60, stdin=subprocess.DEVNULL)
            lines.append(out.stdout[-8000:])
        except (subprocess.TimeoutExpired, OSError) as e:
            lines.append("gdb: %s" % e)
    return "\n".join(lines) or "(the program has ended)"


class Children:
    def __init__(self):
        self.procs = []
        self._bus_pid = None

    def start(self, args, log=None, **popen):
        """Starts args; stdout and stderr go to the file log unless popen says otherwise."""
        if log:
            out = open(log, "ab")
            popen.setdefault("stdout", out)
            popen.setdefault("stderr", out)
        popen.setdefault("stdin", subprocess.DEVNULL)
        try:
            proc = subprocess.Popen(args, **popen)
        finally:
            if log:
                out.close()
        self.procs.append(proc)
        return proc

    def start_bus(self, env, timeout, command=list, users=(), folder=None):
        """A session bus of its own (command wraps the daemon's argv, to run it as
        another user); the variables that point Qt's accessibility at it.
        users: the names of other users it lets in besides its own, through a
        configuration written to folder."""
        config = ["--session"]
        if users:
            path = os.path.join(folder, "session-bus.conf")
            with open(path, "w") as f:
                f.write(BUS_CONFIG % "".join('    <allow user="%s"/>\n' % u for u in users))
            config = ["--config-file=" + path]
        out = subprocess.run(
            command(["dbus-daemon"] + config + ["--fork", "--print-address=1",
                                                "--print-pid=1"]),
            capture_output=True, text=True, env=env, timeout=timeout, check=True)
        address, pid = out.stdout.split("\n")[:2]
        self._bus_pid = int(pid)
        # Qt's bridge talks to the accessibility bus whether or not a reader runs.
        return {"DBUS_SESSION_BUS_ADDRESS": address, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}

    def stop(self):
        """Ends every child, newest first: SIGTERM, then SIGKILL after STOP_TIMEOUT."""
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(timeout=STOP_TIMEOUT)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        self.procs.clear()
        if self._bus_pid:
            try:
                os.kill(self._bus_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            self._bus_pid = None
