#!/usr/bin/env bash
# Measured run: CPU seconds of trundlings, of the X server and of the compositor, and
# trundlings' peak resident memory, with 10 pets living for 60 s on a 1920x1080 Xvfb; then the
# same with "saver" on. Fails unless exactly 10 pet windows show.
# Usage: bench/measure_desktop.sh [path/to/trundlings] [seconds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=${1:-$here/../build/trundlings}
secs=${2:-60}
exe=$(realpath "$exe")

inner=$(mktemp)
cat >"$inner" <<'INNER'
set -euo pipefail
exe=$1; secs=$2
ticks=$(getconf CLK_TCK)
cpu() { awk -v t="$ticks" '{print ($14 + $15) / t}' "/proc/$1/stat"; }
# Our session's server and compositor (xsession.sh names them), not another session's.
xpid=$TRUNDLE_XSERVER_PID
cpid=${TRUNDLE_COMPOSITOR_PID:?the session runs no compositor}
# Nothing touches the input here: the X server's saver would come on after ten minutes and
# the pets would hide, so it stays off for the measurement.
xset s off
run() {
    local saver=$1 data
    data=$(mktemp -d)
    mkdir -p "$data/app.trundle.trundlings"
    local pets='["bramble","ember","bramble","ember","bramble","ember","bramble","ember","bramble","ember"]'
    python3 - "$data/app.trundle.trundlings/store.json" "$pets" "$saver" <<'PY'
import json, sys
path, pets, saver = sys.argv[1], sys.argv[2], sys.argv[3] == "on"
settings = {"saver": saver, "chatter": "off"}
json.dump({"welcomeDone": "1", "pets": pets, "settings": json.dumps(settings)}, open(path, "w"))
PY
    XDG_RUNTIME_DIR=$data XDG_DATA_HOME=$data "$exe" >/dev/null 2>&1 &
    local pid=$!
    sleep 5  # start-up and character loading are not part of the steady state
    local shown
    shown=$({ xdotool search --onlyvisible --name '^Trundle$' 2>/dev/null || true; } | wc -l)
    if [ "$shown" != 10 ]; then
        echo "saver $saver: $shown pet windows show, not 10: no measurement" >&2
        kill $pid; return 1
    fi
    local a0 x0 c0 a1 x1 c1
    a0=$(cpu $pid); x0=$(cpu $xpid); c0=$(cpu $cpid)
    sleep "$secs"
    a1=$(cpu $pid); x1=$(cpu $xpid); c1=$(cpu $cpid)
    local hwm
    hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    kill $pid; wait $pid 2>/dev/null || true
    rm -rf "$data"
    awk -v s="$saver" -v a="$(echo "$a1 - $a0" | bc -l)" -v x="$(echo "$x1 - $x0" | bc -l)" \
        -v c="$(echo "$c1 - $c0" | bc -l)" -v d="$secs" -v m="$hwm" \
        'BEGIN { printf "saver %-3s  trundlings %.2f s  X server %.2f s  compositor %.2f s  together %.2f %% of one core  peak RSS %.1f MB\n", s, a, x, c, 100 * (a + x + c) / d, m / 1024 }'
}
run off
run on
INNER
"$here/../tests/e2e/xsession.sh" --size 1920x1080 bash "$inner" "$exe" "$secs"
rm -f "$inner"
