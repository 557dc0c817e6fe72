#!/usr/bin/env bash
# Installs what Trundlings needs to build, run and test on Debian 12. Idempotent: quiet when
# nothing is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config git
    qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqt6svg6
    nlohmann-json3-dev libzip-dev libpng-dev libicu-dev
    libxcb1-dev libxcb-ewmh-dev libxcb-keysyms1-dev libxcb-res0-dev libxcb-shape0-dev libxcb-randr0-dev libx11-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth openbox xcompmgr xdotool wmctrl trayer x11-apps x11-utils x11-xserver-utils imagemagick
    zip unzip sox clang python3 bc
    libxcb-screensaver0-dev libxss1 sway grim xwayland
    at-spi2-core python3-pyatspi dbus
    g++-mingw-w64-x86-64 wine64 woff2 libz-mingw-w64-dev dpkg-dev icu-devtools
    lintian appstream desktop-file-utils debootstrap
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
