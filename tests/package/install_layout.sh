#!/usr/bin/env bash
# The installed layout: `cmake --install` into a fresh prefix, every file a desktop looks for in
# its place, the launcher and the AppStream data valid, the icons of the right sizes and drawn
# from the current art, and the Windows resources compiling with their icon.
# Usage: install_layout.sh BUILD_DIR ARTGEN_EXE
set -euo pipefail
build=$1
artgen=$2
src=$(cd "$(dirname "$0")/../.." && pwd)
id=app.trundle.trundlings
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$tmp/usr" >/dev/null
p=$tmp/usr
[ -x "$p/bin/trundlings" ] || fail "bin/trundlings is not an executable"
for f in share/trundlings/characters/bramble/character.json \
    share/trundlings/characters/ember/character.json \
    share/applications/$id.desktop \
    share/metainfo/$id.metainfo.xml \
    share/doc/trundlings/copyright \
    share/doc/trundlings/changelog.gz \
    share/man/man1/trundlings.1.gz; do
    [ -f "$p/$f" ] || fail "$f not installed"
done
# Every shipped frame is installed, nothing else beside the characters.
diff <(cd "$src/characters" && find . -type f | sort) \
    <(cd "$p/share/trundlings/characters" && find . -type f | sort) || fail "characters differ"
grep -q "SIL Open Font License" "$p/share/doc/trundlings/copyright" || fail "font licence missing"
zcat "$p/share/doc/trundlings/changelog.gz" | head -1 | grep -q "^trundlings (1.0.0)" ||
    fail "changelog does not start with this version"

desktop-file-validate "$p/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$p/share/metainfo/$id.metainfo.xml" >"$tmp/as.txt" ||
    fail "appstreamcli validate: $(cat "$tmp/as.txt")"
desktop=$p/share/applications/$id.desktop
for line in "Exec=trundlings" "Icon=$id" "Name=Trundlings" "Name[es]=Trundlings"; do
    grep -qxF "$line" "$desktop" || fail "desktop entry lacks $line"
done
grep -q "^Comment\[es\]=." "$desktop" || fail "desktop entry lacks a Spanish comment"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$p/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo does not launch the desktop entry"
# Every screenshot the metainfo names is kept under packaging/linux/, at the size it states.
shots=$(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">https://trundle.app/\(.*\)</image>.*|\3 \1x\2|p' \
    "$p/share/metainfo/$id.metainfo.xml")
[ -n "$shots" ] || fail "the metainfo names no screenshot"
while read -r path size; do
    f=$src/packaging/linux/$path
    [ -f "$f" ] || fail "screenshot $path is not in packaging/linux"
    [ "$(identify -format '%wx%h' "$f")" = "$size" ] || fail "screenshot $path is not $size"
done <<<"$shots"

# Icons: one per size, that size, byte for byte what the generator draws from bramble today.
"$artgen" icons "$src/characters/bramble/idle_1.png" "$tmp/icons" "$tmp/trundlings.ico"
for n in 16 24 32 48 64 128 256; do
    f=$p/share/icons/hicolor/${n}x${n}/apps/$id.png
    [ "$(identify -format '%wx%h' "$f")" = "${n}x${n}" ] || fail "$f is not ${n}x${n}"
    cmp -s "$f" "$tmp/icons/${n}x${n}/$id.png" || fail "$n px icon is stale: run ninja regen_icons"
done
cmp -s "$tmp/trundlings.ico" "$src/src/app/win/trundlings.ico" || fail "trundlings.ico is stale: run ninja regen_icons"
sizes=$(identify -format '%wx%h ' "$src/src/app/win/trundlings.ico")
[ "$sizes" = "16x16 24x24 32x32 48x48 64x64 128x128 256x256 " ] || fail "trundlings.ico holds: $sizes"

# The Windows resources compile, icon included, when mingw's resource compiler is at hand.
if command -v x86_64-w64-mingw32-windres >/dev/null; then
    (cd "$tmp" && x86_64-w64-mingw32-windres -O coff \
        "$src/src/app/win/trundlings.rc" trundlings.res.o) || fail "windres"
    x86_64-w64-mingw32-objdump -h "$tmp/trundlings.res.o" | grep -q '\.rsrc' || fail "no resources"
    size=$(stat -c %s "$tmp/trundlings.res.o")
    [ "$size" -gt "$(stat -c %s "$src/src/app/win/trundlings.ico")" ] || fail "icon not in the resources"
fi
echo "install layout ok"
