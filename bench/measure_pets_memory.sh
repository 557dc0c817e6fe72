#!/usr/bin/env bash
# Measured run: peak resident memory of trundlings with 2 pets (one of each shipped character)
# and with 20 (ten of each), and the time from the process start until all 20 pet windows are
# visible. Two executables are compared, runs alternating between them so that the load of a
# shared machine falls on both alike; every figure is printed, then the median and the spread.
# Usage: bench/measure_pets_memory.sh BEFORE_EXE AFTER_EXE [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
before=$(realpath "$1")
after=$(realpath "$2")
rounds=${3:-3}

inner=$(mktemp)
cat >"$inner" <<'INNER'
set -euo pipefail
before=$1; after=$2; rounds=$3
visible() { { xdotool search --onlyvisible --name '^Trundle$' 2>/dev/null || true; } | wc -l; }
# run EXE COUNT: prints "<ms until COUNT pets visible> <peak RSS in KiB>".
run() {
    local exe=$1 count=$2 data pets
    data=$(mktemp -d)
    mkdir -p "$data/app.trundle.trundlings"
    python3 - "$data/app.trundle.trundlings/store.json" "$count" <<'PY'
import json, sys
path, count = sys.argv[1], int(sys.argv[2])
pets = [("bramble", "ember")[i % 2] for i in range(count)]
settings = {"maxPets": 20, "chatter": "off", "social": False}
json.dump({"welcomeDone": "1", "pets": json.dumps(pets), "settings": json.dumps(settings)},
          open(path, "w"))
PY
    local t0 pid shown=0 ms
    t0=$(date +%s%N)
    XDG_RUNTIME_DIR=$data XDG_DATA_HOME=$data "$exe" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 1200); do
        shown=$(visible)
        [ "$shown" -ge "$count" ] && break
        sleep 0.05
    done
    ms=$(( ($(date +%s%N) - t0) / 1000000 ))
    if [ "$shown" -lt "$count" ]; then
        echo "only $shown of $count pets shown" >&2
        ms=-1
    fi
    sleep 3  # a few seconds of life: bubbles, turns and walks are part of the peak
    local hwm
    hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    kill "$pid"; wait "$pid" 2>/dev/null || true
    rm -rf "$data"
    echo "$ms $hwm"
}
results=$(mktemp)
for r in $(seq "$rounds"); do
    # Alternate which executable goes first in each round.
    if [ $((r % 2)) -eq 1 ]; then order="before after"; else order="after before"; fi
    for which in $order; do
        exe=$before; [ "$which" = after ] && exe=$after
        read -r _ two < <(run "$exe" 2)
        read -r ms twenty < <(run "$exe" 20)
        echo "$which $two $twenty $ms" | tee -a "$results" |
            awk '{printf "round %s %-6s  2 pets %.1f MB  20 pets %.1f MB  per extra pet %.2f MB  all shown after %d ms\n", '"$r"', $1, $2/1024, $3/1024, ($3-$2)/18/1024, $4}'
    done
done
python3 - "$results" <<'PY'
import statistics, sys
rows = [l.split() for l in open(sys.argv[1]) if l.strip()]
for which in ("before", "after"):
    mine = [r for r in rows if r[0] == which]
    two = [int(r[1]) / 1024 for r in mine]
    twenty = [int(r[2]) / 1024 for r in mine]
    extra = [(int(r[2]) - int(r[1])) / 18 / 1024 for r in mine]
    ms = [int(r[3]) for r in mine]
    def show(name, v, unit):
        print(f"  {name:<15} median {statistics.median(v):8.2f} {unit}  (min {min(v):.2f}, max {max(v):.2f})")
    print(which)
    show("2 pets", two, "MB")
    show("20 pets", twenty, "MB")
    show("per extra pet", extra, "MB")
    show("all 20 shown", ms, "ms")
PY
rm -f "$results"
INNER
"$here/../tests/e2e/xsession.sh" --size 1920x1080 bash "$inner" "$before" "$after" "$rounds"
rm -f "$inner"
