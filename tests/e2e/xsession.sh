#!/usr/bin/env bash
# Runs a command inside a private X session: Xvfb, openbox and xcompmgr (for transparency).
# Usage: xsession.sh [--size WxH] command args...
set -euo pipefail
size=1920x1080
if [ "${1:-}" = "--size" ]; then size=$2; shift 2; fi

# The server picks a free display itself and names it once it is ready to take clients: two
# sessions started at once would otherwise both take the first number they saw free.
ready=$(mktemp -u)
mkfifo "$ready"
# -noreset: a server resets when its last client leaves; a readiness probe that leaves before
# openbox has connected would make openbox fail to open the display.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset +extension Composite +extension RANDR \
    3>"$ready" >/dev/null 2>&1 &
xvfb=$!
read -r n <"$ready" || true
rm -f "$ready"
[ -n "$n" ] || { echo "Xvfb did not start" >&2; exit 1; }
display=":$n"
export DISPLAY=$display
cleanup() {
    kill "${wm:-}" "${comp:-}" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT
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
