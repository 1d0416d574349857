#!/usr/bin/python3
"""The real program on xcb under its own Xvfb and openbox, started from settings files of
different sizes: start to the first visible window, CPU in pomodoro mode and with the
panel open, resident memory, the time from a close request to the process's end, and
whether the file was written back byte for byte. Medians of STARTS runs (default 5).

    bench/settings_files.py build/kelo-timing none,25_5,name10mb,phases100000

Files: none (no file), 25_5 (the template), name10mb (a first phase named by 10 MiB of
"A"), accented1mib (a first phase named by "\u00e9" escapes, 1 MiB of them, as the program
writes a name typed with accents), phasesN (N phases).
"""
import os, subprocess, sys, time, tempfile, statistics, shutil, json, signal

EXE = os.path.abspath(sys.argv[1])
VARIANTS = sys.argv[2].split(",")
STARTS = int(os.environ.get("STARTS", "5"))

def make_file(variant):
    if variant == "none":
        return None
    phases = []
    if variant == "25_5":
        phases = [["Work", 1500], ["Break", 300]]
    elif variant == "name10mb":
        phases = [["A" * 10485760, 1500], ["Break", 300]]
    elif variant == "accented1mib":
        phases = [["\u00e9" * (1048576 // 6), 1500], ["Break", 300]]
    elif variant.startswith("phases"):
        n = int(variant[6:])
        phases = [["Work" if i % 2 == 0 else "Break", 60 * (i % 7 + 1)] for i in range(n)]
    doc = {"is_24hr": False, "h_spacing": 8, "user_font_size": 72, "alarm_hour": 0,
           "alarm_minute": 0, "alarm_ampm": "AM", "alarm_active": False,
           "alarm_configured": False, "hide_btn_state": False, "pomodoro_phases": phases,
           "pomodoro_configured": True, "show_timer_progress": True, "show_pomo_progress": True,
           "show_interval_progress": True, "timer_duration_seconds": 300,
           "interval_work_seconds": 40, "interval_break_seconds": 20, "interval_rounds": 8}
    # The program's own layout: four-space indent, ASCII with lower-case \u escapes.
    return json.dumps(doc, indent=4, ensure_ascii=True).encode()

def cpu_s(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

def rss_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0

def find_window(env):
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Kelo Timing$"], env=env,
                       capture_output=True, text=True)
    ids = r.stdout.split()
    return ids[0] if ids else None

def key(env, *keys):
    subprocess.run(["xdotool", "key", "--delay", "50", *keys], env=env)

def one(variant, data, env):
    work = tempfile.mkdtemp(prefix="kelo-launch-")
    path = os.path.join(work, "kelo_config.json")
    if data is not None:
        with open(path, "wb") as f:
            f.write(data)
    t0 = time.monotonic()
    proc = subprocess.Popen([EXE], cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wid = None
    while wid is None and time.monotonic() - t0 < 60:
        wid = find_window(env)
        if wid is None:
            time.sleep(0.002)
    start_ms = (time.monotonic() - t0) * 1000
    subprocess.run(["xdotool", "windowactivate", "--sync", wid], env=env)
    time.sleep(0.5)
    key(env, "Right", "Right", "Right", "Right")  # pomodoro
    time.sleep(1.0)
    c0, w0 = cpu_s(proc.pid), time.monotonic()
    time.sleep(3.0)
    pomo_cpu = 100 * (cpu_s(proc.pid) - c0) / (time.monotonic() - w0)
    key(env, "s")  # panel
    time.sleep(1.0)
    c0, w0 = cpu_s(proc.pid), time.monotonic()
    time.sleep(2.0)
    panel_cpu = 100 * (cpu_s(proc.pid) - c0) / (time.monotonic() - w0)
    key(env, "Escape")
    time.sleep(0.3)
    rss = rss_mib(proc.pid)
    t1 = time.monotonic()
    key(env, "alt+F4")
    try:
        proc.wait(timeout=60)
    except subprocess.TimeoutExpired:
        proc.kill(); proc.wait()
    close_ms = (time.monotonic() - t1) * 1000
    same = None
    if data is not None:
        with open(path, "rb") as f:
            saved = f.read()
        same = saved == data
    shutil.rmtree(work)
    return start_ms, pomo_cpu, panel_cpu, rss, close_ms, same

def main():
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            pass_fds=[w], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    num = b""
    while not num.endswith(b"\n"):
        num += os.read(r, 16)
    env = dict(os.environ, DISPLAY=":" + num.decode().strip(), QT_QPA_PLATFORM="xcb")
    wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    try:
        print(f"{'file':<12} {'start ms':>9} {'pomo cpu%':>9} {'panel cpu%':>10} {'rss MiB':>8} {'close ms':>9} same")
        for v in VARIANTS:
            data = make_file(v)
            runs = [one(v, data, env) for _ in range(STARTS)]
            med = lambda i: statistics.median(x[i] for x in runs)
            print(f"{v:<12} {med(0):9.0f} {med(1):9.1f} {med(2):10.1f} {med(3):8.0f} {med(4):9.0f} "
                  f"{[x[5] for x in runs]}  starts {[round(x[0]) for x in runs]} closes {[round(x[4]) for x in runs]}", flush=True)
    finally:
        wm.terminate(); xvfb.terminate(); wm.wait(); xvfb.wait()

main()
