"""Drags the settings view's size slider for 5 s with 10 pets on screen and reads the
program's trace: trundle:settings broadcasts per second and each pet's longest gap between
processed frames. The floor is the same 10 pets over 5 s with the panel open and nothing
dragged, measured in the same run. Run by bench/measure_settings_drag.sh."""
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
import pyatspi  # noqa: E402
from e2e import geometry, search, sh, wait_for  # noqa: E402
from test_panel import find, panel_frame, panel_window_id, press, tab  # noqa: E402

SECONDS = 5.0
exe = sys.argv[1]
data = tempfile.mkdtemp(prefix="trundle-bench-")
os.makedirs(os.path.join(data, "app.trundle.trundlings"))
settings = {"chatter": "off", "activity": "playful", "abilities": {"climb": False, "split": False,
                                                                  "follow": False}}
json.dump({"welcomeDone": "1", "lang": "en", "settings": json.dumps(settings),
           "pets": json.dumps(["bramble", "ember"] * 5)},
          open(os.path.join(data, "app.trundle.trundlings", "store.json"), "w"))
env = dict(os.environ, XDG_DATA_HOME=data, XDG_CONFIG_HOME=data, XDG_RUNTIME_DIR=data,
           TRUNDLE_BENCH_TRACE="1")
trace_path = os.path.join(data, "trace.txt")
proc = subprocess.Popen([exe], env=env, stdout=subprocess.DEVNULL, stderr=open(trace_path, "w"))
try:
    wait_for(lambda: len(search("--onlyvisible", "--name", "^Trundle$")) == 10, timeout=60, what="10 pets")
    subprocess.run([exe], env=env, timeout=30)
    wid = wait_for(panel_window_id, timeout=30, what="the panel")
    frame = wait_for(panel_frame, timeout=30, what="the panel over AT-SPI")
    press(wait_for(lambda: tab(frame, "Settings"), what="the settings tab"))
    slider = wait_for(lambda: find(frame, "Size", "slider"), what="the size slider")
    time.sleep(2)
    px, py, pw, ph = geometry(wid)
    for _ in range(40):  # the wheel brings it into the content area
        e = find(frame, "Size", "slider").queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if py + 90 < e.y < py + ph - 40:
            break
        sh("xdotool", "mousemove", str(px + pw // 2 + 100), str(py + ph // 2))
        sh("xdotool", "click", "5")
        time.sleep(0.2)
    assert py + 90 < e.y < py + ph - 40, "the size slider is not on screen"
    time.sleep(1)

    # Floor: nothing dragged.
    idle = (time.monotonic() * 1000, None)
    time.sleep(SECONDS)
    idle = (idle[0], time.monotonic() * 1000)
    # The drag: the thumb from the middle (size 1) back and forth over the slider.
    y = e.y + e.height // 2
    left, right = e.x + 12, e.x + e.width - 12
    value = find(frame, "Size", "slider").queryValue()
    fraction = (value.currentValue - value.minimumValue) / (value.maximumValue - value.minimumValue)
    x = int(e.x + 9 + fraction * (e.width - 18))
    sh("xdotool", "mousemove", str(x), str(y))
    time.sleep(0.3)
    sh("xdotool", "mousedown", "1")
    start = time.monotonic() * 1000
    step = 6
    while time.monotonic() * 1000 - start < SECONDS * 1000:
        x += step
        if x >= right or x <= left:
            step = -step
        sh("xdotool", "mousemove", str(x), str(y))
    end = time.monotonic() * 1000
    sh("xdotool", "mouseup", "1")
    time.sleep(1)
finally:
    proc.terminate()
    proc.wait(10)

frames, broadcasts = {}, []
for line in open(trace_path):
    p = line.split()
    if len(p) != 3 or p[0] != "trace":
        continue
    t = float(p[2])
    if p[1].startswith("pet-frame:"):
        frames.setdefault(p[1], []).append(t)
    elif p[1] == "bus:trundle:settings":
        broadcasts.append(t)


def measure(a, b):
    longest, every = [], []
    for times in frames.values():
        inside = [t for t in times if a <= t <= b]
        gaps = [y - x for x, y in zip(inside, inside[1:])]
        every += gaps
        longest.append(max(gaps, default=float("inf")))
    sent = [t for t in broadcasts if a <= t <= b]
    every.sort()
    return dict(longest=max(longest), median=every[len(every) // 2] if every else float("inf"),
                over=sum(g > 50 for g in every), gaps=len(every),
                rate=len(sent) / ((b - a) / 1000), closest=min(
                    (y - x for x, y in zip(sent, sent[1:])), default=float("inf")))


f = measure(*idle)
d = measure(start, end)
print(f"pets traced: {len(frames)}")
for label, m in ((f"floor (panel open, no drag, {SECONDS:.0f} s)", f),
                 (f"drag ({(end - start) / 1000:.1f} s)", d)):
    print(f"{label}: frame gaps median {m['median']:.1f} ms, longest {m['longest']:.1f} ms, "
          f"{m['over']} of {m['gaps']} over 50 ms; {m['rate']:.1f} broadcasts/s, "
          f"closest two {m['closest']:.1f} ms apart")
ig, dg, db = f["longest"], d["longest"], d["rate"]
print(f"ratio drag/floor of the longest gap: {dg / ig:.2f}")
print(f"bar: broadcasts/s <= 13: {'met' if db <= 13 else 'NOT met'}; "
      f"no gap over 50 ms: {'met' if dg <= 50 else 'NOT met'} (floor {ig:.1f} ms)")
