#!/usr/bin/env bash
# Qt 6.4.2 for Windows (x86_64, mingw-w64) from Debian 12's own source packages, into
#   ${TRUNDLE_CACHE:-/var/cache/trundlings}/qt6-mingw-6.4.2
# the same build as the cached tarball (see its RECIPE.md): about 45 minutes on 2 cores.
# Usage: tools/qt-mingw/build.sh [--prepare-only]
#   --prepare-only  fetch, unpack and configure, but do not compile (a quick check of the steps)
# Does nothing when the prefix already holds a Qt.
set -euo pipefail

cache=${TRUNDLE_CACHE:-/var/cache/trundlings}
prefix=$cache/qt6-mingw-6.4.2
work=$cache/qt6-mingw-src
root=$(cd "$(dirname "$0")/../.." && pwd)
prepare_only=0
[ "${1:-}" = --prepare-only ] && prepare_only=1

if [ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
    echo "qt-mingw: $prefix already holds Qt"
    exit 0
fi
mkdir -p "$work"
sudo_cmd=(); [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
unset TRUNDLE_QT_MINGW  # the toolchain file then builds as the recipe did

# Debian's source packages: deb-src beside deb, then apt-get source (signed .dsc, checked).
src_list=/etc/apt/sources.list.d/debian.sources
if ! grep -q 'deb-src' "$src_list"; then
    "${sudo_cmd[@]}" sed -i 's/^Types: deb$/Types: deb deb-src/' "$src_list"
    "${sudo_cmd[@]}" flock /tmp/apt.lock apt-get update -qq
fi
cd "$work"
[ -f qt6-base_6.4.2+dfsg.orig.tar.xz ] || apt-get source --download-only -qq qt6-base qt6-multimedia
[ -d qtbase-everywhere-src-6.4.2 ] || tar xf qt6-base_6.4.2+dfsg.orig.tar.xz

# The recorded configure line. tabletevent is off: Debian's +dfsg tarball drops wintab.
nice cmake -S qtbase-everywhere-src-6.4.2 -B build-win -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_sql=OFF -DFEATURE_opengl=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DINPUT_opengl=no \
    -DFEATURE_tabletevent=OFF >configure.log
if [ "$prepare_only" = 1 ]; then
    echo "qt-mingw: configured in $work/build-win (not compiled: --prepare-only)"
    exit 0
fi
nice cmake --build build-win --parallel 2
cmake --install build-win
echo "qt-mingw: installed into $prefix"
