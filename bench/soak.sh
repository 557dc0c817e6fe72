#!/usr/bin/env bash
# Soak run: the real executable built with ASan + UBSan, 20 pets on Xvfb with openbox, xcompmgr
# and a tray (trayer), driven at random for 10 minutes by bench/soak_driver.py from a seed it
# prints, after one warm-up round of every kind of action. Passes when the program is alive at
# the end, no sanitizer reported anything, its peak RSS grew by under 5 % after the first
# minute and its log holds only expected lines. Under the sanitizer, whose own bookkeeping is in
# the RSS too, it also prints the program's live heap.
#   bench/soak.sh [--minutes N] [--seed S] [--pets N] [--no-build] [--exe PATH] [--out DIR]
# (--exe runs another build of the program, e.g. to try the driver; it implies --no-build)
# SOAK_ASAN_OPTIONS adds to the sanitizer's options, e.g. malloc_context_size=8.
# Not part of CI: it takes the whole run time and a sanitizer build of the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=10 seed=$(( (RANDOM << 15) | RANDOM )) pets=20 build=1 out="" exe=$root/build-asan/trundlings
while [ $# -gt 0 ]; do
    case $1 in
        --minutes) minutes=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        --pets) pets=$2; shift 2 ;;
        --no-build) build=0; shift ;;
        --exe) exe=$2; build=0; shift 2 ;;
        --out) out=$2; shift 2 ;;
        *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
out=${out:-$(mktemp -d /tmp/trundle-soak.XXXXXX)}
mkdir -p "$out"
echo "soak: seed $seed, $pets pets, $minutes min, output in $out, load $(cut -d" " -f1-3 /proc/loadavg)"

if [ "$build" = 1 ]; then
    cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRUNDLE_SANITIZE=ON >/dev/null
    cmake --build "$root/build-asan" -j2 --target trundlings
fi
[ -x "$exe" ] || { echo "no sanitizer build at $exe" >&2; exit 2; }

# Sanitizer reports go to files of their own: any such file fails the run. ASan's quarantine
# is kept small and its allocator hands free pages back every second, so that the RSS figures
# follow the program's own memory, not freed blocks the sanitizer holds.
export ASAN_OPTIONS="log_path=$out/sanitizer:detect_leaks=0:quarantine_size_mb=16:allocator_release_to_os_interval_ms=1000:abort_on_error=1${SOAK_ASAN_OPTIONS:+:$SOAK_ASAN_OPTIONS}"
export UBSAN_OPTIONS="log_path=$out/sanitizer:print_stacktrace=1:halt_on_error=1"
# Under ASan the program's live heap is sampled by a small preloaded library, which must come
# after the sanitizer's runtime.
preload=""
asan=$( (ldd "$exe" 2>/dev/null || true) | awk '/libasan\.so/ {print $3}')
if [ -n "$asan" ]; then
    cc -O2 -shared -fPIC -o "$out/asan_heap_stats.so" "$root/bench/asan_heap_stats.c" -lpthread
    preload="$asan $out/asan_heap_stats.so"
fi
# The session of the end-to-end tests (Xvfb, openbox, xcompmgr), with a tray beside the program.
"$root/tests/e2e/xsession.sh" --size 1600x900 bash -c '
    trayer --edge bottom --align right --widthtype request --height 24 >/dev/null 2>&1 &
    tray=$!
    trap "kill $tray 2>/dev/null" EXIT
    python3 "$@"' soak "$root/bench/soak_driver.py" --exe "$exe" --seed "$seed" --pets "$pets" \
    --seconds $((minutes * 60)) --out "$out" --heap-preload "$preload"
