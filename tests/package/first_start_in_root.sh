#!/usr/bin/env bash
# Part of check.sh, run inside tests/e2e/xsession.sh: starts the installed trundlings in the
# Debian root $TRUNDLE_ROOT as the user "pet" and checks what a person would see. The program
# reaches this X server through its abstract socket, so the root needs no X of its own.
set -euo pipefail
root=$TRUNDLE_ROOT
home=$root/home/pet
data=$home/.local/share/app.trundle.trundlings
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
wait_for() {  # wait_for SECONDS COMMAND...: until the command succeeds
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.2
    done
}
pets() { xdotool search --onlyvisible --name '^Trundle$' 2>/dev/null || true; }
one_pet() { [ "$(pets | wc -l)" -eq 1 ]; }

chroot --userspec=pet:pet "$root" /usr/bin/env -i HOME=/home/pet USER=pet LOGNAME=pet \
    PATH=/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$DISPLAY" XDG_RUNTIME_DIR=/tmp/run-pet \
    /usr/bin/trundlings >"$root/tmp/trundlings.out" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

wait_for 60 one_pet || fail "no pet appeared: $(cat "$root/tmp/trundlings.out")"
sleep 1
one_pet || fail "$(pets | wc -l) pet windows instead of one"
wid=$(pets)

# The store was seeded from /usr/share/trundlings/characters, and belongs to the user.
for id in bramble ember; do
    diff -r "$root/usr/share/trundlings/characters/$id" "$data/characters/$id" >/dev/null ||
        fail "$id not seeded into the user's store"
done
[ "$(stat -c %u "$data/characters/bramble/character.json")" = "$(chroot "$root" id -u pet)" ] ||
    fail "the store is not the user's"
grep -q '"bramble"' "$data/seeded-characters.json" || fail "no record of the seeding"
[ ! -e "$root/usr/bin/characters" ] || fail "a store was made beside the program"

# The launcher's StartupWMClass names the windows' class.
class=$(xprop -id "$wid" WM_CLASS | sed 's/.*= //; s/.*, "//; s/"$//')
wanted=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/app.trundle.trundlings.desktop")
[ "$class" = "$wanted" ] || fail "window class $class, launcher says $wanted"

# What a person sees: the pet's pixels on the screen (several colours, not an empty square).
eval "$(xdotool getwindowgeometry --shell "$wid")"
mkdir -p "$TRUNDLE_SHOTS"
shot=$TRUNDLE_SHOTS/check-first-start.png
import -window root "$shot"
colours=$(convert "$shot" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -format %k info:)
[ "$colours" -ge 4 ] || fail "the pet window shows $colours colours"
echo "one pet at ${X},${Y} ${WIDTH}x${HEIGHT}, $colours colours; class $class; screenshot $shot"
kill "$pid"
wait "$pid" 2>/dev/null || true
