#!/usr/bin/env bash
# The window system's share of the pets' work without the program: a bare xcb client moves
# 10 transparent 128x128 windows one pixel per frame (16 ms, then 48 ms as in saver mode) and
# repaints each 10 times a second, first as managed windows, then unmanaged. Reports the CPU
# of the X server, of the compositor and of the client, on the same 1920x1080 session
# measure_desktop.sh uses.
# Usage: bench/window_moves_floor.sh [seconds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
secs=${1:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/window_moves_floor" "$here/window_moves_floor.c" -lxcb

cat >"$work/inner.sh" <<'INNER'
set -euo pipefail
bin=$1; secs=$2
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
xpid=$TRUNDLE_XSERVER_PID
cpid=${TRUNDLE_COMPOSITOR_PID:?the session runs no compositor}
for mode in managed override; do
    for ms in 16 48; do
        x0=$(cpu "$xpid"); k0=$(cpu "$cpid")
        "$bin" 10 "$ms" "$secs" "$mode" &
        pid=$!
        sleep "$(echo "$secs - 0.5" | bc -l)"
        c=$(cpu "$pid")
        wait "$pid"
        x1=$(cpu "$xpid"); k1=$(cpu "$cpid")
        awk -v m="$mode" -v f="$ms" -v x="$((x1 - x0))" -v k="$((k1 - k0))" -v c="$c" -v t="$ticks" -v d="$secs" \
            'BEGIN { printf "%-8s frame %2d ms  X server %.2f s (%.1f %% of one core)  compositor %.2f s (%.1f %%)  client %.2f s\n", m, f, x / t, 100 * x / t / d, k / t, 100 * k / t / d, c / t }'
    done
done
INNER
"$here/../tests/e2e/xsession.sh" --size 1920x1080 bash "$work/inner.sh" "$work/window_moves_floor" "$secs"
