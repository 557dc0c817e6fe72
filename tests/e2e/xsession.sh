#!/usr/bin/env bash
# Runs a command inside a private X session: Xvfb, openbox and xcompmgr (for transparency).
# Usage: xsession.sh [--size WxH] command args...
set -euo pipefail
size=1920x1080
if [ "${1:-}" = "--size" ]; then size=$2; shift 2; fi

for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp +extension Composite +extension RANDR >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
cleanup() {
    kill "${wm:-}" "${comp:-}" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
comp=
if [ -z "${NO_COMPOSITOR:-}" ]; then
    xcompmgr >/dev/null 2>&1 &
    comp=$!
fi
for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done
# This session's own processes, for measurements (a shared machine runs several sessions).
export TRUNDLE_XSERVER_PID=$xvfb TRUNDLE_COMPOSITOR_PID=$comp
"$@"
