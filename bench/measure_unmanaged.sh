#!/usr/bin/env bash
# Measured run for unmanaged pet windows, with its floor in the same session: 10 pets for
# SECONDS on a 1920x1080 Xvfb + openbox + xcompmgr, "saver" off and on, between runs of the
# bare xcb client (window_moves_floor.c) doing the same window work managed and unmanaged at
# the same frame period. Each line: CPU of the X server, of the client (trundlings or the
# floor client) and of the compositor, as % of one core; trundlings' peak RSS. Rounds
# alternate floor and program so load from elsewhere on a shared machine lands on both; the
# ratios at the end use each round's own floor.
# Usage: bench/measure_unmanaged.sh [path/to/trundlings] [seconds] [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=$(realpath "${1:-$here/../build/trundlings}")
secs=${2:-60}
rounds=${3:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/floor" "$here/window_moves_floor.c" -lxcb

cat >"$work/inner.sh" <<'INNER'
set -euo pipefail
exe=$1; floor=$2; secs=$3; rounds=$4
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# This session's server and compositor, not another developer's.
xpid=${TRUNDLE_XSERVER_PID:?the session names its X server}
comp=""
for p in $(pgrep -x xcompmgr); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" && comp=$p
done
[ -n "$comp" ] || { echo "no compositor in this session" >&2; exit 1; }
# Nothing here touches the input: after ten idle minutes the X server's screen saver would
# come on, and trundlings hides its pets while it is on.
xset s off
line() {  # what round x0 c0 k0 x1 c1 k1 [rss]
    awk -v w="$1" -v r="$2" -v x="$(($6 - $3))" -v c="$(($7 - $4))" -v k="$(($8 - $5))" -v t="$ticks" \
        -v d="$secs" -v m="${9:-}" 'BEGIN {
        X = 100 * x / t / d; C = 100 * c / t / d; K = 100 * k / t / d
        printf "round %d  %-22s X %5.1f %%  client %5.1f %%  together %5.1f %%  compositor %5.1f %%%s\n",
            r, w, X, C, X + C, K, (m == "" ? "" : sprintf("  peak RSS %.1f MB", m / 1024)) }'
}
floor_run() {  # round mode ms
    local x0 k0 pid c x1 k1
    # The client would run on past the span; it is read and stopped at its end, like the
    # program, so a slow wake-up on a loaded machine never misses it.
    "$floor" 10 "$3" "$((secs + 60))" "$2" &
    pid=$!
    x0=$(cpu "$xpid"); k0=$(cpu "$comp")
    sleep "$secs"
    c=$(cpu "$pid"); x1=$(cpu "$xpid"); k1=$(cpu "$comp")
    kill "$pid"; wait "$pid" 2>/dev/null || true
    line "floor $2 $3 ms" "$1" "$x0" 0 "$k0" "$x1" "$c" "$k1"
}
program_run() {  # round saver
    local data pid a0 x0 k0 a1 x1 k1 hwm
    data=$(mktemp -d)
    mkdir -p "$data/app.trundle.trundlings"
    python3 - "$data/app.trundle.trundlings/store.json" "$2" <<'PY'
import json, sys
pets = ["bramble", "ember"] * 5
settings = {"saver": sys.argv[2] == "on", "chatter": "off"}
json.dump({"welcomeDone": "1", "pets": json.dumps(pets), "settings": json.dumps(settings)}, open(sys.argv[1], "w"))
PY
    XDG_RUNTIME_DIR=$data XDG_DATA_HOME=$data "$exe" >/dev/null 2>&1 &
    pid=$!
    # Start-up is not part of the steady state; the run counts only with all 10 pets shown.
    sleep 5
    local shown
    shown=$( (xdotool search --onlyvisible --name '^Trundle$' 2>/dev/null || true) | wc -l)
    [ "$shown" -eq 10 ] || { echo "only $shown pet windows shown" >&2; kill "$pid"; exit 1; }
    a0=$(cpu "$pid"); x0=$(cpu "$xpid"); k0=$(cpu "$comp")
    sleep "$secs"
    a1=$(cpu "$pid"); x1=$(cpu "$xpid"); k1=$(cpu "$comp")
    hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    kill "$pid"; wait "$pid" 2>/dev/null || true
    rm -rf "$data"
    line "trundlings saver $2" "$1" "$x0" "$a0" "$k0" "$x1" "$a1" "$k1" "$hwm"
}
for r in $(seq "$rounds"); do
    floor_run "$r" managed 16
    floor_run "$r" override 16
    program_run "$r" off
    floor_run "$r" managed 48
    floor_run "$r" override 48
    program_run "$r" on
done
INNER
"$here/../tests/e2e/xsession.sh" --size 1920x1080 bash "$work/inner.sh" "$exe" "$work/floor" "$secs" "$rounds" |
    tee "$work/lines"
# Ratios of trundlings + X server to each floor (client + X server) of the same round.
awk '
{ for (i = 1; i <= NF; i++) if ($i == "together") v = $(i + 1) }
/floor managed 16/ { fm16[$2] = v } /floor override 16/ { fo16[$2] = v }
/floor managed 48/ { fm48[$2] = v } /floor override 48/ { fo48[$2] = v }
/trundlings saver off/ { off[$2] = v } /trundlings saver on/ { on[$2] = v }
END {
    for (r in off) printf "round %d  saver off: %.2f x managed floor, %.2f x unmanaged floor\n", r, off[r] / fm16[r], off[r] / fo16[r]
    for (r in on) printf "round %d  saver on:  %.2f x managed floor, %.2f x unmanaged floor\n", r, on[r] / fm48[r], on[r] / fo48[r]
}' "$work/lines"
