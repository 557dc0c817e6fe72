#!/usr/bin/env bash
# Runs a command with a private D-Bus session and an accessibility bus, so an AT-SPI client
# sees the program as a screen reader does. Use inside xsession.sh.
set -euo pipefail
if [ -z "${TRUNDLE_A11Y_INNER:-}" ]; then
    TRUNDLE_A11Y_INNER=1 exec dbus-run-session -- "$0" "$@"
fi
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
launcher=$!
trap 'kill $launcher 2>/dev/null || true' EXIT
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
sleep 0.5
"$@"
