"""The settings panel on a real desktop: the check boxes' tick, every control within reach
in a small window by keyboard and by wheel, Enter in an entry as its section's button,
and the panel's look at three window sizes.

Controls are found through the accessible tree (names, roles, extents, focus) and looked
at through the X server's pixels. Set KELO_PANEL_SHOTS to a folder to keep screenshots.
"""
import json
import os
import signal
import threading
import time
import unittest

import accessibility
from clock_window import ClockWindow
from desktop_case import DesktopTestCase
from real_desktop import wait_for

from Xlib import X, XK, Xatom
from Xlib.ext import xtest

MODES = ["clock", "timer", "stopwatch", "alarm", "pomodoro", "interval"]
PROGRESS = "Show Minimalist Progress Bar"
HIDE = "Hide \u2699 Button"
TIMEOUT = 30.0
PANEL_BG = (0x1A, 0x18, 0x17)
FOCUS_MARK = (0xFF, 0xB0, 0x00)


def near_white(p):
    return min(p) >= 200


class Panel:
    """The open panel of one running clock, read through its accessible tree."""

    def __init__(self, test, clock):
        self.test, self.clock = test, clock
        self.pyatspi = accessibility._pyatspi

    # -- the tree --------------------------------------------------------------------
    def _frame_node(self):
        """The shown panel among the main window's children, or None."""
        return accessibility.settings_panel(self.clock.a11y_app())

    def nodes(self):
        """The shown nodes of the open panel, the panel first; [] while it is closed."""
        frame = self._frame_node()
        if frame is None:
            return []
        cx, cy, _, _ = self.clock.client_rect()
        out = []
        for node, _ in accessibility.walk(frame, limit=12):
            if not accessibility.showing(node):
                continue
            try:
                e = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
                state = node.getState()
            except Exception:
                continue
            out.append({"node": node, "role": accessibility.role(node),
                        "name": accessibility.name(node) or "",
                        "rect": (e.x - cx, e.y - cy, e.width, e.height),
                        "focused": state.contains(self.pyatspi.STATE_FOCUSED)})
        return out

    def frame(self):
        nodes = self.nodes()
        return nodes[0] if nodes else None

    def is_open(self):
        return self._frame_node() is not None

    def find(self, role, name=None, index=0):
        """The index-th shown node of that role (and name) inside the panel."""
        hits = [n for n in self.nodes()[1:] if n["role"] == role and
                (name is None or n["name"] == name)]
        return hits[index] if len(hits) > index else None

    def wait_find(self, role, name=None, index=0):
        return wait_for(lambda: self.find(role, name, index), TIMEOUT,
                        interval=0.1, what=f"{role} {name!r} #{index} in the panel")

    def view(self):
        """The part of the panel where its controls show: below the title, inside the
        frame and the window."""
        fx, fy, fw, fh = self.frame()["rect"]
        title = self.wait_find("label", "SETTINGS & CONTROLS")
        tx, ty, tw, th = title["rect"]
        _, _, w, h = self.clock.client_rect()
        top = max(ty + th, 0)
        bottom = min(fy + fh, h)
        left, right = max(fx, 0), min(fx + fw, w)
        return (left, top, right - left, bottom - top)

    def in_view(self, rect):
        return contains(self.view(), rect, 0)

    # -- opening and moving around ---------------------------------------------------
    def open(self):
        if not self.is_open():
            self.clock.key("s")
        wait_for(self.is_open, TIMEOUT, interval=0.1, what="the panel to open")
        self.clock.settle(0.2)

    def close(self):
        if self.is_open():
            self.clock.key("Escape")
        wait_for(lambda: not self.is_open(), TIMEOUT, interval=0.1, what="the panel to close")

    def tab_to(self, role, name=None, index=0, limit=40):
        """Tab until that control holds the focus; returns it as it is then."""
        for _ in range(limit):
            n = self.find(role, name, index)
            if n and n["focused"]:
                return n
            self.clock.key("Tab", hold_ms=30)
            self.clock.settle(0.08)
        n = wait_for(lambda: (lambda m: m if m and m["focused"] else None)(
            self.find(role, name, index)), 3.0, interval=0.1, what=f"focus on {name or role}")
        return n

    def wheel_to(self, role, name=None, index=0, notches=-1, limit=30):
        """Turns the wheel over the middle of the panel until the control is in view."""
        for _ in range(limit):
            n = self.find(role, name, index)
            if n and self.in_view(n["rect"]):
                return n
            x, y, w, h = self.view()
            self.clock.wheel(x + w // 2, y + h // 2, notches)
            self.clock.settle(0.1)
        self.test.fail(f"the wheel did not bring {name or role} into view")

    def click(self, n, dx=None):
        x, y, w, h = n["rect"]
        self.clock.click(x + (w // 2 if dx is None else dx), y + h // 2)
        self.clock.settle(0.05)

    def replace_text(self, entry, text):
        """Clicks into the entry, selects all it holds (Ctrl+A) and types text over it."""
        self.click(entry)
        c = self.clock
        ctrl = c.x.keysym_to_keycode(XK.string_to_keysym("Control_L"))
        a = c.x.keysym_to_keycode(XK.string_to_keysym("a"))
        for kind, code, delay in ((X.KeyPress, ctrl, 10), (X.KeyPress, a, 20),
                                  (X.KeyRelease, a, 30), (X.KeyRelease, ctrl, 20)):
            xtest.fake_input(c.x, kind, code, time=delay)
        c.x.sync()
        time.sleep(0.1)
        if text:
            c.type_text(text)
        else:
            c.key("BackSpace", hold_ms=20)


def contains(outer, inner, slack):
    ox, oy, ow, oh = outer
    ix, iy, iw, ih = inner
    return (ix >= ox - slack and iy >= oy - slack and ix + iw <= ox + ow + slack and
            iy + ih <= oy + oh + slack)


class SettingsPanelTest(DesktopTestCase):
    SCREENS = ((1920, 1200),)

    def setUp(self):
        self.clock = ClockWindow(self.desktop).start()
        self.panel = Panel(self, self.clock)

    def tearDown(self):
        self.clock.close()

    # -- helpers ---------------------------------------------------------------------
    def resize(self, w, h):
        self.clock.window.configure(x=20, y=40, width=w, height=h)
        self.clock.x.sync()
        self.clock.wait_until(lambda: self.clock.client_rect()[2:] == (w, h),
                              f"the window at {w}x{h}")
        self.clock.settle(0.3)

    def show_mode(self, mode):
        """From clock mode with the panel closed, the arrow keys to that mode."""
        for _ in range(MODES.index(mode)):
            self.clock.key("Right")
        want = mode.upper()
        self.clock.wait_until(lambda: (self.clock.status_text() or "").startswith(want),
                              f"mode {mode}")

    def saved(self):
        text = self.clock.settings()
        return json.loads(text) if text else {}

    def wait_saved(self, key, value, what):
        self.clock.wait_until(lambda: self.saved().get(key) == value, what)

    def dialogs(self):
        """Titles of the program's other top-level windows: its message boxes."""
        c = self.clock
        prop = c.root.get_full_property(c.atom("_NET_CLIENT_LIST"), Xatom.WINDOW)
        titles = []
        for wid in (prop.value if prop else []):
            if wid == c.window.id:
                continue
            win = c.x.create_resource_object("window", wid)
            try:
                pid = win.get_full_property(c.atom("_NET_WM_PID"), Xatom.CARDINAL)
                name = win.get_full_property(c.atom("_NET_WM_NAME"), c.atom("UTF8_STRING"))
            except Exception:
                continue
            if pid and pid.value[0] == c.proc.pid and name:
                titles.append(name.value.decode())
        return titles

    def shot(self, name):
        folder = os.environ.get("KELO_PANEL_SHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            self.clock.screenshot(os.path.join(folder, name + ".png"))

    # -- the check boxes -------------------------------------------------------------
    def test_ticked_and_unticked_boxes_are_one_size_and_the_caption_stays(self):
        self.show_mode("timer")
        self.panel.open()
        for name, key in ((PROGRESS, "show_timer_progress"), ("24-Hour Clock Format", "is_24hr"),
                          (HIDE, "hide_btn_state")):
            before_node = self.panel.wait_find("check box", name)
            rect = before_node["rect"]
            before = self.clock.grab(rect)
            was = self.saved().get(key, name == PROGRESS)
            self.panel.click(before_node, dx=rect[3] // 2)
            self.wait_saved(key, not was, f"{name} toggled")
            self.clock.move(rect[0] + rect[2] + 60, rect[1] - 30)  # out of the way
            self.clock.settle(0.3)
            after_node = self.panel.wait_find("check box", name)
            self.assertEqual(after_node["rect"], rect, name)
            after = self.clock.grab(rect)
            box_w = rect[3]  # the box is about as wide as the row is high
            # Focused, the caption has its mark around it; the box is the same.

            def box_extent(px):
                xs, ys = [], []
                for y in range(px.height):
                    for x in range(box_w):
                        if px.pixel(x, y) not in (PANEL_BG, FOCUS_MARK):
                            xs.append(x)
                            ys.append(y)
                return (min(xs), min(ys), max(xs), max(ys)) if xs else None

            def white(px, x0, x1):
                return {(x, y) for y in range(px.height) for x in range(x0, x1)
                        if near_white(px.pixel(x, y))}

            self.assertIsNotNone(box_extent(before), name)
            self.assertEqual(box_extent(before), box_extent(after), name)
            ticked, unticked = (after, before) if not was else (before, after)
            self.assertEqual(len(white(unticked, 0, box_w)), 0, name)
            self.assertGreaterEqual(len(white(ticked, 0, box_w)), 6, name)
            # The caption: the same white pixels, in the same places.
            caption_before = white(before, box_w, rect[2])
            self.assertGreater(len(caption_before), 20, name)
            self.assertEqual(caption_before, white(after, box_w, rect[2]), name)

    # -- texts with '&' --------------------------------------------------------------
    def test_section_buttons_show_their_ampersand(self):
        # Qt's accessible name drops a shortcut marker, so a text read as one shows up
        # here as "Set  Reset Timer".
        current = "clock"
        for mode, text in (("timer", "Set & Reset Timer"), ("alarm", "Save & Enable Alarm"),
                           ("interval", "Set & Reset Interval")):
            self.panel.close()
            for _ in range(MODES.index(mode) - MODES.index(current)):
                self.clock.key("Right")
            current = mode
            self.panel.open()
            self.panel.wait_find("push button", text)
        self.assertEqual(self.panel.wait_find("label", "SETTINGS & CONTROLS")["name"],
                         "SETTINGS & CONTROLS")

    # -- within reach in a small window ----------------------------------------------
    SECTIONS = {
        "timer": (("text", None, 0), ("check box", PROGRESS, 0)),
        "alarm": (("text", None, 0), ("push button", "Save & Enable Alarm", 0)),
        "pomodoro": (("push button", "25/5", 0), ("check box", PROGRESS, 0)),
        "interval": (("text", None, 0), ("check box", PROGRESS, 0)),
    }

    def reach_in_small_window(self, mode):
        self.resize(400, 300)
        self.show_mode(mode)
        p = self.panel
        first, last = self.SECTIONS[mode]

        # By keyboard. The general section's last and first, then the section's last.
        p.open()
        title = p.wait_find("label", "SETTINGS & CONTROLS")["rect"]
        # A press on the scroll bar is inside the panel, and the bar lies in the window.
        bar = p.wait_find("scroll bar")
        self.assertTrue(contains((0, 0, 400, 300), bar["rect"], 0), bar["rect"])
        p.click(bar)
        self.clock.settle(0.2)
        self.assertTrue(p.is_open(), "a press on the scroll bar")
        n = p.tab_to("check box", HIDE)
        self.assertTrue(p.in_view(n["rect"]), "hide box by Tab")
        self.clock.key("Return")
        self.wait_saved("hide_btn_state", True, "hide box by Return")
        n = p.tab_to("slider", "Numeral H-Spacing")
        self.assertTrue(p.in_view(n["rect"]), "spacing slider by Tab")
        self.clock.key("Right")
        self.wait_saved("h_spacing", 9, "spacing slider by Right")
        self.assertEqual(p.wait_find("label", "SETTINGS & CONTROLS")["rect"], title)
        n = p.tab_to(*last)
        self.assertTrue(p.in_view(n["rect"]), f"{mode}'s last control by Tab")
        self.clock.key("Return")
        self.use_last(mode, False)
        # The section's first control; using it applies and closes the panel.
        p.open()
        n = p.tab_to(*first)
        self.assertTrue(p.in_view(n["rect"]), f"{mode}'s first control by Tab")
        if first[0] == "text":
            self.clock.type_text("7")  # Tab selected what the entry held
        self.clock.key("Return")
        self.clock.wait_until(lambda: not p.is_open(), f"{mode} applied by the keyboard")
        self.check_first(mode, 7)

        # By wheel; over the lower part of the panel, where the mode bar lies beneath
        # it, the wheel scrolls and never switches modes.
        p.open()
        status = self.clock.status_text()
        n = p.wheel_to("check box", HIDE, notches=-1)
        p.click(n, dx=n["rect"][3] // 2)
        self.wait_saved("hide_btn_state", False, "hide box clicked after the wheel")
        x, y, w, h = p.view()
        self.clock.wheel(x + w // 2, y + h - 6, -5)
        self.clock.wheel(x + w // 2, y + h - 6, +5)
        self.clock.settle(0.3)
        self.assertEqual(self.clock.status_text(), status, "the wheel over the panel")
        n = p.wheel_to(*last, notches=+1)
        p.click(n, dx=n["rect"][3] // 2 if last[0] == "check box" else None)
        self.use_last(mode, True)
        p.open()
        n = p.wheel_to(*first, notches=+1)
        self.assertEqual(p.wait_find("label", "SETTINGS & CONTROLS")["rect"], title)
        if first[0] == "text":
            p.replace_text(n, "5")
            self.clock.key("Return")
        else:
            p.click(n)
        self.clock.wait_until(lambda: not p.is_open(), f"{mode} applied after the wheel")
        self.check_first(mode, 5)

    def use_last(self, mode, ticked):
        """What the section's last control did: a progress box toggled, or the alarm
        saved and the panel closed."""
        if mode == "alarm":
            self.clock.wait_until(lambda: not self.panel.is_open(), "the alarm saved")
            self.assertTrue(self.saved().get("alarm_configured"))
            return
        key = "show_%s_progress" % ("pomo" if mode == "pomodoro" else mode)
        self.wait_saved(key, ticked, f"{mode}'s progress box")

    def check_first(self, mode, typed):
        saved = self.saved()
        if mode == "timer":
            self.assertEqual(saved["timer_duration_seconds"] // 3600, typed)
        elif mode == "alarm":
            self.assertEqual(saved["alarm_hour"], typed)
        elif mode == "pomodoro":
            self.assertEqual(saved["pomodoro_phases"], [["Work", 1500], ["Break", 300]])
        else:
            self.assertEqual(saved["interval_work_seconds"], typed)

    def test_small_window_timer_section_in_reach(self):
        self.reach_in_small_window("timer")

    def test_small_window_alarm_section_in_reach(self):
        self.reach_in_small_window("alarm")

    def test_small_window_pomodoro_section_in_reach(self):
        self.reach_in_small_window("pomodoro")

    def test_small_window_interval_section_in_reach(self):
        self.reach_in_small_window("interval")

    # -- Enter as the button ---------------------------------------------------------
    # (mode, entry texts in order, button, dialog title or None, saved key and value,
    # the keys tried besides the button)
    ENTER_CASES = [
        ("timer", ["0", "1", "30"], "Set & Reset Timer", None, ("timer_duration_seconds", 90),
         ("Return", "KP_Enter")),
        ("timer", ["", "", ""], "Set & Reset Timer", "Invalid Timer", None, ("Return",)),
        ("alarm", ["6", "45"], "Save & Enable Alarm", None, ("alarm_minute", 45), ("Return",)),
        ("pomodoro", ["10,50"], "Apply", None, ("pomodoro_phases",
                                                  [["Work", 600], ["Break", 3000]]),
         ("Return",)),
        ("pomodoro", ["abc"], "Apply", "Invalid Input", None, ("KP_Enter",)),
        ("interval", ["30", "10", "2"], "Set & Reset Interval", None, ("interval_rounds", 2),
         ("Return",)),
        ("interval", ["0", "10", "0"], "Set & Reset Interval", "Invalid Interval", None,
         ("Return",)),
        ("interval", ["30", "10", "0"], "Set & Reset Interval", "Invalid Interval", None,
         ("Return", "KP_Enter")),
    ]
    DIALOG_TEXTS = {
        "Invalid Timer": "Timer must be at least 1 second.",
        "Invalid Input": "Please enter valid numbers separated by commas (e.g. 10, 50, 15, 30).",
    }

    def apply_once(self, case, way):
        mode, texts, button, dialog, saved, _ = case
        p = self.panel
        p.open()
        for i, t in enumerate(texts):
            p.replace_text(p.wait_find("text", None, i), t)
        if way == "button":
            p.click(p.wait_find("push button", button))
        else:
            # Return in the first entry, the keypad's Enter in the last.
            p.click(p.wait_find("text", None, 0 if way == "Return" else len(texts) - 1))
            self.clock.key(way)
        if dialog:
            self.clock.wait_until(lambda: dialog in self.dialogs(), f"{dialog} by {way}")
            self.assertEqual(self.dialogs(), [dialog])
            text = self.DIALOG_TEXTS.get(dialog)
            if text:
                wait_for(lambda: accessibility.find(
                    self.clock.a11y_app(), lambda n: accessibility.name(n) == text), TIMEOUT,
                    interval=0.2, what=f"the text of {dialog}")
            self.clock.key("Return")  # its OK button
            self.clock.wait_until(lambda: not self.dialogs(), f"{dialog} dismissed")
            self.clock.settle(0.2)
            self.assertTrue(p.is_open(), f"the panel stays open after {dialog} by {way}")
            return None
        self.clock.wait_until(lambda: not p.is_open(), f"{mode} applied by {way}")
        self.assertEqual(self.dialogs(), [])
        return self.saved().get(saved[0])

    def test_enter_in_an_entry_gives_the_buttons_outcome(self):
        current = "clock"
        for case in self.ENTER_CASES:
            mode = case[0]
            if mode != current:
                self.panel.close()
                for _ in range((MODES.index(mode) - MODES.index(current)) % len(MODES)):
                    self.clock.key("Right")
                self.clock.wait_until(
                    lambda: (self.clock.status_text() or "").startswith(mode.upper()), mode)
                current = mode
            before = self.clock.settings()
            outcomes = []
            for way in ("button",) + case[5]:
                outcomes.append(self.apply_once(case, way))
                if case[4]:
                    self.assertEqual(outcomes[-1], case[4][1], f"{case} by {way}")
            self.assertEqual(outcomes, [outcomes[0]] * len(outcomes), case)
            if not case[4]:
                self.assertEqual(self.clock.settings(), before, f"{case} changed nothing")

    # -- a program slow to answer ----------------------------------------------------
    def test_a_control_the_program_is_slow_to_describe_is_found(self):
        # A loaded machine: the program answers the tree's questions seconds late. The
        # pause outlasts libatspi's own patience with a program (0.8 s, 15 s while new).
        p = self.panel
        p.open()
        self.assertIsNotNone(p.wait_find("push button", "Fullscreen (F)"))
        pid = self.clock.proc.pid
        os.kill(pid, signal.SIGSTOP)
        resume = threading.Timer(16.0, os.kill, (pid, signal.SIGCONT))
        resume.start()
        try:
            found = p.find("push button", "Fullscreen (F)")
        finally:
            resume.cancel()
            os.kill(pid, signal.SIGCONT)
        self.assertIsNotNone(found, "the button read as absent while the program was slow")
        self.assertEqual(found["name"], "Fullscreen (F)")

    # -- Space and Return on a focused control -----------------------------------------
    def test_space_on_a_focused_control_clicks_it_then_closes_the_panel(self):
        """A real Space on a focused box or button: the box toggles (held down, once),
        the button acts, and the panel closes."""
        c = self.clock
        cases = [
            ("check box", "24-Hour Clock Format", 60, lambda: self.saved().get("is_24hr")),
            ("check box", HIDE, 60, lambda: self.saved().get("hide_btn_state")),
            ("push button", "Fullscreen (F)", 60, c.is_fullscreen),
            # Held past the platform's repeat delay: the repeats click nothing more.
            ("check box", "24-Hour Clock Format", 1500,
             lambda: self.saved().get("is_24hr") is False),
        ]
        for role, name, hold_ms, done in cases:
            with self.subTest(name=name, hold_ms=hold_ms):
                self.panel.open()
                self.panel.tab_to(role, name)
                c.key("space", hold_ms=hold_ms)
                c.wait_until(lambda: not self.panel.is_open(), f"Space closes the panel ({name})")
                c.wait_until(lambda: bool(done()), f"Space on {name} acted")
                c.settle(0.5)
                self.assertTrue(done(), f"{name} acted once and stayed so")
                if c.is_fullscreen():
                    c.key("Escape")
                    c.wait_until(lambda: not c.is_fullscreen(), "full screen left")

    def test_a_rebuilt_panel_keeps_the_focus_on_the_same_control(self):
        p = self.panel
        p.open()
        p.tab_to("check box", "24-Hour Clock Format")
        self.clock.key("Return")
        self.wait_saved("is_24hr", True, "Return ticks 24-hour")
        box = wait_for(lambda: (lambda n: n if n and n["focused"] else None)(
            p.find("check box", "24-Hour Clock Format")), TIMEOUT, interval=0.1,
            what="the focus on the rebuilt panel's 24-hour box")
        self.assertTrue(box["focused"])
        self.clock.key("Tab")
        wait_for(lambda: (lambda n: n and n["focused"])(p.find("push button", "Fullscreen (F)")),
                 TIMEOUT, interval=0.1, what="the next Tab on the button after the box")
        self.assertTrue(p.is_open())

    # -- the look at three sizes -----------------------------------------------------
    def test_the_panel_in_each_mode_at_three_sizes(self):
        for w, h in ((400, 300), (850, 500), (1600, 1000)):
            self.panel.close()
            self.resize(w, h)
            current = self.clock.status_text()
            for i, mode in enumerate(MODES):
                if i:
                    self.panel.close()
                    self.clock.key("Right")
                    self.clock.wait_until(
                        lambda: (self.clock.status_text() or "").startswith(mode.upper()), mode)
                self.panel.open()
                self.shot(f"panel_{w}x{h}_{mode}")
                if (w, h) == (400, 300):
                    continue
                # Every text of the panel inside the window and inside its frame.
                frame = self.panel.frame()["rect"]
                self.assertEqual(frame[2:], (410, min(540, h - 20)))
                view = (0, 0, w, h)
                texts = [n for n in self.panel.nodes()
                         if n["role"] in ("label", "paragraph", "push button", "check box", "panel",
                                        "text")
                         and n["name"].strip() and contains(frame, n["rect"], 0)]
                names = {n["name"] for n in texts}
                for want in ("SETTINGS & CONTROLS", "General App Settings",
                             "Kelo Timing by Sorvane", "24-Hour Clock Format", HIDE,
                             f"Mode Settings: {mode.upper()}"):
                    self.assertIn(want, names, f"{mode} at {w}x{h}")
                for n in texts:
                    self.assertTrue(contains(view, n["rect"], 0),
                                    f"{n['name']!r} cut at {w}x{h} in {mode}")
            self.panel.close()
            # Back to clock mode for the next size.
            self.clock.key("Right")
            self.clock.wait_until(lambda: self.clock.status_text() == current, "clock again")


if __name__ == "__main__":
    unittest.main()
