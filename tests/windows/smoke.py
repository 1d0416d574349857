#!/usr/bin/python3
"""Smoke run of kelo-timing.exe under Wine, on the X server in DISPLAY.

Run 1, in an empty folder: the window titled "Kelo Timing" appears, its digits read
the current time, Right arrow twice reaches the stopwatch and a click starts it, F
fills the screen and F brings the window back, the close request ends the process
with exit code 0, and kelo_config.json is written with CRLF line ends and 18 members.
Run 2, in a folder holding a one-second timer: the timer's end sounds its beeps.
Then one run at each of 96, 144 and 192 DPI: F covers the screen and still does two seconds
later, F gives back the window's exact place and size, three times in a row.

Both runs trace the program's Win32 calls (WINEDEBUG=+relay, limited to those
functions); the trace is checked for the calls, their arguments and their order.
Every wait is for a real event, with a generous bound.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import time
from functools import partial

print = partial(print, flush=True)
from Xlib import X, Xatom, display, protocol

TITLE = "Kelo Timing"
KEYS = [
    "is_24hr", "h_spacing", "user_font_size", "alarm_hour", "alarm_minute", "alarm_ampm",
    "alarm_active", "alarm_configured", "hide_btn_state", "pomodoro_phases",
    "pomodoro_configured", "show_timer_progress", "show_pomo_progress",
    "show_interval_progress", "timer_duration_seconds", "interval_work_seconds",
    "interval_break_seconds", "interval_rounds",
]
TRACED = [
    "user32.GetParent", "user32.MonitorFromWindow", "user32.GetMonitorInfoW",
    "user32.SetWindowPos", "user32.LoadImageW", "user32.SendMessageW",
    "dwmapi.DwmSetWindowAttribute", "shell32.SetCurrentProcessExplicitAppUserModelID",
    # Wine's shell32 forwards it to shcore.
    "shcore.SetCurrentProcessExplicitAppUserModelID",
    "kernel32.SetThreadExecutionState", "kernel32.Beep",
]
FUNCTIONS = sorted({n.split(".")[1] for n in TRACED} - {"Beep"})


class Failure(Exception):
    pass


def wait_for(what, probe, timeout, step=0.25):
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(step)


class Screen:
    def __init__(self):
        self.d = display.Display()
        self.root = self.d.screen().root
        self.wm_protocols = self.d.intern_atom("WM_PROTOCOLS")
        self.wm_delete = self.d.intern_atom("WM_DELETE_WINDOW")
        self.net_state = self.d.intern_atom("_NET_WM_STATE")
        self.net_fullscreen = self.d.intern_atom("_NET_WM_STATE_FULLSCREEN")

    def size(self):
        g = self.root.get_geometry()
        return g.width, g.height

    def find(self, title):
        """The viewable top-level client window with that exact title, or None."""
        todo = list(self.root.query_tree().children)
        while todo:
            w = todo.pop()
            try:
                name = w.get_full_text_property(self.d.intern_atom("_NET_WM_NAME")) or w.get_wm_name()
                if name == title and w.get_attributes().map_state == X.IsViewable:
                    return w
                todo.extend(w.query_tree().children)
            except Exception:  # windows come and go while we look
                continue
        return None

    def geometry(self, w):
        g = w.get_geometry()
        at = w.translate_coords(self.root, 0, 0)
        return g.width, g.height, -at.x, -at.y

    def fullscreen_state(self, w):
        prop = w.get_full_property(self.net_state, Xatom.ATOM)
        return bool(prop) and self.net_fullscreen in prop.value

    def request_close(self, w):
        ev = protocol.event.ClientMessage(window=w, client_type=self.wm_protocols,
                                          data=(32, [self.wm_delete, X.CurrentTime, 0, 0, 0]))
        w.send_event(ev)
        self.d.flush()


def sh(*cmd, **kw):
    return subprocess.run(cmd, check=True, **kw)


def shot(win, path):
    sh("import", "-window", hex(win.id), path)


def read_text(win, work, chars="0123456789:.APM "):
    """The text in the window: a screenshot read by tesseract."""
    png, bw = os.path.join(work, "shot.png"), os.path.join(work, "bw.png")
    shot(win, png)
    # White digits on near-black: inverted and thresholded for the reader.
    sh("convert", png, "-colorspace", "Gray", "-negate", "-threshold", "50%", bw)
    out = subprocess.run(["tesseract", bw, "stdout", "--psm", "6", "-c",
                          f"tessedit_char_whitelist={chars}"],
                         capture_output=True, text=True).stdout
    return " ".join(out.split())


def seconds_of_day(h, m, s, ampm=None):
    if ampm:
        h = h % 12 + (12 if ampm == "PM" else 0)
    return h * 3600 + m * 60 + s


class Run:
    def __init__(self, args, screen, name):
        self.args, self.screen = args, screen
        self.work = os.path.join(args.scratch, name)
        os.makedirs(self.work, exist_ok=True)
        self.trace_path = os.path.join(self.work, "relay.log")
        self.proc = None
        self.win = None

    def start(self):
        env = dict(os.environ, WINEDEBUG="+relay")
        self.trace = open(self.trace_path, "w")
        self.proc = subprocess.Popen(["wine", self.args.exe], cwd=self.work, env=env,
                                     stdout=subprocess.DEVNULL, stderr=self.trace)
        self.win = wait_for(f'a window titled "{TITLE}"', lambda: self.alive() and self.screen.find(TITLE), 120)
        sh("xdotool", "windowactivate", "--sync", str(self.win.id))
        print(f"smoke: window {hex(self.win.id)} {self.screen.geometry(self.win)}")

    def alive(self):
        if self.proc.poll() is not None:
            raise Failure(f"the program ended early with exit code {self.proc.returncode}")
        return True

    def key(self, name):
        sh("xdotool", "windowactivate", "--sync", str(self.win.id))
        sh("xdotool", "key", "--clearmodifiers", name)

    def click_digits(self):
        w, h, _, _ = self.screen.geometry(self.win)
        sh("xdotool", "mousemove", "--window", str(self.win.id), str(w // 2), str(int(h * 0.4)),
           "click", "1")

    def read(self, what, pattern, check=lambda m: True, timeout=60, chars=None):
        seen = []

        def probe():
            self.alive()
            text = read_text(self.win, self.work, *([chars] if chars else []))
            seen.append(text)
            m = re.search(pattern, text)
            return m if m and check(m) else None

        try:
            return wait_for(what, probe, timeout, step=0.5)
        except Failure as e:
            raise Failure(f"{e}; read: {seen[-5:]}")

    def close(self):
        self.screen.request_close(self.win)
        try:
            rc = self.proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise Failure("the close request did not end the process within 60 s")
        self.trace.close()
        if rc != 0:
            raise Failure(f"exit code {rc} after the close request")
        print("smoke: closed, exit code 0")

    def config(self):
        path = os.path.join(self.work, "kelo_config.json")
        if not os.path.exists(path):
            raise Failure("kelo_config.json was not written")
        raw = open(path, "rb").read()
        lines = raw.split(b"\r\n")
        if b"\n" in raw.replace(b"\r\n", b"") or b"\r" in raw.replace(b"\r\n", b""):
            raise Failure(f"kelo_config.json has a line end other than CRLF: {raw[:80]!r}")
        members = json.loads(raw.decode("ascii"))
        if list(members) != KEYS:
            raise Failure(f"kelo_config.json members: {list(members)}")
        print(f"smoke: kelo_config.json has {len(members)} members on {len(lines)} CRLF lines")
        return members


RUNS = []


def main_run(args, screen):
    run = Run(args, screen, "run")
    RUNS.append(run)
    run.start()

    def is_now(m):
        h, mi, s = (int(g) for g in m.groups()[:3])
        shown = seconds_of_day(h, mi, s, m.group(4))
        now = time.localtime()
        diff = abs(shown - seconds_of_day(now.tm_hour, now.tm_min, now.tm_sec)) % 86400
        return min(diff, 86400 - diff) <= 3

    m = run.read("the clock to read the current time",
                 r"(\d\d):(\d\d):(\d\d) ?([AP]M)", is_now)
    print(f"smoke: clock reads {m.group(0)} at {time.strftime('%H:%M:%S')}")
    if args.screenshot:
        shot(run.win, args.screenshot)
        print(f"smoke: screenshot {args.screenshot}")

    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz()0123456789: "
    run.key("s")
    run.read("the settings panel", r"SETTINGS", chars=letters)
    run.key("s")
    run.read("the panel closed", r"\d\d:\d\d:\d\d", lambda m: "SETTINGS" not in m.string,
             chars=letters)
    print("smoke: S opens the settings panel and closes it")

    run.key("Right")
    run.key("Right")
    run.read("the stopwatch at zero", r"00:00:00\.00")
    run.click_digits()
    first = run.read("the stopwatch running", r"00:00:(\d\d)\.(\d\d)",
                     lambda m: int(m.group(1)) >= 1)
    later = run.read("the stopwatch to go on", r"00:00:(\d\d)\.(\d\d)",
                     lambda m: int(m.group(1)) > int(first.group(1)))
    print(f"smoke: stopwatch runs: {first.group(0)} then {later.group(0)}")

    before = screen.geometry(run.win)
    sw, sh_ = screen.size()
    run.key("f")
    wait_for("full screen", lambda: run.alive() and screen.geometry(run.win) == (sw, sh_, 0, 0), 30)
    full_state = wait_for("the full-screen state", lambda: screen.fullscreen_state(run.win), 10)
    print(f"smoke: full screen {screen.geometry(run.win)}, _NET_WM_STATE_FULLSCREEN {full_state}")
    run.key("f")
    wait_for(f"the window back at {before}",
             lambda: run.alive() and screen.geometry(run.win)[:2] == before[:2]
             and not screen.fullscreen_state(run.win), 30)
    print(f"smoke: windowed again {screen.geometry(run.win)}")

    run.close()
    run.config()
    return run


def beep_run(args, screen):
    run = Run(args, screen, "beep")
    RUNS.append(run)
    with open(os.path.join(run.work, "kelo_config.json"), "w") as f:
        f.write('{"timer_duration_seconds": 1}')
    run.start()
    run.key("Right")
    run.read("the one-second timer", r"00:00:01")
    run.click_digits()
    wait_for("the timer's beeps in the trace",
             lambda: run.alive() and len(calls(run.trace_path, "Beep")) >= 2, 30)
    run.close()
    if run.config()["timer_duration_seconds"] != 1:
        raise Failure("the timer's length was not kept")
    return run


# Wine's screen resolution for the fresh processes, and how long full screen must hold.
DPIS = (96, 144, 192)
HOLD_SECONDS = 2.0
ROUND_TRIPS = 3


def set_dpi(dpi):
    sh("wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
       "REG_DWORD", "/d", str(dpi), "/f", stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    sh("wineserver", "-w")


def fullscreen_run(args, screen, dpi):
    """At that resolution F covers the X screen and still does HOLD_SECONDS later, every
    look in between; F gives back the window's exact place and size, ROUND_TRIPS times."""
    set_dpi(dpi)
    run = Run(args, screen, f"fullscreen-{dpi}")
    RUNS.append(run)
    run.start()
    run.read("the clock's digits", r"\d\d:\d\d:\d\d")
    whole = screen.size() + (0, 0)

    def full():
        return screen.geometry(run.win) == whole and screen.fullscreen_state(run.win)

    before = screen.geometry(run.win)
    for trip in range(1, ROUND_TRIPS + 1):
        run.key("f")
        try:
            wait_for(f"full screen at {dpi} DPI, round trip {trip}",
                     lambda: run.alive() and full(), 30)
        except Failure as e:
            raise Failure(f"{e}; window at {screen.geometry(run.win)}, _NET_WM_STATE_FULLSCREEN "
                          f"{screen.fullscreen_state(run.win)}") from None
        held_until = time.monotonic() + HOLD_SECONDS
        while time.monotonic() < held_until:
            if not full():
                raise Failure(f"full screen at {dpi} DPI left by itself in round trip {trip}: "
                              f"{screen.geometry(run.win)}, _NET_WM_STATE_FULLSCREEN "
                              f"{screen.fullscreen_state(run.win)}")
            time.sleep(0.05)
        run.key("f")
        wait_for(f"the window back at {before} at {dpi} DPI, round trip {trip}",
                 lambda: run.alive() and screen.geometry(run.win) == before
                 and not screen.fullscreen_state(run.win), 30)
    print(f"smoke: {dpi} DPI: full screen {whole} held {HOLD_SECONDS:.0f} s, back at {before}, "
          f"{ROUND_TRIPS} round trips")
    run.close()


CALL = re.compile(r"^[0-9a-f]+:(Call|Ret)\s+(\w+)\.(\w+)\((.*?)\)(?: retval=([0-9a-f]+))? ret=([0-9a-f]+)")


def normal_args(text):
    """Relay prints whole 64-bit registers: a 32-bit argument keeps only its low half."""
    args = []
    for a in text.split(","):
        if re.fullmatch(r"[0-9a-f]{9,16}", a):
            a = a[-8:]
        args.append(a)
    return ",".join(args)


def calls(path, only=None):
    """The traced calls as (function, arguments, result), each Call paired with its Ret."""
    out, pending = [], {}
    with open(path, errors="replace") as f:
        for line in f:
            m = CALL.match(line)
            if not m:
                continue
            kind, dll, fn, argtext, retval, ret = m.groups()
            if only and fn != only:
                continue
            thread = line.split(":", 1)[0]
            if kind == "Call":
                pending[(thread, fn, ret)] = len(out)
                out.append([fn, normal_args(argtext), None])
            elif (thread, fn, ret) in pending:
                out[pending.pop((thread, fn, ret))][2] = retval
    return out


def ours(trace):
    """Leaves out the calls that are surely Qt's: its windows plugin calls some of the same
    functions, with other messages, flags and images."""
    keep = []
    for fn, a, r in trace:
        args = a.split(",")
        if fn == "SendMessageW" and (len(args) < 2 or args[1] != "00000080"):
            continue  # only WM_SETICON
        if fn == "SetWindowPos" and not a.endswith(",00000037"):
            continue  # only the frame refresh
        if fn == "LoadImageW" and "icon.ico" not in a:
            continue
        keep.append((fn, a, r))
    return keep


def check_trace(main, beep, out_path):
    trace = ours(calls(main.trace_path))
    text = [f"{fn}({a}) -> {r}" for fn, a, r in trace]
    order = [fn for fn, _, _ in trace]
    missing = [fn for fn in FUNCTIONS if fn not in order]
    if missing:
        raise Failure(f"never called: {missing}")

    def first(fn, pred=lambda a: True, after=-1):
        for i, (f, a, _) in enumerate(trace):
            if i > after and f == fn and pred(a):
                return i
        raise Failure(f"no {fn} call as expected:\n" + "\n".join(text))

    identity = first("SetCurrentProcessExplicitAppUserModelID",
                     lambda a: "sorvane.kelotiming.desktop" in a)
    icon16 = first("LoadImageW", lambda a: a.endswith("00000001,00000010,00000010,00000010"))
    icon32 = first("LoadImageW", lambda a: a.endswith("00000001,00000020,00000020,00000010"))
    awake = first("SetThreadExecutionState", lambda a: a == "80000003")
    dark = first("DwmSetWindowAttribute", lambda a: a.split(",")[1] == "00000014", awake)
    colours = [trace[i][1].split(",")[1] for i in range(dark + 1, dark + 4)]
    refresh = first("SetWindowPos", after=dark)
    monitor = first("MonitorFromWindow", lambda a: a.endswith(",00000002"), refresh)
    info = first("GetMonitorInfoW", after=monitor)
    asleep = first("SetThreadExecutionState", lambda a: a == "80000000", info)
    if not identity < icon16 < icon32 < awake < dark < refresh < monitor < info < asleep:
        raise Failure("calls out of order:\n" + "\n".join(text))
    if colours != ["00000023", "00000024", "00000022"]:
        raise Failure(f"colour attributes after attribute 20: {colours}")
    if "SetThreadExecutionState" in order[asleep + 1:]:
        raise Failure("display sleep allowed before the end")
    beeps = calls(beep.trace_path, "Beep")
    if [b[1] for b in beeps[:2]] != ["000002ee,00000096"] * 2:
        raise Failure(f"beeps: {beeps}")

    with open(out_path, "w") as f:
        f.write("# The traced Win32 calls of the smoke run (Qt's own SendMessageW, SetWindowPos and\n"
                "# LoadImageW calls left out by their arguments), then the timer's beeps\n")
        f.write("\n".join(text + [f"{fn}({a}) -> {r}" for fn, a, r in beeps]) + "\n")
    counts = {}
    for fn, a, r in trace + [tuple(b) for b in beeps]:
        counts.setdefault(fn, set()).add(r)
    print("smoke: trace in order: identity, icon 16, icon 32, keep awake, dark title bar "
          "20 then 35/36/34, frame refresh, monitor query, allow sleep; beeps 750 Hz 150 ms")
    for fn, results in counts.items():
        n = sum(1 for t in trace + [tuple(b) for b in beeps] if t[0] == fn)
        print(f"smoke:   {fn}: {n} calls, results {sorted(r or '?' for r in results)}")


def set_relay_filter():
    value = ";".join(TRACED)
    sh("wine", "reg", "add", r"HKCU\Software\Wine\Debug", "/v", "RelayInclude", "/t", "REG_SZ",
       "/d", value, "/f", stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    sh("wineserver", "-w")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--exe", required=True)
    p.add_argument("--scratch", required=True)
    p.add_argument("--trace-out", required=True)
    p.add_argument("--screenshot")
    args = p.parse_args()
    args.exe = os.path.abspath(args.exe)
    for tool in ("wine", "xdotool", "import", "convert", "tesseract"):
        if not shutil.which(tool):
            print(f"smoke: {tool} missing; run scripts/install-deps windows", file=sys.stderr)
            return 1
    screen = Screen()
    try:
        set_relay_filter()
        main = main_run(args, screen)
        beep = beep_run(args, screen)
        check_trace(main, beep, args.trace_out)
        for dpi in DPIS:
            fullscreen_run(args, screen, dpi)
    except Failure as e:
        print(f"smoke: FAILED: {e}", file=sys.stderr)
        return 1
    finally:
        for run in RUNS:  # a failed run leaves no program behind
            if run.proc and run.proc.poll() is None:
                run.proc.kill()
                run.proc.wait()
    print("smoke: 1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
