#!/bin/sh
# Importing a 150 MiB archive of PNG-named Deflate entries against `unzip -q` extracting the
# same archive to the same disk, side by side, alternating, median of N runs each.
#   bench/import_vs_unzip.sh <import_pack_driver> [work folder] [runs]
set -eu
driver=$1
work=${2:-$(mktemp -d)}
runs=${3:-5}
mkdir -p "$work/src/img/Bench"
cd "$work"
if [ ! -f pack.zip ]; then
    # 150 entries of 1 MiB (exactly 150 MiB): half random, half repeated, so Deflate has work.
    python3 - <<'PY'
import os
for i in range(1, 151):
    block = os.urandom(512 * 1024) + bytes([i % 251]) * (512 * 1024)
    open(f"src/img/Bench/wimble{i}.png", "wb").write(block)
PY
    (cd src && zip -q -r ../pack.zip img)
fi
now() { date +%s.%N; }
t_unzip=""
t_import=""
i=0
while [ $i -lt "$runs" ]; do
    rm -rf out_unzip app && sync
    a=$(now); unzip -q -o pack.zip -d out_unzip; sync; b=$(now)
    t_unzip="$t_unzip $(echo "$b - $a" | bc)"
    rm -rf out_unzip && sync
    a=$(now); "$driver" "$work/app" pack.zip; sync; b=$(now)
    t_import="$t_import $(echo "$b - $a" | bc)"
    i=$((i + 1))
done
median() { printf '%s\n' $1 | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
mu=$(median "$t_unzip")
mi=$(median "$t_import")
echo "unzip -q runs (s):$t_unzip"
echo "import_pack runs (s):$t_import"
echo "median unzip ${mu}s, median import ${mi}s, ratio $(echo "scale=3; $mi / $mu" | bc) (goal <= 1.5)"
