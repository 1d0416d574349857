"""A window that is not the active one asks for attention when the alarm starts ringing
or a countdown's cue plays. On X11 Qt's alert is the window manager's state
_NET_WM_STATE_DEMANDS_ATTENTION (the ICCCM urgency bit of WM_HINTS stays as it is), which
the window manager clears when the user comes back to the window."""
import datetime
import os
import json
import unittest

from Xlib import X, Xatom
from Xlib.protocol import event as xevent

from clock_window import ClockWindow
from desktop_case import DesktopTestCase
from real_desktop import wait_for

DEMANDS_ATTENTION = "_NET_WM_STATE_DEMANDS_ATTENTION"
TIMEOUT = 30.0
FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"


class AttentionTest(DesktopTestCase):
    def tearDown(self):
        if getattr(self, "other", None) is not None:
            self.other.destroy()
            self.desktop.x.sync()
        if getattr(self, "clock", None) is not None:
            self.assertEqual(self.clock.close(), 0)

    def urgent(self):
        return DEMANDS_ATTENTION in self.clock.wm_state()

    def active_window(self):
        prop = self.clock.root.get_full_property(self.clock.atom("_NET_ACTIVE_WINDOW"),
                                                 Xatom.WINDOW)
        return prop.value[0] if prop and len(prop.value) else None

    def activate_another_window(self):
        """Maps a window of another client and waits until the window manager made it
        the active one."""
        x = self.desktop.x
        self.other = self.clock.root.create_window(0, 0, 300, 200, 0, X.CopyFromParent)
        self.other.set_wm_name("other")
        self.other.map()
        x.sync()
        wait_for(lambda: self.active_window() == self.other.id, TIMEOUT,
                 what="the other window to be active")
        self.assertFalse(self.urgent())

    def test_a_countdown_cue_in_an_inactive_window_asks_for_attention(self):
        self.clock = ClockWindow(self.desktop, config={"timer_duration_seconds": 3}).start()
        wait_for(lambda: self.active_window() == self.clock.window.id, TIMEOUT,
                 what="the clock to be active")
        self.clock.step_modes("Right", 1, "TIMER")
        self.clock.key("space")
        self.activate_another_window()
        wait_for(self.urgent, TIMEOUT, what="the urgency hint")
        # Back at the window (as a taskbar would bring it back), the request ends.
        self.clock.root.send_event(
            xevent.ClientMessage(window=self.clock.window,
                                 client_type=self.clock.atom("_NET_ACTIVE_WINDOW"),
                                 data=(32, [2, X.CurrentTime, 0, 0, 0])),
            event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.desktop.x.sync()
        wait_for(lambda: self.active_window() == self.clock.window.id, TIMEOUT,
                 what="the clock to be active again")
        wait_for(lambda: not self.urgent(), TIMEOUT, what="the request to end")

    def test_the_alarm_ringing_in_an_inactive_window_asks_for_attention(self):
        # The program's clock starts 6 s before the alarm's minute.
        start = datetime.datetime(2026, 3, 4, 6, 59, 54)
        config = {"alarm_hour": 7, "alarm_minute": 0, "alarm_active": True,
                  "alarm_configured": True}
        env = {"LD_PRELOAD": FAKETIME, "FAKETIME": "@" + start.strftime("%Y-%m-%d %H:%M:%S"),
               "FAKETIME_DONT_FAKE_MONOTONIC": "1", "FAKETIME_DONT_RESET": "1"}
        if "ASAN_OPTIONS" in os.environ:
            # AddressSanitizer refuses to start behind a preloaded library unless told.
            env["ASAN_OPTIONS"] = os.environ["ASAN_OPTIONS"] + ":verify_asan_link_order=0"
        self.clock = ClockWindow(self.desktop, config=config, env=env).start()
        self.activate_another_window()
        self.assertFalse(self.urgent(), "not before the alarm rings")
        wait_for(self.urgent, TIMEOUT, what="the urgency hint")
        self.assertEqual(self.clock.status_text(), "CLOCK")


if __name__ == "__main__":
    unittest.main()
