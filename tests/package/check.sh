#!/usr/bin/env bash
# The package on a fresh Debian 12:
#   1. builds trundlings_<version>_amd64.deb with cpack and checks it with lintian (no errors);
#   2. installs it with `apt-get install ./trundlings_*.deb` into a minimal Debian 12 root made by
#      debootstrap (kept as a tarball in a cache folder, with apt's downloads, between runs);
#   3. starts trundlings there as a normal user on a private X server: one pet appears, the
#      user's character store is seeded, the window class is the launcher's StartupWMClass;
#   4. removes it with `apt-get remove`: nothing is left outside the user's home.
# Needs root (debootstrap, chroot, mounts) and a Debian mirror. Takes minutes: not part of CI.
# Usage: tests/package/check.sh [BUILD_DIR]      (default: build-package, without the tests)
# Environment: TRUNDLE_PACKAGE_CACHE (default ~/.cache/trundlings-package),
#              TRUNDLE_DEBIAN_MIRROR (default http://deb.debian.org/debian)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
build=$(realpath -m "${1:-$src/build-package}")
cache=${TRUNDLE_PACKAGE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/trundlings-package}
mirror=${TRUNDLE_DEBIAN_MIRROR:-http://deb.debian.org/debian}
app_id=app.trundle.trundlings

step() { printf '== [%4ds] %s\n' "$SECONDS" "$*"; }
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap, chroot, mounts)"

step "Building the package in $build"
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRUNDLE_TESTS=OFF >/dev/null
cmake --build "$build" >/dev/null
rm -f "$build"/package/trundlings_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(echo "$build"/package/trundlings_*.deb)
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "trundlings_${version}_amd64.deb" ] || fail "package named $(basename "$deb")"
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
[ -z "$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'preinst|postinst|prerm|postrm' || true)" ] ||
    fail "the package carries maintainer scripts"

step "lintian"
lintian --fail-on error "$deb" || fail "lintian reports errors"

step "Debian 12 base (cache: $cache)"
mkdir -p "$cache/archives/partial" "$cache/lists/partial"
base=$cache/bookworm-minbase.tar
if [ ! -f "$base" ]; then
    fresh=$(mktemp -d /var/tmp/trundle-debootstrap-XXXXXX)
    debootstrap --variant=minbase bookworm "$fresh" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
        fail "debootstrap failed: see $cache/debootstrap.log"
    tar -C "$fresh" -cf "$base.part" . && mv "$base.part" "$base"
    rm -rf "$fresh"
fi

root=$(mktemp -d /var/tmp/trundle-root-XXXXXX)
pet_pid=
cleanup() {
    [ -n "$pet_pid" ] && kill "$pet_pid" 2>/dev/null || true
    for m in var/lib/apt/lists var/cache/apt/archives dev/pts proc; do
        mountpoint -q "$root/$m" && umount "$root/$m"
    done
    # Never delete through a mount: the cache must survive.
    if findmnt -rn -o TARGET | grep -q "^$root/"; then
        echo "left $root in place: something is still mounted in it" >&2
    else
        rm -rf "$root"
    fi
}
trap cleanup EXIT
tar -C "$root" -xf "$base"
chmod 755 "$root"  # mktemp made it private; the user "pet" must reach /usr/bin
mount -t proc proc "$root/proc"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
mount --bind "$cache/archives" "$root/var/cache/apt/archives"
mount --bind "$cache/lists" "$root/var/lib/apt/lists"
cp /etc/resolv.conf "$root/etc/resolv.conf"
echo "deb $mirror bookworm main" >"$root/etc/apt/sources.list"
in_root() {
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}
# Everything outside the volatile folders and the user's home.
snapshot() {
    in_root find / -xdev \( -path /proc -o -path /dev -o -path /run -o -path /tmp -o -path /home \
        -o -path /var/cache/apt -o -path /var/lib/apt/lists -o -path /var/log \) -prune -o -print |
        sort
}

step "apt-get install ./$(basename "$deb") (dependencies included)"
cp "$deb" "$root/tmp/"
in_root apt-get update -qq
in_root sh -c "cd /tmp && apt-get install -y -qq --no-install-recommends ./$(basename "$deb")" >/dev/null
in_root dpkg -L trundlings >"$root/tmp/owned.txt"
for f in /usr/bin/trundlings /usr/share/applications/$app_id.desktop \
    /usr/share/metainfo/$app_id.metainfo.xml /usr/share/icons/hicolor/48x48/apps/$app_id.png \
    /usr/share/trundlings/characters/bramble/character.json; do
    grep -qxF "$f" "$root/tmp/owned.txt" || fail "the package does not own $f"
done
in_root apt-get remove -y -qq trundlings >/dev/null
leftovers=$(in_root find / -xdev \( -path /proc -o -path /home -o -path /tmp \) -prune -o -iname '*trundl*' -print)
[ -z "$leftovers" ] || fail "left after apt-get remove: $leftovers"
# The user exists before the snapshot: useradd's own backups (/etc/shadow-) are not the package's.
in_root useradd --create-home --shell /bin/sh pet
before=$(snapshot)

step "A normal user's first start"
in_root sh -c "cd /tmp && apt-get install -y -qq --no-install-recommends ./$(basename "$deb")" >/dev/null
in_root install -d -o pet -g pet -m 700 /tmp/run-pet
shots=$build/package
TRUNDLE_ROOT=$root TRUNDLE_SHOTS=$shots "$src/tests/e2e/xsession.sh" --size 1280x720 \
    "$here/first_start_in_root.sh" || fail "first start"

step "apt-get remove"
in_root apt-get remove -y -qq trundlings >/dev/null
after=$(snapshot)
if [ "$before" != "$after" ]; then
    diff <(echo "$before") <(echo "$after") >&2 || true
    fail "apt-get remove left the system different"
fi
leftovers=$(in_root find / -xdev \( -path /proc -o -path /home -o -path /tmp \) -prune -o -iname '*trundl*' -print)
[ -z "$leftovers" ] || fail "left after apt-get remove: $leftovers"
[ -d "$root/home/pet/.local/share/$app_id/characters/bramble" ] || fail "the user's store went with the package"
step "package check passed"
