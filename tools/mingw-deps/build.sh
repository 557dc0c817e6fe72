#!/usr/bin/env bash
# Cross-builds the Windows program's libraries that Debian does not package for mingw-w64
# (libzip, libpng, ICU) from Debian's own signed source packages, into
#   ${TRUNDLE_CACHE:-/var/cache/trundlings}/mingw-deps
# zlib comes from libz-mingw-w64-dev; nlohmann-json is header-only and taken from the host.
# Runs only what the cache lacks; each library's install leaves a stamp file. ICU needs a native
# build of its tools first (--with-cross-build): the slow part, run once and at low priority.
set -euo pipefail

cache=${TRUNDLE_CACHE:-/var/cache/trundlings}
prefix=$cache/mingw-deps
work=$cache/mingw-deps-src
root=$(cd "$(dirname "$0")/../.." && pwd)
toolchain=$root/cmake/mingw-w64.cmake
host=x86_64-w64-mingw32
jobs=2
mkdir -p "$prefix" "$work"

want=()
for lib in nlohmann-json libpng1.6 libzip icu; do
    [ -f "$prefix/.stamp-$lib" ] || want+=("$lib")
done
[ ${#want[@]} -eq 0 ] && exit 0
echo "mingw-deps: building ${want[*]} into $prefix"

# Debian's source packages: deb-src beside deb, then apt-get source (signed .dsc, checked).
src_list=/etc/apt/sources.list.d/debian.sources
if ! grep -q 'deb-src' "$src_list"; then
    sudo_cmd=(); [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" sed -i 's/^Types: deb$/Types: deb deb-src/' "$src_list"
    "${sudo_cmd[@]}" flock /tmp/apt.lock apt-get update -qq
fi

fetch() { # package -> unpacked source folder (prints its path)
    local pkg=$1
    local dir
    dir=$(find "$work" -maxdepth 1 -type d -name "$pkg-*" | head -n1)
    if [ -z "$dir" ]; then
        # The newest version first; a security update the mirror no longer serves falls back
        # to the next one apt knows.
        local v
        for v in $(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -rV | uniq); do
            (cd "$work" && apt-get source -qq "$pkg=$v" >/dev/null 2>&1) && break
            echo "mingw-deps: $pkg $v not served, trying an older one" >&2
        done
        dir=$(find "$work" -maxdepth 1 -type d -name "$pkg-*" | head -n1)
    fi
    echo "$dir"
}

cmake_lib() { # source dir, build dir, extra args...
    local src=$1 bld=$2; shift 2
    nice cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_EXE_LINKER_FLAGS= "$@" >/dev/null
    nice cmake --build "$bld" -j$jobs >/dev/null
    cmake --install "$bld" >/dev/null
}

for lib in "${want[@]}"; do
    case $lib in
    nlohmann-json)
        # Header-only and the same on every system: Debian's own copy (nlohmann-json3-dev).
        mkdir -p "$prefix/include" "$prefix/share/cmake"
        cp -r /usr/include/nlohmann "$prefix/include/"
        cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/" ;;
    libpng1.6)
        src=$(fetch libpng1.6)
        cmake_lib "$src" "$work/build-libpng" -DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_TESTS=OFF \
            -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON ;;
    libzip)
        src=$(fetch libzip)
        cmake_lib "$src" "$work/build-libzip" -DBUILD_SHARED_LIBS=ON -DBUILD_TOOLS=OFF \
            -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF -DENABLE_BZIP2=OFF \
            -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF \
            -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF ;;
    icu)
        src=$(fetch icu)/source
        native=$work/build-icu-native
        if [ ! -x "$native/bin/icupkg" ]; then
            mkdir -p "$native"
            (cd "$native" && nice "$src/configure" --disable-tests --disable-samples \
                --disable-extras --disable-layoutex >/dev/null && nice make -j$jobs >/dev/null)
        fi
        cross=$work/build-icu-mingw
        mkdir -p "$cross"
        (cd "$cross" && nice "$src/configure" --host=$host --with-cross-build="$native" \
            --prefix="$prefix" --disable-tests --disable-samples --disable-extras \
            --disable-layoutex --disable-tools CC=$host-gcc-posix CXX=$host-g++-posix >/dev/null &&
            nice make -j$jobs >/dev/null && make install >/dev/null) ;;
    esac
    touch "$prefix/.stamp-$lib"
    echo "mingw-deps: $lib done"
done
