#!/usr/bin/env bash
# Measured run of the characters view with real pets, on a private 1920x1080 Xvfb (openbox,
# xcompmgr): a store of 40 characters of 48 frames each, 10 pets of them on screen, so 10 of
# the 40 cards preview at once (and one more under the pointer).
#  1. the pets' frame gaps (the one frame timer every pet window runs on) over N seconds with
#     the panel closed: the floor; then over the N seconds from opening the panel on the
#     characters view, while its 40 idle pictures load and its previews animate: the run.
#     Largest gap, 99th percentile, gaps over 50 ms; the ratio of the run's to the floor's.
#  2. the time from the open request to the first painted frame and to the grid with every
#     idle picture, over several opens (median);
#  3. per open, the floor: the frame gap over the panel window's first, empty paint (a new
#     backing store of the window's size filled), against the largest gap of that open.
# Run it again with 2 characters (the fourth argument) for the panel's own opening cost.
# Usage: bench/characters_view.sh [build dir] [seconds] [opens] [characters]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../build}")
secs=${2:-10}
opens=${3:-5}
chars=${4:-40}

inner=$(mktemp)
cat >"$inner" <<'INNER'
set -euo pipefail
build=$1; secs=$2; opens=$3; chars=$4
root=$(mktemp -d)
cp "$build/trundlings" "$root/trundlings"
python3 - "$build/characters/bramble" "$root/characters" "$chars" <<'PY'
import json, os, shutil, sys
src, store, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
png = os.path.join(src, "idle_1.png")
for c in range(count):
    d = os.path.join(store, f"bench{c:02d}")
    os.makedirs(d)
    frames = [f"f{f}.png" for f in range(48)]
    for f in frames:
        shutil.copyfile(png, os.path.join(d, f))
    doc = {"name": f"Bench {c:02d}", "facing": "left" if c % 2 else "right",
           "animations": {"idle": {"frames": frames[:24], "fps": 6},
                          "walk": {"frames": frames[24:], "fps": 8}}}
    json.dump(doc, open(os.path.join(d, "character.json"), "w"))
PY
data=$(mktemp -d)
mkdir -p "$data/app.trundle.trundlings"
python3 - "$data/app.trundle.trundlings/store.json" "$chars" <<'PY'
import json, sys
settings = {"chatter": "off", "maxPets": 20, "activity": "calm"}
pets = [f"bench{c % int(sys.argv[2]):02d}" for c in range(10)]
json.dump({"welcomeDone": "1", "pets": json.dumps(pets), "theme": "violet", "lang": "en",
           "settings": json.dumps(settings)}, open(sys.argv[1], "w"))
PY
trace=$data/trace.txt
run() { XDG_RUNTIME_DIR=$data XDG_DATA_HOME=$data XDG_CONFIG_HOME=$data "$@"; }
TRUNDLE_BENCH_TRACE=1 run "$root/trundlings" >/dev/null 2>"$trace" &
pid=$!
for _ in $(seq 400); do
    [ "$(xdotool search --onlyvisible --name '^Trundle$' 2>/dev/null | wc -l)" -ge 10 ] && break
    sleep 0.05
done
sleep 3
now() { tail -n 1 "$trace" | awk '{print $3}'; }
count() { grep -c "$1" "$trace" || true; }

# 1. The floor: pets alone.
t0=$(now); sleep "$secs"; t1=$(now)
# 2. The run: open the panel on the characters view; the pointer rests on the first card.
before=$(count panel-first-frame)
t2=$(now)
run "$root/trundlings" >/dev/null 2>&1 || true
for _ in $(seq 400); do [ "$(count panel-first-frame)" -gt "$before" ] && break; sleep 0.025; done
sleep 0.3
wid=$(xdotool search --onlyvisible --name '^Trundlings$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove $((X + 320)) $((Y + 260))
sleep "$secs"; t3=$(now)
# 3. More opens for the timings.
for _ in $(seq 2 "$opens"); do
    wmctrl -c Trundlings || true
    for _ in $(seq 200); do xdotool search --onlyvisible --name '^Trundlings$' >/dev/null 2>&1 || break; sleep 0.05; done
    sleep 1
    before=$(count characters-grid-full)
    run "$root/trundlings" >/dev/null 2>&1 || true
    for _ in $(seq 400); do [ "$(count characters-grid-full)" -gt "$before" ] && break; sleep 0.025; done
    sleep 0.5
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true

python3 - "$trace" "$t0" "$t1" "$t2" "$t3" "$chars" <<'PY'
import statistics, sys
path, t0, t1, t2, t3, count = sys.argv[1], *map(float, sys.argv[2:6]), sys.argv[6]
frames, marks = [], []
for line in open(path):
    parts = line.split()
    if len(parts) != 3 or parts[0] != "trace":
        continue
    what, ms = parts[1], float(parts[2])
    (frames if what == "pets-frame" else marks).append((what, ms))
def gaps(a, b):
    ts = [ms for _, ms in frames if a <= ms <= b]
    g = sorted(y - x for x, y in zip(ts, ts[1:]))
    return g
def describe(name, g):
    p99 = g[int(len(g) * 0.99) - 1] if g else 0
    print(f"{name}: {len(g)} frame gaps, median {statistics.median(g):.1f} ms, p99 {p99:.1f} ms, "
          f"largest {g[-1]:.1f} ms, over 50 ms: {sum(x > 50 for x in g)}")
    return p99, g[-1]
fp99, fmax = describe("floor (pets, panel closed)", gaps(t0, t1))
rp99, rmax = describe(f"run (panel opening, {count} cards, previews)", gaps(t2, t3))
describe("  of which the first 2 s (the panel and its grid built, pictures loading)", gaps(t2, t2 + 2000))
describe("  of which the rest (previews animating, panel idle)", gaps(t2 + 2000, t3))
print(f"ratio to the floor: p99 {rp99 / fp99:.2f}, largest {rmax / fmax:.2f}; bar: no gap over 50 ms")
opens, firsts, fulls = [], [], []
for what, ms in marks:
    if what == "open-panel":
        opens.append(ms)
    elif what == "panel-first-frame" and opens and len(firsts) < len(opens):
        firsts.append(ms - opens[-1])
    elif what == "characters-grid-full" and opens and len(fulls) < len(opens):
        fulls.append(ms - opens[-1])
# The floor: the frame gap around the panel window's first, empty paint. Filling a new
# backing store of the window's size is what opening any window of that size costs here.
ts = sorted(ms for _, ms in frames)
def gap_over(t):
    for x, y in zip(ts, ts[1:]):
        if x <= t <= y:
            return y - x
    return None
def largest_after(t):
    g = [y - x for x, y in zip(ts, ts[1:]) if t <= y and x <= t + 2000]
    return max(g) if g else None
empties = [ms for what, ms in marks if what == "first-paint:panel"]
rows = []
for o in opens:
    e = next((ms for ms in empties if ms >= o), None)
    f, l = (gap_over(e) if e is not None else None), largest_after(o)
    if f and l:
        rows.append((f, l))
if rows:
    print("per open: gap over the empty window's first paint (floor) -> largest gap of the open: " +
          ", ".join(f"{f:.0f} -> {l:.0f} ms" for f, l in rows))
    print(f"largest gap to its floor: median ratio {statistics.median(l / f for f, l in rows):.2f}, "
          f"largest {max(l / f for f, l in rows):.2f}")
if firsts:
    print(f"open to first painted frame: median {statistics.median(firsts):.0f} ms over {len(firsts)} opens "
          f"({', '.join(f'{x:.0f}' for x in firsts)})")
if fulls:
    print(f"open to the grid with all {count} idle pictures: median {statistics.median(fulls):.0f} ms "
          f"({', '.join(f'{x:.0f}' for x in fulls)}); bar 300 ms")
PY
rm -rf "$root" "$data"
INNER
"$here/../tests/e2e/xsession.sh" --size 1920x1080 bash "$inner" "$build" "$secs" "$opens" "$chars"
rm -f "$inner"
