#!/bin/sh
# Builds the libFuzzer targets with clang, apart from the main build:
#   fuzz/build.sh [output folder]   then e.g.  out/ticks_fuzz -max_total_time=600 out/ticks.corpus
# Seed inputs for some targets are kept in fuzz/corpus/<target name without _fuzz>.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/build-fuzz"}
mkdir -p "$out"
flags="-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I$root/src"
core="$root/src/core/json.cpp $root/src/core/text.cpp"
converter="$root/src/importer/actions.cpp $root/src/importer/animation_pick.cpp $root/src/importer/convert.cpp
  $root/src/importer/convert_extras.cpp $root/src/importer/japanese.cpp $root/src/importer/ticks.cpp
  $root/src/importer/xml_tree.cpp"
settings="$root/src/model/settings.cpp $root/src/model/settings_json.cpp $root/src/model/unicode_case.cpp
  $root/src/core/store.cpp $root/src/core/atomic_file.cpp"
# Two at a time (two cores): the small targets one after the other beside the large one.
{ clang++ $flags -o "$out/ticks_fuzz" "$root/fuzz/ticks_fuzz.cpp" $core $root/src/importer/ticks.cpp &&
  clang++ $flags -o "$out/character_fuzz" "$root/fuzz/character_fuzz.cpp" $core $root/src/character/definition.cpp &&
  clang++ $flags -o "$out/settings_fuzz" "$root/fuzz/settings_fuzz.cpp" $core $settings $(pkg-config --cflags --libs icu-uc) &&
  clang++ $flags -o "$out/convert_fuzz" "$root/fuzz/convert_fuzz.cpp" $core $converter; } &
small=$!
clang++ $flags -o "$out/import_pack_fuzz" "$root/fuzz/import_pack_fuzz.cpp" $core "$root/src/core/atomic_file.cpp" "$root/src/core/commands.cpp" \
  "$root/src/host/pack_import.cpp" "$root/src/host/pack_staging.cpp" "$root/src/host/store_commands.cpp" "$root/src/host/store_location.cpp" "$root/src/importer/pack_names.cpp" \
  $(pkg-config --cflags --libs libzip icu-uc) &
large=$!
status=0
wait $small || status=1
wait $large || status=1
exit $status
