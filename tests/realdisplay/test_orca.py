"""What the Orca screen reader says, step by step, as a blind user drives the program
with the keyboard alone: read from Orca's debug log, never from the tree itself."""
import datetime
import json
import re
import time
import unittest

from clock_window import ClockWindow
from desktop_case import DesktopTestCase
from orca_reader import OrcaReader, orca_desktop

CLOCK_TIME = re.compile(r"\d\d:\d\d:\d\d [AP]M")
COUNTDOWN = re.compile(r"\d\d:\d\d:\d\d")
STOPWATCH = re.compile(r"\d\d:\d\d:\d\d\.\d\d")


def alarm_config_ringing_now():
    """Settings whose alarm rings in the current minute, leaving it at least 10 s to go
    (the program runs on UTC, as the tests do)."""
    now = datetime.datetime.utcnow()
    if now.second > 50:
        time.sleep(61 - now.second)
        now = datetime.datetime.utcnow()
    return json.dumps({"alarm_hour": now.hour, "alarm_minute": now.minute,
                       "alarm_active": True, "alarm_configured": True, "is_24hr": True})


class OrcaTest(DesktopTestCase):
    @classmethod
    def setUpClass(cls):
        cls.desktop = orca_desktop(cls.SCREENS)
        try:
            cls.orca = OrcaReader(cls.desktop).start()
        except BaseException:
            super().tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.orca.close()
        super().tearDownClass()

    def setUp(self):
        self.orca.mark()

    def tearDown(self):
        self.assertEqual(self.clock.close(), 0)

    def start(self, config=None):
        self.orca.mark()
        self.clock = ClockWindow(self.desktop, config=config).start()
        return self.clock

    def to_timer(self, shown, config=None):
        """Starts the program and steps from its greeting to the timer, said with its time."""
        self.start(config)
        self.says(r"Clock, ", "the greeting")
        self.step("Right")
        self.says(r"Timer, " + shown, "the timer")

    def says(self, pattern, what):
        """Waits for an utterance since the last step matching pattern; returns it."""
        regex = re.compile(pattern)
        return self.orca.wait_for_speech(lambda t: regex.search(t), what)

    def step(self, key, modifier=None):
        """Forgets what was said, then presses key."""
        self.orca.mark()
        if modifier:
            self.clock.chord(modifier, key)
        else:
            self.clock.key(key)

    def test_start_mode_change_and_start_pause_are_spoken(self):
        self.start()
        self.says(r"^Kelo Timing frame", "the window's name")
        greeting = self.says(r"^notification Clock, " + CLOCK_TIME.pattern,
                             "the mode and the time")
        self.assertTrue(greeting.startswith("notification Clock, "), greeting)

        self.step("Right")
        self.says(r"Timer, 00:05:00", "the new mode with its time")
        self.step("space")
        self.says(r"Timer started", "the start")
        time.sleep(1.5)
        self.step("space")
        paused = self.says(r"Timer paused, " + COUNTDOWN.pattern, "the pause with its time")
        self.assertRegex(paused, r"00:04:5\d")
        self.step("Left")
        self.says(r"Clock, " + CLOCK_TIME.pattern, "back to the clock")

    def test_the_panel_and_its_controls_are_spoken(self):
        self.to_timer("00:05:00")
        self.step("s")
        self.says(r"SETTINGS & CONTROLS, Mode Settings: TIMER panel",
                  "the panel with its section")
        # The shortcut hint and the credit line are not read at each opening.
        self.clock.settle(1.0)
        self.assertFalse([t for t in self.orca.spoken() if "Switch Mode" in t or "Sorvane" in t],
                         self.orca.spoken())
        self.step("Tab")
        self.says(r"^Hours text", "the first entry with its role")
        self.step("Tab")
        self.says(r"^Minutes text", "the next entry")
        self.step("Tab", "Shift_L")
        self.says(r"^Hours text", "Shift+Tab back")
        # A ten-minute timer, set with Return in an entry.
        self.clock.key("Tab")
        self.clock.type_text("10")
        self.step("Return")
        self.says(r"Timer set, 00:10:00", "the new time")
        self.step("s")
        self.says(r"SETTINGS & CONTROLS, Mode Settings: TIMER panel", "the panel again")
        for _ in range(5):
            self.clock.key("Tab")
        self.orca.mark()
        self.clock.key("Tab")
        control = self.says(r"(slider|check box|push button)", "a general control")
        self.step("Escape")
        self.says(r"^Kelo Timing frame", "back in the window")
        self.assertTrue(control)

    def test_a_refused_entry_is_told_by_the_dialogs_text(self):
        self.to_timer("00:00:01", json.dumps({"timer_duration_seconds": 1}))
        self.step("s")
        self.says(r"SETTINGS & CONTROLS", "the panel")
        for _ in range(3):  # to the seconds, emptied
            self.clock.key("Tab")
        self.clock.key("BackSpace")
        self.step("Return")
        self.says(r"Timer must be at least 1 second", "the dialog's text")
        self.step("Return")
        self.says(r"Seconds text|SETTINGS & CONTROLS", "back in the panel")

    def test_a_ringing_alarm_is_announced_stopped_with_tab_and_confirmed(self):
        self.start(alarm_config_ringing_now())
        self.says(r"Alarm ringing\. Stop Alarm stops it, reached with Tab",
                  "the ringing, and how to stop it")
        # The time has the focus; Tab reaches the stop button.
        self.step("Tab")
        self.says(r"Stop Alarm push button", "the stop button")
        self.step("Return")
        self.says(r"^notification Alarm stopped", "the stop confirmed")

    def test_a_timers_end_and_the_interval_trainers_phases_are_spoken(self):
        self.to_timer("00:00:02", json.dumps({"timer_duration_seconds": 2,
                                              "interval_work_seconds": 2,
                                              "interval_break_seconds": 1,
                                              "interval_rounds": 1}))
        self.step("space")
        self.says(r"Timer finished", "the timer's end")
        self.step("Left")
        self.clock.key("Left")
        self.says(r"^notification Interval, .*INTERVAL: READY", "the trainer, ready")
        self.step("space")
        self.says(r"Interval started\. INTERVAL: WORK \(1/1\)", "the first phase")
        # The break is short: what happens within a moment is said as one message.
        self.says(r"INTERVAL: BREAK \(1/1\)", "the break")
        self.says(r"INTERVAL: COMPLETE", "the trainer's end")

    def test_a_running_stopwatch_is_not_read_out_every_second(self):
        self.start()
        self.says(r"Clock, ", "the greeting")
        self.step("Right")
        self.clock.key("Right")
        self.says(r"Stopwatch, " + STOPWATCH.pattern, "the stopwatch")
        self.step("space")
        self.says(r"Stopwatch started", "the start")
        self.orca.mark()
        time.sleep(10)
        spoken = self.orca.spoken()
        self.assertLessEqual(len(spoken), 10, spoken)
        self.step("Tab")
        self.says(r"Settings push button", "the settings button")
        self.step("Tab", "Shift_L")
        row = self.says(STOPWATCH.pattern + r" label", "the row's time, moved to")
        self.assertNotIn("00:00:00.00", row)


    def test_full_screen_a_resume_the_menu_and_the_saved_alarm_are_spoken(self):
        self.to_timer("00:05:00")
        self.step("f")
        self.says(r"^notification Full screen\.?$", "full screen entered")
        self.step("f")
        self.says(r"^notification Full screen off", "full screen left")
        self.clock.key("space")
        time.sleep(1.5)
        self.step("space")
        self.says(r"Timer paused, " + COUNTDOWN.pattern, "the pause")
        self.step("space")
        resumed = self.says(r"Timer resumed, " + COUNTDOWN.pattern, "the resume with its time")
        # The run counted before the pause, so the resumed time is below the set one.
        self.assertNotIn("00:05:00", resumed)
        # Where Am I (the keypad's Enter) where the focus is, the time: the mode, its
        # state and the time.
        self.clock.key("space")
        self.says(r"Timer paused", "the pause")
        self.step("KP_Enter")
        self.says(r"Timer, paused, " + COUNTDOWN.pattern, "Where Am I")
        self.step("Right")
        self.clock.key("Right")
        self.says(r"Alarm, ", "the alarm mode")
        self.step("s")
        self.says(r"SETTINGS & CONTROLS, Mode Settings: ALARM", "the panel")
        self.step("Tab")
        self.says(r"^Hour text", "the hour entry")
        self.clock.key("End")
        self.step("a")
        self.clock.key("b")
        self.clock.settle(1.0)
        self.assertFalse([t for t in self.orca.spoken() if "deleted" in t.lower() or
                          "inserted" in t.lower()], self.orca.spoken())
        self.clock.key("Tab")
        self.step("Tab")
        self.says(r"combo box", "the AM/PM menu")
        self.step("Down")
        self.says(r"^notification PM\.?$", "the menu's new value")
        self.step("Tab")
        self.says(r"Save & Enable Alarm push button", "the save button")
        self.step("Return")
        saved = self.says(r"Alarm set for \d\d:\d\d [AP]M", "the saved alarm")
        self.assertNotIn("ALARM.", saved)

    def test_a_rebuilt_panel_keeps_the_focus_and_speaks_the_new_state(self):
        self.start()
        self.says(r"Clock, ", "the greeting")
        self.step("s")
        self.says(r"SETTINGS & CONTROLS", "the panel")
        for _ in range(8):
            self.orca.mark()
            self.clock.key("Tab")
            try:
                self.orca.wait_for_speech(lambda t: "24-Hour Clock Format" in t, "24-hour",
                                          timeout=3.0)
                break
            except AssertionError:
                continue
        self.step("Return")
        self.says(r"24-Hour Clock Format check box checked", "the box's new state")
        self.step("Tab")
        self.says(r"Fullscreen \(F\) push button", "the next control after the box")

if __name__ == "__main__":
    unittest.main()
