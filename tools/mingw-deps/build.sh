#!/usr/bin/env bash
# Cross-builds the Windows program's libraries that Debian does not package for mingw-w64
# (libzip, libpng, ICU) from Debian's own signed source packages, into
#   ${TRUNDLE_CACHE:-/var/cache/trundlings}/mingw-deps
# zlib comes from libz-mingw-w64-dev; nlohmann-json is header-only and taken from the host.
# Runs only what the cache lacks; each library's install leaves a stamp file. ICU is the slow
# part (about 450 files): run once, at low priority.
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
    dir=$(find "$work" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n1)
    if [ -z "$dir" ]; then
        # The newest version first; a security update the mirror no longer serves falls back
        # to the next one apt knows.
        local v
        for v in $(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -rV | uniq); do
            (cd "$work" && apt-get source -qq "$pkg=$v" >/dev/null 2>&1) && break
            echo "mingw-deps: $pkg $v not served, trying an older one" >&2
        done
        dir=$(find "$work" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n1)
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
        # The cross build runs ICU's own tools (icupkg, pkgdata, ...) for its data. Debian's
        # icu-devtools are those tools built from this very source package (same version), so
        # they stand in for a native build of them: --with-cross-build reads only
        # config/icucross.mk and the tools in bin/ of the folder it names.
        src=$(fetch icu)/source
        tools=$work/native-icu-tools
        version=$(sed -n 's/^#define U_ICU_VERSION "\(.*\)"/\1/p' "$src/common/unicode/uvernum.h")
        case $(dpkg-query -W -f='${Version}' icu-devtools 2>/dev/null) in
            "$version"-*) ;;
            *) echo "mingw-deps: the tools of ICU $version (icu-devtools) are missing" >&2; exit 1 ;;
        esac
        mkdir -p "$tools/config" "$tools/bin" "$tools/lib"
        for t in /usr/bin/{derb,genbrk,gencfu,gencnval,gendict,genrb,icuinfo,makeconv,pkgdata} \
                 /usr/sbin/{escapesrc,genccode,gencmn,gennorm2,gensprep,icupkg}; do
            ln -sf "$t" "$tools/bin/"
        done
        cat >"$tools/config/icucross.mk" <<MK
CROSS_ICU_VERSION=$version
TOOLEXEEXT=
TOOLBINDIR=\$(cross_buildroot)/bin
TOOLLIBDIR=\$(cross_buildroot)/lib
INVOKE=
PKGDATA_INVOKE=
MK
        # What a native build writes there on Linux: how a tool finds the current folder.
        echo "CURR_FULL_DIR?=\$(shell pwd | sed 's/ /\\\\ /g')" >"$tools/config/icucross.inc"
        cross=$work/build-icu-mingw
        mkdir -p "$cross"
        (cd "$cross" && nice "$src/configure" --host=$host --with-cross-build="$tools" \
            --prefix="$prefix" --disable-tests --disable-samples --disable-extras \
            --disable-layoutex --disable-tools --disable-icuio \
            CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-ar RANLIB=$host-ranlib >/dev/null &&
            nice make -j$jobs >/dev/null && make install >/dev/null) ;;
    esac
    touch "$prefix/.stamp-$lib"
    echo "mingw-deps: $lib done"
done
