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
# The restore path of the backup target: the panel's backup actions on the tests' fake shell,
# with the host's file commands (the link addresses are never opened there).
backup="$root/src/core/store.cpp $root/src/core/atomic_file.cpp $root/src/core/bus.cpp
  $root/src/core/commands.cpp $root/src/core/log.cpp $root/src/model/settings.cpp
  $root/src/model/settings_json.cpp $root/src/model/unicode_case.cpp $root/src/i18n/*.cpp
  $root/src/theme/theme_table.cpp $root/src/panel/backup.cpp $root/src/panel/panel_context.cpp
  $root/src/host/other_commands.cpp $root/src/platform/x11/autostart.cpp
  $root/tests/support/fake_shell.cpp $root/tests/panel_settings/panel_world.cpp"
# Two at a time (two cores): two chains of about the same length.
{ clang++ $flags -o "$out/import_pack_fuzz" "$root/fuzz/import_pack_fuzz.cpp" $core "$root/src/core/atomic_file.cpp" "$root/src/core/commands.cpp" \
    "$root/src/host/pack_import.cpp" "$root/src/host/pack_staging.cpp" "$root/src/host/store_commands.cpp" "$root/src/host/store_location.cpp" "$root/src/importer/pack_names.cpp" \
    $(pkg-config --cflags --libs libzip icu-uc) &&
  clang++ $flags -o "$out/settings_fuzz" "$root/fuzz/settings_fuzz.cpp" $core $settings $(pkg-config --cflags --libs icu-uc) &&
  clang++ $flags -o "$out/convert_fuzz" "$root/fuzz/convert_fuzz.cpp" $core $converter; } &
first=$!
{ clang++ $flags -I"$root/tests/support" -I"$root/tests/panel_settings" -DTRUNDLE_KOFI_URL='""' -DTRUNDLE_YOUTUBE_URL='""' \
    -o "$out/backup_fuzz" "$root/fuzz/backup_fuzz.cpp" $core $backup $(pkg-config --cflags --libs icu-uc) &&
  clang++ $flags -o "$out/ticks_fuzz" "$root/fuzz/ticks_fuzz.cpp" $core $root/src/importer/ticks.cpp &&
  clang++ $flags -o "$out/character_fuzz" "$root/fuzz/character_fuzz.cpp" $core $root/src/character/definition.cpp; } &
second=$!
status=0
wait $first || status=1
wait $second || status=1
exit $status
