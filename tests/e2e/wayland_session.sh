#!/usr/bin/env bash
# Runs a command inside a private Wayland session: sway headless with XWayland, software
# rendering, no input devices. sway refuses to run as root, so as root it runs as an
# unprivileged user made for the purpose (or found), who lets root's clients in.
# Exits 77 (skipped) when sway cannot start here.
set -uo pipefail
skip() { echo "SKIPPED: $*"; exit 77; }
command -v sway >/dev/null && command -v Xwayland >/dev/null || skip "sway or Xwayland is not installed"

user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
    user=trundle-e2e
    id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user" ||
        skip "no unprivileged user to run sway as"
fi
as_user() { if [ "$(id -un)" = "$user" ]; then "$@"; else runuser -u "$user" -- "$@"; fi; }

run=$(mktemp -d /tmp/trundle-sway.XXXXXX)
chmod 700 "$run"
chown "$user" "$run"
# Xwayland puts its socket here; made first so it is not left owned by the session's user.
[ -d /tmp/.X11-unix ] || { mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix; }
cat >"$run/config" <<CONF
xwayland enable
output HEADLESS-1 resolution 1280x720 background #203040 solid_color
exec echo \$DISPLAY >$run/display
CONF
chown "$user" "$run/config"

(cd "$run" && as_user env -i PATH=/usr/bin:/bin HOME="$run" XDG_RUNTIME_DIR="$run" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sh -c 'echo $$ >"$0/sway.pid"; exec sway -c "$0/config"' "$run" >"$run/sway.log" 2>&1) &
sway_job=$!
cleanup() {
    [ -s "$run/sway.pid" ] && kill -TERM "$(cat "$run/sway.pid")" 2>/dev/null
    wait "$sway_job" 2>/dev/null || true
    rm -rf "$run"
}
trap cleanup EXIT

for _ in $(seq 200); do
    [ -s "$run/display" ] && ls "$run"/sway-ipc.*.sock >/dev/null 2>&1 && break
    kill -0 "$sway_job" 2>/dev/null || break
    sleep 0.05
done
if [ ! -s "$run/display" ]; then
    cat "$run/sway.log"
    skip "sway did not start"
fi
export DISPLAY=$(cat "$run/display")
export WAYLAND_DISPLAY=wayland-1
[ -e "$run/$WAYLAND_DISPLAY" ] || WAYLAND_DISPLAY=$(basename "$(ls "$run"/wayland-* | grep -v lock | head -1)")
export SWAYSOCK=$(ls "$run"/sway-ipc.*.sock | head -1)
export TRUNDLE_WAYLAND_RUNTIME=$run
# XWayland starts on the first client; sway's user lets root's clients in.
for _ in $(seq 100); do
    as_user env DISPLAY="$DISPLAY" xhost +si:localuser:root >/dev/null 2>&1 && break
    sleep 0.1
done
xdpyinfo >/dev/null 2>&1 || { cat "$run/sway.log"; skip "XWayland did not answer on $DISPLAY"; }
"$@"
