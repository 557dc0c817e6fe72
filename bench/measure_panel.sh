#!/usr/bin/env bash
# Measured run of the control panel on a 1920x1080 Xvfb (openbox, xcompmgr):
#  1. opening time: from trundle:open-panel (a second start) to the panel's first painted
#     frame, 10 opens in one process (the first one separately), median;
#  2. memory: resident size before the first open, with the panel open, after it closed,
#     and after 10 open/close rounds;
#  3. idle CPU of our process plus the X server over N seconds with the galaxy theme, with
#     "effects" off, no pet on the desktop (a walking pet is not the panel's cost), and the floor: a bare Qt window of the panel's size repainted at the
#     sky's rates (stars every 100 ms, galaxies every 250 ms) (bench/bare_window, build with -DTRUNDLE_BENCH=ON).
# Usage: bench/measure_panel.sh [build dir] [seconds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../build}")
secs=${2:-30}

inner=$(mktemp)
cat >"$inner" <<'INNER'
set -euo pipefail
build=$1; secs=$2
exe=$build/trundlings
ticks=$(getconf CLK_TCK)
cpu() { awk -v t="$ticks" '{print ($14 + $15) / t}' "/proc/$1/stat"; }
rss() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }
anon() { awk '/RssAnon/ {print $2}' "/proc/$1/status"; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
xpid=${TRUNDLE_XSERVER_PID:?the session names its X server}

start_app() {  # theme, effects, [pets: "none" for no pet] -> sets pid, data, trace
    data=$(mktemp -d)
    mkdir -p "$data/app.trundle.trundlings"
    python3 - "$data/app.trundle.trundlings/store.json" "$1" "$2" "${3:-}" <<'PY'
import json, sys
path, theme, effects = sys.argv[1], sys.argv[2], sys.argv[3] == "on"
settings = {"chatter": "off", "effects": effects}
if sys.argv[4] == "none":
    settings["startWith"] = "none"
json.dump({"welcomeDone": "1", "pets": '["bramble"]', "theme": theme, "lang": "en",
           "settings": json.dumps(settings)}, open(path, "w"))
PY
    trace=$data/trace.txt
    TRUNDLE_BENCH_TRACE=1 XDG_RUNTIME_DIR=$data XDG_DATA_HOME=$data XDG_CONFIG_HOME=$data "$exe" \
        >/dev/null 2>"$trace" &
    pid=$!
    # Without a pet no window shows: the start is given a fixed while.
    [ "${3:-}" = none ] && sleep 1 || \
        for _ in $(seq 200); do xdotool search --onlyvisible --name '^Trundle$' >/dev/null 2>&1 && break; sleep 0.05; done
    sleep 2
}
open_panel() {
    local before
    before=$(grep -c panel-first-frame "$trace" || true)
    XDG_RUNTIME_DIR=$data XDG_DATA_HOME=$data XDG_CONFIG_HOME=$data "$exe" >/dev/null 2>&1 || true
    for _ in $(seq 400); do
        [ "$(grep -c panel-first-frame "$trace" || true)" -gt "$before" ] && break
        sleep 0.025
    done
    sleep 0.5
}
close_panel() {
    wmctrl -c Trundlings || true
    for _ in $(seq 200); do
        xdotool search --onlyvisible --name '^Trundlings$' >/dev/null 2>&1 || break
        sleep 0.05
    done
    sleep 1
}
stop_app() { kill $pid; wait $pid 2>/dev/null || true; rm -rf "$data"; }

# 1 and 2: opening time and memory (violet theme).
start_app violet on
base=$(rss $pid); base_anon=$(anon $pid)
open_panel; opened=$(rss $pid); opened_anon=$(anon $pid)
close_panel; closed=$(rss $pid); closed_anon=$(anon $pid)
for _ in $(seq 9); do open_panel; close_panel; done
closed10=$(rss $pid); closed10_anon=$(anon $pid)
python3 - "$trace" <<'PY'
import sys, statistics
opens, frames = [], []
for line in open(sys.argv[1]):
    p = line.split()
    if len(p) == 3 and p[0] == "trace":
        (opens if p[1] == "open-panel" else frames if p[1] == "panel-first-frame" else []).append(float(p[2]))
d = [f - o for o, f in zip(opens, frames)]
print(f"opening: {len(d)} opens; first {d[0]:.1f} ms; median of all {statistics.median(d):.1f} ms; "
      f"median of the later ones {statistics.median(d[1:]):.1f} ms; max {max(d):.1f} ms")
PY
echo "memory: before $((base / 1024)) MB, panel open $((opened / 1024)) MB (+$(((opened - base) / 1024)) MB), closed $((closed / 1024)) MB (kept $(((closed - base) / 1024)) MB), after 10 rounds $((closed10 / 1024)) MB (kept $(((closed10 - base) / 1024)) MB)"
# Resident size counts library code and font files paged in on first use (shared, clean,
# dropped by the kernel when memory is short); the process's own memory is the anonymous part.
echo "private (anonymous) memory: before $(mb $base_anon) MB, panel open $(mb $opened_anon) MB (+$(mb $((opened_anon - base_anon))) MB), closed $(mb $closed_anon) MB (kept $(mb $((closed_anon - base_anon))) MB), after 10 rounds $(mb $closed10_anon) MB (kept $(mb $((closed10_anon - base_anon))) MB)"
stop_app

# 3: idle CPU.
measure() {  # label pid
    local a0 x0 a1 x1
    a0=$(cpu $2); x0=$(cpu $xpid)
    sleep "$secs"
    a1=$(cpu $2); x1=$(cpu $xpid)
    awk -v l="$1" -v a="$(echo "$a1 - $a0" | bc -l)" -v x="$(echo "$x1 - $x0" | bc -l)" -v d="$secs" \
        'BEGIN { printf "%-28s process %.2f s  X server %.2f s  together %.2f %% of one core\n", l, a, x, 100 * (a + x) / d }'
}
for fx in on off; do
    start_app galaxy $fx none
    # The same process before the panel opens: what the panel adds is the difference.
    [ $fx = on ] && measure "floor: no pet, no panel" $pid
    open_panel
    # Idle: the pointer away from the panel (a hovered card animates its preview).
    xdotool mousemove 0 0
    sleep 3
    measure "galaxy, effects $fx" $pid
    stop_app
done
if [ -x "$build/bench/bare_window" ]; then
    "$build/bench/bare_window" 100 >/dev/null 2>&1 &
    bare=$!
    sleep 3
    measure "floor: bare window, 100 ms" $bare
    kill $bare; wait $bare 2>/dev/null || true
    "$build/bench/bare_window" 250 >/dev/null 2>&1 &
    bare=$!
    sleep 3
    measure "floor: bare window, 250 ms" $bare
    kill $bare; wait $bare 2>/dev/null || true
else
    echo "floor: build bench/bare_window (-DTRUNDLE_BENCH=ON) for the bare-window floor"
fi
INNER
"$here/../tests/e2e/xsession.sh" --size 1920x1080 bash "$inner" "$build" "$secs"
rm -f "$inner"
