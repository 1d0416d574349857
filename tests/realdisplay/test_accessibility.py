"""What a screen reader finds over AT-SPI: the names of the window's elements, the
digit row as one element named by the text shown, and how often it is renamed."""
import re
import time
import unittest

import accessibility as a11y
from accessibility import shown_now
from clock_window import ClockWindow
from desktop_case import DesktopTestCase
from real_desktop import wait_for

NAME_CHANGED = "object:property-change:accessible-name"
VALUE_CHANGED = "object:property-change:accessible-value"
STOPWATCH_TEXT = re.compile(r"^\d\d:\d\d:\d\d\.\d\d$")
TIMEOUT = 30.0


class AccessibilityTest(DesktopTestCase):
    def setUp(self):
        self.clock = ClockWindow(self.desktop).start()
        self.app = self.clock.a11y_app()
        self.log = a11y.EventLog(NAME_CHANGED, VALUE_CHANGED)
        self.clock.wait_for_text(shown_now, "the row to name the current time")

    def tearDown(self):
        self.log.close()
        self.assertEqual(self.clock.close(), 0)

    def find(self, role, name):
        return a11y.find(self.app, lambda n: a11y.role(n) == role and a11y.name(n) == name)

    def wait_for_node(self, role, name):
        return wait_for(lambda: self.find(role, name), TIMEOUT, interval=0.1,
                        what="a %s named %r" % (role, name))

    def row_events_over(self, seconds):
        """How often the row was renamed while events were pumped for seconds, and the
        most a flood-free row could have been renamed in the time that really passed
        (one per second, plus one for each end of the window)."""
        row = a11y.digit_row(self.app)
        self.log.clear()
        start = time.monotonic()
        self.log.pump(seconds)
        elapsed = time.monotonic() - start
        return len(self.log.of(row, NAME_CHANGED)), int(elapsed) + 2

    def test_clock_mode_elements_carry_their_names(self):
        window = self.app.getChildAtIndex(0)
        self.assertEqual(a11y.name(window), "Kelo Timing")
        row = a11y.digit_row(self.app)
        self.assertEqual(a11y.child_count(row), 0, "the row's characters are not elements")
        self.assertTrue(shown_now(a11y.row_text(self.app)), a11y.name(row))
        self.assertTrue(a11y.name(row).startswith("Clock, "), a11y.name(row))
        self.assertEqual(self.clock.status_text(), "CLOCK")
        self.assertTrue(a11y.showing(self.find("push button", "Settings")))
        self.assertIsNotNone(self.find("push button", "Stop Alarm"))
        bar = self.find("slider", "clock")
        self.assertIsNotNone(bar, a11y.dump(self.app))
        self.assertEqual(a11y.value(bar), 0)
        one_char = a11y.find(self.app, lambda n: a11y.role(n) == "label" and a11y.showing(n)
                             and len(a11y.name(n) or "") == 1)
        self.assertIsNone(one_char, a11y.dump(self.app))

    def test_a_mode_change_renames_the_status_line_the_bar_and_the_row(self):
        status = a11y._display_labels(self.app)[1]
        bar = self.find("slider", "clock")
        row = a11y.digit_row(self.app)
        self.log.clear()
        self.clock.step_modes("Right", 1, "TIMER")
        self.wait_for_node("slider", "timer")
        self.clock.wait_for_text(lambda t: t == "00:05:00", "the timer's text")
        self.log.pump(0.5)
        self.assertGreaterEqual(len(self.log.of(status, NAME_CHANGED)), 1)
        self.assertGreaterEqual(len(self.log.of(bar, NAME_CHANGED)), 1)
        self.assertGreaterEqual(len(self.log.of(bar, VALUE_CHANGED)), 1)
        # The new value comes from the bar already named by the new mode.
        kinds = [k for k, s, _ in self.log.events if s == bar]
        self.assertLess(kinds.index(NAME_CHANGED), kinds.index(VALUE_CHANGED), kinds)
        self.assertEqual(a11y.value(bar), 1)
        self.assertGreaterEqual(len(self.log.of(row, NAME_CHANGED)), 1)

    def test_the_clock_renames_the_row_once_a_second(self):
        renamed, most = self.row_events_over(4.0)
        self.assertGreaterEqual(renamed, 2)
        self.assertLessEqual(renamed, most)

    def test_a_running_stopwatch_is_renamed_at_most_once_a_second_and_fully_when_paused(self):
        self.clock.key("Right")
        self.clock.key("Right")
        self.wait_for_node("slider", "stopwatch")
        self.clock.key("space")
        self.clock.wait_for_text(lambda t: STOPWATCH_TEXT.match(t) and t != "00:00:00.00",
                                 "the stopwatch to run")
        renamed, most = self.row_events_over(4.0)
        self.assertGreaterEqual(renamed, 2, "the row follows a running stopwatch")
        self.assertLessEqual(renamed, most, "a running stopwatch floods the reader")
        row = a11y.digit_row(self.app)
        others = [(a11y.role(s), a11y.name(s)) for k, s, _ in self.log.events
                  if k == NAME_CHANGED and s != row]
        self.assertEqual(others, [], "only the row is renamed, never a single character")

        self.clock.key("space")
        self.log.pump(1.5)  # the pause's own rename arrives
        paused = self.clock.shown_text()
        self.assertRegex(paused, STOPWATCH_TEXT)
        renamed, _ = self.row_events_over(2.0)
        self.assertEqual(renamed, 0, "a paused stopwatch's row stays as it is")
        self.assertEqual(self.clock.shown_text(), paused)
        # Back from the timer the row is named at once by what it shows: the same text,
        # so the paused name was the whole paused time.
        self.clock.key("Left")
        self.clock.wait_for_text(lambda t: t == "00:05:00", "the timer's text")
        self.clock.key("Right")
        self.clock.wait_for_text(lambda t: STOPWATCH_TEXT.match(t), "the stopwatch's text")
        self.assertEqual(self.clock.shown_text(), paused)

    def test_settings_panel_entries_are_named_by_their_labels(self):
        self.clock.key("Left")  # interval, the mode before the clock
        self.wait_for_node("slider", "interval")
        self.clock.key("s")
        for role, name in (("text", "Work (sec):"), ("text", "Break (sec):"),
                           ("text", "Rounds:"), ("slider", "Numeral H-Spacing"),
                           ("slider", "Digit Font Size")):
            node = self.wait_for_node(role, name)
            self.assertTrue(a11y.showing(node), name)
            label = self.find("label", name)
            self.assertTrue(label is not None and a11y.showing(label), name)


if __name__ == "__main__":
    unittest.main()
