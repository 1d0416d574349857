"""Faults from outside the program, on the real binary: what stands at the settings
file's name (a FIFO, a device node in a private mount namespace), ownership between two
users, and a change of the system's time zone swapped in a private mount namespace.
The cases that need root skip cleanly without it, and the namespace cases also where no
private mount namespace can be made (a chroot, a container), saying why."""
import datetime
import os
import shutil
import stat
import subprocess
import tempfile
import unittest

from clock_window import CONFIG, TIMEOUT, ClockWindow
from desktop_case import DesktopTestCase
from real_desktop import wait_for

ZONEINFO = "/usr/share/zoneinfo"
NOBODY = 65534


def is_root():
    return os.geteuid() == 0


def twelve_hour(now):
    return now.strftime("%I:%M:%S %p")


def shows_time_of(offset_hours):
    """A predicate: the shown text is the time now at this offset from UTC, give or
    take the second the program and this process read it in."""
    def predicate(text):
        now = datetime.datetime.now(datetime.timezone.utc) + datetime.timedelta(hours=offset_hours)
        return any(text == twelve_hour(now + datetime.timedelta(seconds=d)) for d in (-2, -1, 0))
    return predicate


def no_private_mounts():
    """Why no mount namespace of its own with private propagation can be made here, or
    None. In a chroot whose root is no mount point, or a container without the right,
    unshare ends at once."""
    out = subprocess.run(["unshare", "-m", "--propagation", "private", "true"],
                         stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if out.returncode == 0:
        return None
    return "no private mount namespace here (`unshare -m` exited %d: %s)" % (
        out.returncode, out.stderr.strip() or "no message")


class PrivateMounts:
    """A mount namespace of its own, held by a sleeping process: commands and the
    program enter it through nsenter, which keeps the process (and so its pid).
    Entering a mount namespace moves to its root folder: the program is given its
    working folder again, as seen inside."""

    def __init__(self):
        self.holder = subprocess.Popen(["unshare", "-m", "--propagation", "private",
                                        "sleep", "3600"], stdin=subprocess.DEVNULL)
        mine = os.readlink("/proc/self/ns/mnt")

        def entered():
            if self.holder.poll() is not None:
                raise RuntimeError("unshare -m ended with %d" % self.holder.returncode)
            try:
                return os.readlink("/proc/%d/ns/mnt" % self.holder.pid) != mine
            except FileNotFoundError:  # gone between the two looks
                return False
        wait_for(entered, TIMEOUT, what="the private mount namespace")
        self._enter = ["nsenter", "-t", str(self.holder.pid), "-m"]

    def prefix(self, workdir):
        return self._enter + ["--wdns=" + workdir, "--"]

    def run(self, *command):
        return subprocess.run(self._enter + ["--"] + list(command), check=True,
                              capture_output=True, text=True).stdout

    def close(self):
        self.holder.kill()
        self.holder.wait()


@unittest.skipUnless(os.path.exists("/usr/bin/unshare") and os.path.exists("/usr/bin/nsenter"),
                     "needs unshare and nsenter")
class OutsideFaultsTest(DesktopTestCase):
    def setUp(self):
        self.mounts = None

    def tearDown(self):
        if self.mounts is not None:
            self.mounts.close()

    def as_nobody(self):
        """A folder that only root may write, and how to run the program there as
        another user: (folder, prefix, env)."""
        if not is_root():
            self.skipTest("two users need root")
        folder = tempfile.mkdtemp(prefix="kelo-two-users-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        os.chmod(folder, 0o755)
        home = tempfile.mkdtemp(prefix="kelo-nobody-")
        self.addCleanup(shutil.rmtree, home, ignore_errors=True)
        os.chown(home, NOBODY, NOBODY)
        prefix = ["setpriv", "--reuid", str(NOBODY), "--regid", str(NOBODY), "--clear-groups",
                  "--"]
        # The desktop's session bus and folders are root's own: the user gets a bus of
        # its own, as a desktop session would give it.
        address = "unix:path=" + os.path.join(home, "bus")
        bus = subprocess.Popen(prefix + ["dbus-daemon", "--session", "--nofork",
                                         "--address=" + address],
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        self.addCleanup(lambda: (bus.kill(), bus.wait()))
        wait_for(lambda: os.path.exists(os.path.join(home, "bus")), TIMEOUT,
                 what="the user's session bus")
        env = {"HOME": home, "XDG_RUNTIME_DIR": home, "XDG_CONFIG_HOME": home,
               "XDG_CACHE_HOME": home, "XDG_DATA_HOME": home,
               "DBUS_SESSION_BUS_ADDRESS": address, "AT_SPI_BUS_ADDRESS": None}
        return folder, prefix, env

    def private_mounts(self):
        if not is_root():
            self.skipTest("a mount namespace of its own needs root")
        reason = no_private_mounts()
        if reason:
            self.skipTest(reason)
        self.mounts = PrivateMounts()
        return self.mounts

    # -- special files -----------------------------------------------------------------
    def test_a_fifo_as_the_settings_file_opens_with_the_defaults(self):
        for through_link in (False, True):
            with self.subTest(through_link=through_link):
                clock = ClockWindow(self.desktop)
                fifo = os.path.join(clock.workdir, "pipe" if through_link else CONFIG)
                os.mkfifo(fifo)
                if through_link:
                    os.symlink("pipe", os.path.join(clock.workdir, CONFIG))
                clock.start()  # waits for the window, TIMEOUT at most
                try:
                    clock.wait_for_text(shows_time_of(0), "the default 12-hour clock")
                finally:
                    code = clock.close()
                self.assertEqual(code, 0)
                self.assertTrue(stat.S_ISFIFO(os.stat(fifo).st_mode))
                self.assertTrue(stat.S_ISFIFO(os.stat(os.path.join(clock.workdir, CONFIG)).st_mode))

    def test_a_fifo_that_appears_in_a_folder_it_may_not_write_does_not_hold_the_close(self):
        # The program runs as another user in a folder it may not write, so its save
        # rewrites the file in place, and finds a FIFO there.
        folder, prefix, env = self.as_nobody()
        path = os.path.join(folder, CONFIG)
        clock = ClockWindow(self.desktop, workdir=folder, prefix=prefix, env=env)
        clock.start()  # its window is up: the settings were read
        try:
            self.assertEqual(os.stat("/proc/%d" % clock.proc.pid).st_uid, NOBODY)
            os.mkfifo(path)
            os.chmod(path, 0o666)  # one the user may open for writing
        finally:
            code = clock.close()  # the close saves
        self.assertEqual(code, 0)
        self.assertTrue(stat.S_ISFIFO(os.stat(path).st_mode))

    def test_a_device_node_behind_a_symlink_survives_the_save(self):
        mounts = self.private_mounts()
        private = tempfile.mkdtemp(prefix="kelo-dev-", dir=self.desktop.tmp)
        mounts.run("mount", "-t", "tmpfs", "-o", "size=1m", "kelo-dev", private)
        node = os.path.join(private, "zero")
        mounts.run("mknod", "-m", "666", node, "c", "1", "5")
        workdir = tempfile.mkdtemp(prefix="kelo-work-", dir=self.desktop.tmp)
        clock = ClockWindow(self.desktop, workdir=workdir, prefix=mounts.prefix(workdir))
        os.symlink(node, os.path.join(clock.workdir, CONFIG))
        clock.start()
        try:
            self.assertEqual(os.readlink("/proc/%d/cwd" % clock.proc.pid), workdir)
            clock.wait_for_text(shows_time_of(0), "the default 12-hour clock")
        finally:
            code = clock.close()
        self.assertEqual(code, 0)
        # Still the device inside the namespace; nothing of it reached this side.
        self.assertEqual(mounts.run("stat", "-c", "%F %t:%T", node).strip(),
                         "character special file 1:5")
        self.assertFalse(os.path.exists(node))
        self.assertEqual(os.readlink(os.path.join(workdir, CONFIG)), node)

    # -- ownership between two users ---------------------------------------------------
    def test_a_root_run_keeps_the_users_file_the_users(self):
        # The user may write the file but may not make files in its folder, so a save of
        # theirs rewrites the file in place; it stays theirs after a run as root.
        folder, nobody_prefix, nobody_env = self.as_nobody()
        path = os.path.join(folder, CONFIG)

        def hand_edit(extra):
            with open(path, "w") as f:
                f.write('{"is_24hr": true, "extra": %d}' % extra)

        hand_edit(1)
        os.chown(path, NOBODY, NOBODY)
        os.chmod(path, 0o640)
        runs = [("root", [], {}), ("nobody", nobody_prefix, nobody_env)]
        for extra, (who, prefix, env) in enumerate(runs, start=2):
            with self.subTest(who=who):
                hand_edit(extra)  # the file keeps its owner and mode
                clock = ClockWindow(self.desktop, workdir=folder, prefix=prefix, env=env)
                clock.start()
                self.assertEqual(clock.close(), 0)
                st = os.stat(path)
                self.assertEqual((st.st_uid, st.st_gid, stat.S_IMODE(st.st_mode)),
                                 (NOBODY, NOBODY, 0o640))
                with open(path) as f:
                    saved = f.read()
                self.assertNotIn("extra", saved, "%s's save was dropped" % who)
                self.assertIn('"is_24hr": true', saved)
                os.remove(os.path.join(folder, "stderr.log"))

    # -- the system's time zone --------------------------------------------------------
    def test_the_clock_follows_a_new_system_zone(self):
        mounts = self.private_mounts()
        # /etc/localtime is most often a symlink: the bind mount lands on its target,
        # which inside the namespace then holds the new zone.
        mounts.run("mount", "--bind", os.path.join(ZONEINFO, "Etc/UTC"), "/etc/localtime")
        workdir = tempfile.mkdtemp(prefix="kelo-work-", dir=self.desktop.tmp)
        clock = ClockWindow(self.desktop, workdir=workdir, prefix=mounts.prefix(workdir),
                            env={"TZ": None})
        clock.start()
        try:
            clock.wait_for_text(shows_time_of(0), "the clock in UTC")
            mounts.run("mount", "--bind", os.path.join(ZONEINFO, "Asia/Tokyo"), "/etc/localtime")
            clock.wait_for_text(shows_time_of(9), "the clock in Tokyo's time")
        finally:
            code = clock.close()
        self.assertEqual(code, 0)


# The system as seen inside a chroot: the real folders bound in, the root itself a plain
# folder of a tmpfs (no mount point), as in a debootstrap root entered with chroot.
CHROOT_SCRIPT = """
set -e
root="$1/root"; shift
mount -t tmpfs kelo-chroot "${root%/root}"
mkdir "$root"
for link in bin sbin lib lib64; do
  if [ -L "/$link" ]; then ln -s "$(readlink "/$link")" "$root/$link"; fi
done
for folder in /usr /etc /dev /proc /sys /tmp "$@"; do
  mkdir -p "$root$folder" && mount --bind "$folder" "$root$folder"
done
cd "$root"
exec chroot "$root" sh -c 'cd "$0" && exec "$@"' "$KELO_CASES_DIR" "$PYTHON" -B -m unittest -v \
  test_outside_faults.OutsideFaultsTest.test_a_device_node_behind_a_symlink_survives_the_save \
  test_outside_faults.OutsideFaultsTest.test_the_clock_follows_a_new_system_zone
"""


@unittest.skipUnless(os.path.exists("/usr/bin/unshare") and os.path.exists("/usr/sbin/chroot"),
                     "needs unshare and chroot")
class WithoutPrivateMountsTest(unittest.TestCase):
    def test_the_namespace_cases_skip_with_their_reason_in_a_chroot(self):
        if not is_root():
            self.skipTest("a chroot needs root")
        if no_private_mounts():
            self.skipTest(no_private_mounts())
        here = os.path.dirname(os.path.abspath(__file__))
        binary = os.path.dirname(os.path.abspath(os.environ.get("KELO_BINARY", "build/x")))
        top = tempfile.mkdtemp(prefix="kelo-chroot-")
        self.addCleanup(shutil.rmtree, top, ignore_errors=True)
        env = dict(os.environ, KELO_CASES_DIR=here, PYTHON="/usr/bin/python3")
        out = subprocess.run(["unshare", "-m", "--propagation", "private", "sh", "-c",
                              CHROOT_SCRIPT, "kelo-chroot", top, here, binary],
                             stdin=subprocess.DEVNULL, capture_output=True, text=True,
                             env=env, timeout=600)
        report = out.stdout + out.stderr
        self.assertEqual(out.returncode, 0, report)
        self.assertEqual(report.count("skipped 'no private mount namespace here"), 2, report)


if __name__ == "__main__":
    unittest.main()
