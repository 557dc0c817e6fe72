#!/usr/bin/env bash
# Measured run: the settings view's size slider dragged for 5 s with 10 pets on a 1920x1080
# Xvfb (openbox, xcompmgr, an accessibility bus to find the slider): broadcasts per second
# and the pets' longest frame gap, against the same run with nothing dragged.
# Usage: bench/measure_settings_drag.sh [build dir]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../build}")
"$here/../tests/e2e/xsession.sh" --size 1920x1080 "$here/../tests/e2e/a11y_session.sh" \
    /usr/bin/python3 "$here/settings_drag.py" "$build/trundlings"
