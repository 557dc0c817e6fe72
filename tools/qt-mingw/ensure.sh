#!/usr/bin/env bash
# Makes sure Qt for Windows is in the cache and prints its prefix:
#   ${TRUNDLE_CACHE:-/var/cache/trundlings}/qt6-mingw-6.4.2
# From the cache as it is; else unpacked from the prebuilt tarball (TRUNDLE_QT_MINGW_TARBALL,
# by default the shared one); else built from Debian's sources by build.sh (about 45 minutes).
set -euo pipefail
cache=${TRUNDLE_CACHE:-/var/cache/trundlings}
prefix=$cache/qt6-mingw-6.4.2
tarball=${TRUNDLE_QT_MINGW_TARBALL:-/work/shared/qt6-mingw/qt6-mingw-6.4.2.tar.xz}

if [ ! -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
    if [ -f "$tarball" ]; then
        echo "qt-mingw: unpacking $tarball into $prefix" >&2
        rm -rf "$prefix.part" && mkdir -p "$prefix.part"
        tar xf "$tarball" -C "$prefix.part" --strip-components=1
        rm -rf "$prefix" && mv "$prefix.part" "$prefix"
    else
        "$(dirname "$0")/build.sh" >&2
    fi
fi
echo "$prefix"
