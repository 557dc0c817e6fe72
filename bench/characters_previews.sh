#!/usr/bin/env bash
# Measured run: what the characters view's card previews cost while the panel sits idle, on a
# private 1920x1080 Xvfb (openbox, xcompmgr), CPU of our process plus the X server.
# A store of 40 characters (copies of a shipped one) with 10 of them on screen, so 10 cards are
# "on" and their previews step every 150 ms. The same panel without previews is the panel
# opened under reduced motion (no preview plays; the theme, violet, has no sky either way),
# asked for through the desktop's setting (kdeglobals in a private HOME). Rounds alternate
# between the two. The pets are paused with a one-frame idle (they stay on screen, still), so
# their varying cost does not drown the previews.
# Bar: the previews add under 2 % of one core. The pointer rests outside the grid.
# Usage: bench/characters_previews.sh [build dir] [seconds per round] [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../build}")
secs=${2:-10}
rounds=${3:-4}

inner=$(mktemp)
cat >"$inner" <<'INNER'
set -euo pipefail
build=$1; secs=$2; rounds=$3
ticks=$(getconf CLK_TCK)
cpu() { awk -v t="$ticks" '{print ($14 + $15) / t}' "/proc/$1/stat"; }
xpid=${TRUNDLE_XSERVER_PID:?the session names its X server}
root=$(mktemp -d)
cp "$build/trundlings" "$root/trundlings"
python3 - "$build/characters/bramble" "$root/characters" <<'PY'
import json, os, shutil, sys
src, store = sys.argv[1], sys.argv[2]
# Real walk frames, so every step repaints.
doc = json.load(open(os.path.join(src, "character.json")))
for c in range(40):
    d = os.path.join(store, f"bench{c:02d}")
    shutil.copytree(src, d)
    doc["name"] = f"Bench {c:02d}"
    # One idle frame: a paused pet then stands still, and its cost does not drown the previews'.
    doc["animations"]["idle"]["frames"] = doc["animations"]["idle"]["frames"][:1]
    json.dump(doc, open(os.path.join(d, "character.json"), "w"))
PY
data=$(mktemp -d)
mkdir -p "$data/app.trundle.trundlings" "$data/home/.config"
python3 - "$data/app.trundle.trundlings/store.json" <<'PY'
import json, sys
pets = [f"bench{c:02d}" for c in range(10)]
json.dump({"welcomeDone": "1", "pets": json.dumps(pets), "theme": "violet", "lang": "en",
           "settings": json.dumps({"chatter": "off", "maxPets": 20, "paused": True})},
          open(sys.argv[1], "w"))
PY
run() { HOME=$data/home XDG_RUNTIME_DIR=$data XDG_DATA_HOME=$data XDG_CONFIG_HOME=$data "$@"; }
run "$root/trundlings" >/dev/null 2>&1 &
pid=$!
app() { pgrep -n -f "^$root/trundlings" ; }
for _ in $(seq 400); do
    [ "$(xdotool search --onlyvisible --name '^Trundle$' 2>/dev/null | wc -l)" -ge 10 ] && break
    sleep 0.05
done
sleep 3
measure() {  # -> % of one core, our process and the X server together
    local p a0 x0 a1 x1
    p=$(app); a0=$(cpu "$p"); x0=$(cpu "$xpid")
    sleep "$secs"
    a1=$(cpu "$p"); x1=$(cpu "$xpid")
    echo "  round: process $(echo "100 * ($a1 - $a0) / $secs" | bc -l | cut -c1-5) %, X server $(echo "100 * ($x1 - $x0) / $secs" | bc -l | cut -c1-5) %" >&2
    echo "100 * ($a1 - $a0 + $x1 - $x0) / $secs" | bc -l
}
round() {  # reduced (0/1) -> prints the round's figure
    if [ "$1" = 1 ]; then printf '[KDE]\nAnimationDurationFactor=0\n' >"$data/home/.config/kdeglobals"
    else rm -f "$data/home/.config/kdeglobals"; fi
    run "$root/trundlings" >/dev/null 2>&1 || true
    for _ in $(seq 200); do xdotool search --onlyvisible --name '^Trundlings$' >/dev/null 2>&1 && break; sleep 0.05; done
    xdotool mousemove 1900 20
    sleep 3  # pictures loaded, the fade over
    measure
    wmctrl -c Trundlings || true
    for _ in $(seq 200); do xdotool search --onlyvisible --name '^Trundlings$' >/dev/null 2>&1 || break; sleep 0.05; done
    sleep 1
}
with=() without=()
for _ in $(seq "$rounds"); do
    with+=("$(round 0)")
    without+=("$(round 1)")
done
kill "$(app)" 2>/dev/null || true
wait 2>/dev/null || true
python3 - "${with[*]}" "${without[*]}" <<'PY'
import statistics, sys
w = [float(x) for x in sys.argv[1].split()]
n = [float(x) for x in sys.argv[2].split()]
print("panel open, 10 previews:  " + ", ".join(f"{x:.2f}" for x in w) + f" % (mean {statistics.mean(w):.2f})")
print("panel open, no previews:  " + ", ".join(f"{x:.2f}" for x in n) + f" % (mean {statistics.mean(n):.2f})")
print(f"the previews add {statistics.mean(w) - statistics.mean(n):.2f} % of one core; bar 2 %")
PY
rm -rf "$root" "$data"
INNER
"$here/../tests/e2e/xsession.sh" --size 1920x1080 bash "$inner" "$build" "$secs" "$rounds"
rm -f "$inner"
