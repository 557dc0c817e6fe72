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
from e2e import geometry, sh, wait_for  # noqa: E402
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
    wait_for(lambda: len(sh("xdotool", "search", "--onlyvisible", "--name", "^Trundle$",
                            check=False).split()) == 10, timeout=60, what="10 pets")
    subprocess.run([exe], env=env, timeout=30)
    wid = wait_for(panel_window_id, timeout=30, what="the panel")
    frame = wait_for(panel_frame, timeout=30, what="the panel over AT-SPI")
    press(wait_for(lambda: tab(frame, "Settings"), what="the settings tab"))
    slider = wait_for(lambda: find(frame, "Size", "slider"), what="the size slider")
    time.sleep(2)
    e = slider.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    px, py, pw, ph = geometry(wid)
    assert py + 60 < e.y < py + ph - 20, "the size slider is not on screen"

    # Floor: nothing dragged.
    idle = (time.monotonic() * 1000, None)
    time.sleep(SECONDS)
    idle = (idle[0], time.monotonic() * 1000)
    # The drag: the thumb from the middle (size 1) back and forth over the slider.
    y = e.y + e.height // 2
    left, right = e.x + 12, e.x + e.width - 12
    x = int(e.x + 9 + 0.5 * (e.width - 18))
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
    gaps = []
    for times in frames.values():
        inside = [t for t in times if a <= t <= b]
        gaps.append(max((y - x for x, y in zip(inside, inside[1:])), default=float("inf")))
    sent = [t for t in broadcasts if a <= t <= b]
    return max(gaps), sorted(gaps)[len(gaps) // 2], len(sent) / ((b - a) / 1000), len(frames)


ig, imed, ib, n = measure(*idle)
dg, dmed, db, _ = measure(start, end)
print(f"pets traced: {n}")
print(f"floor (panel open, no drag, {SECONDS:.0f} s): longest frame gap {ig:.1f} ms "
      f"(median pet {imed:.1f} ms), {ib:.1f} broadcasts/s")
print(f"drag ({(end - start) / 1000:.1f} s): longest frame gap {dg:.1f} ms (median pet {dmed:.1f} ms), "
      f"{db:.1f} broadcasts/s")
print(f"ratio drag/floor of the longest gap: {dg / ig:.2f}")
print(f"bar: broadcasts/s <= 13: {'met' if db <= 13 else 'NOT met'}; "
      f"no gap over 50 ms: {'met' if dg <= 50 else 'NOT met'} (floor {ig:.1f} ms)")
