#!/usr/bin/env bash
# Builds Trundlings and starts it with the shipped characters.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target trundlings
exec ./build/trundlings
