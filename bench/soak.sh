#!/usr/bin/env bash
# Soak run: 20 pets on Xvfb with openbox, xcompmgr and a tray (trayer), driven at random for 10
# minutes by bench/soak_driver.py from a seed it prints, after one warm-up round of every kind of
# action. Two runs side by side, each in an X session of its own, from the same seed:
#   - the real executable built with ASan + UBSan: alive at the end, no sanitizer report, only
#     expected log lines; its RSS and the program's live heap are shown;
#   - the same sources built as the README builds them: the same checks, and its peak RSS must
#     grow by under 5 % after the first minute.
# The memory bar is judged on the plain build because the sanitizer's own bookkeeping grows by
# design: it keeps every distinct allocation stack it sees for good (about half a MiB a minute
# with 20 pets) and holds freed blocks back, none of it the program's memory.
#   bench/soak.sh [--minutes N] [--seed S] [--pets N] [--no-build] [--exe PATH] [--out DIR]
# (--exe runs that one build alone with every check judged on it, e.g. to try the driver; it
# implies --no-build)
# SOAK_ASAN_OPTIONS adds to the sanitizer's options, e.g. malloc_context_size=8.
# Not part of CI: it takes the whole run time and a sanitizer build of the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=10 seed=$(( (RANDOM << 15) | RANDOM )) pets=20 build=1 out="" exe=""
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
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$root/build" -j2 --target trundlings
fi

# One run: soak EXE DIR [driver arguments]. Its output goes to DIR/soak.log.
soak() {
    local exe=$1 dir=$2
    shift 2
    [ -x "$exe" ] || { echo "no build at $exe" >&2; return 2; }
    mkdir -p "$dir"
    local preload="" asan
    asan=$( (ldd "$exe" 2>/dev/null || true) | awk '/libasan\.so/ {print $3}')
    if [ -n "$asan" ]; then
        # Sanitizer reports go to files of their own: any such file fails the run. ASan's
        # quarantine is kept small and its allocator hands free pages back every second, so
        # that its RSS follows the program's memory as closely as the sanitizer allows.
        export ASAN_OPTIONS="log_path=$dir/sanitizer:detect_leaks=0:quarantine_size_mb=16:allocator_release_to_os_interval_ms=1000:abort_on_error=1${SOAK_ASAN_OPTIONS:+:$SOAK_ASAN_OPTIONS}"
        export UBSAN_OPTIONS="log_path=$dir/sanitizer:print_stacktrace=1:halt_on_error=1"
        # The program's live heap is sampled by a small preloaded library, which must come
        # after the sanitizer's runtime.
        cc -O2 -shared -fPIC -o "$dir/asan_heap_stats.so" "$root/bench/asan_heap_stats.c" -lpthread
        preload="$asan $dir/asan_heap_stats.so"
    fi
    # The session of the end-to-end tests (Xvfb, openbox, xcompmgr), with a tray beside the
    # program.
    "$root/tests/e2e/xsession.sh" --size 1600x900 bash -c '
        trayer --edge bottom --align right --widthtype request --height 24 >/dev/null 2>&1 &
        tray=$!
        trap "kill $tray 2>/dev/null" EXIT
        python3 "$@"' soak "$root/bench/soak_driver.py" --exe "$exe" --seed "$seed" --pets "$pets" \
        --seconds $((minutes * 60)) --out "$dir" --heap-preload "$preload" "$@" >"$dir/soak.log" 2>&1
}

if [ -n "$exe" ]; then
    rc=0
    soak "$exe" "$out" || rc=$?
    cat "$out/soak.log"
    exit $rc
fi
soak "$root/build-asan/trundlings" "$out/sanitizer-build" --no-rss-bar & asan_pid=$!
soak "$root/build/trundlings" "$out/plain-build" & plain_pid=$!
asan_rc=0 plain_rc=0
wait $asan_pid || asan_rc=$?
wait $plain_pid || plain_rc=$?
echo "== the ASan + UBSan build"
cat "$out/sanitizer-build/soak.log"
echo "== the plain build"
cat "$out/plain-build/soak.log"
[ $asan_rc = 0 ] && [ $plain_rc = 0 ] && echo "soak: PASS" || { echo "soak: FAIL"; exit 1; }
