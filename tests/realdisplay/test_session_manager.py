"""The clock and an X session manager (XSMP): a manager killed with SIGKILL does not
take the clock with it, and the clock asks no session to restart it (it would come back
without its working folder)."""
import os
import select
import subprocess
import time
import unittest

from clock_window import TIMEOUT, ClockWindow
from desktop_case import DesktopTestCase

STUB = os.environ.get("KELO_SESSION_MANAGER_STUB", "")


class Manager:
    """The test's own session manager, its report read line by line."""

    def __init__(self, env):
        self.proc = subprocess.Popen([STUB], stdout=subprocess.PIPE, stdin=subprocess.DEVNULL,
                                     env=env, text=True)
        self.lines = []
        first = self.line()
        if not first or not first.startswith("listening "):
            raise AssertionError("the session manager said %r" % first)
        self.address = first.split(" ", 1)[1]

    def line(self, timeout=TIMEOUT):
        """The next report, or None at its end or the deadline."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.proc.stdout], [], [], left)[0]:
                return None
            text = self.proc.stdout.readline()
            if not text:
                return None
            self.lines.append(text.rstrip("\n"))
            return self.lines[-1]

    def kill(self):
        self.proc.kill()
        self.proc.wait()
        # Whatever it reported before it died.
        for text in self.proc.stdout:
            self.lines.append(text.rstrip("\n"))
        self.proc.stdout.close()


@unittest.skipUnless(os.path.exists(STUB), "the test session manager was not built")
class SessionManagerTest(DesktopTestCase):
    def test_a_killed_session_manager_leaves_the_clock_running_and_it_asks_no_restart(self):
        manager = Manager(self.desktop.child_env())
        self.addCleanup(lambda: manager.proc.poll() is None and manager.kill())
        clock = ClockWindow(self.desktop, env={"SESSION_MANAGER": manager.address}).start()
        try:
            # Qt registers, if at all, while the application object is made: before the
            # window shows.
            clock.wait_for_text(lambda t: ":" in t, "the clock's digits")
            manager.kill()
            # Ticking on after the manager's death: the shown second changes twice.
            for _ in range(2):
                shown = clock.shown_text()
                clock.wait_for_text(lambda t, shown=shown: t != shown,
                                    "the clock to tick on after the session manager died")
            self.assertIsNone(clock.proc.poll(), clock.log())
        finally:
            code = clock.close()
        self.assertEqual(code, 0)
        self.assertIsNotNone(clock.settings(), "the close steps did not run")
        # No client registered, so no restart command names the clock.
        self.assertEqual([l for l in manager.lines if l.startswith("registered")], [],
                         "the clock registered with the session manager:\n%s"
                         % "\n".join(manager.lines))


if __name__ == "__main__":
    unittest.main()
