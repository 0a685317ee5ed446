#!/bin/bash
# cmake --install of an already built tree, under DESTDIR, for each row of
#   {no prefix, --prefix P} x {HOME set, HOME set to another folder (and XDG_DATA_HOME), HOME unset}:
# where the VST 3 bundle, the VST 2 module and the 80 factory presets land, that a preset file already in
# the user's folder is kept, and that nothing else is written anywhere under DESTDIR.
# Usage: install_check.sh CMAKE BUILD_DIR CONFIGURED_PREFIX   (the rows without --prefix run when the tree's
# prefix is the default "~"; a tree configured with a prefix of its own installs there instead)
set -u
cmake_bin=$1
build=$2
configured_prefix=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

vst3_file='QUENTA Vorlane.vst3/Contents/x86_64-linux/QUENTA Vorlane.so'
vst2_file='QUENTA Vorlane.so'
presets='Orlimax/QUENTA Vorlane'
failures=0

fail() {
  echo "FAIL [$row]: $*"
  failures=$((failures + 1))
}

# row: name, --prefix (or -), HOME (or -unset-), XDG_DATA_HOME (or -), expected exit (0 or 1),
# expected module folder, expected preset folder (or -)
run_row() {
  row=$1
  local prefix=$2 home=$3 data=$4 status=$5 modules=$6 preset_dir=$7
  local dest="$work/dest"
  rm -rf "$dest"
  mkdir -p "$dest"
  # The user's own preset, and a factory name the user changed: both must stay as they are.
  if [ "$preset_dir" != - ]; then
    mkdir -p "$dest$preset_dir/Mine" "$dest$preset_dir/Gate"
    echo mine > "$dest$preset_dir/Mine/My Own.fxPreset"
    echo changed > "$dest$preset_dir/Gate/Gatorpitch.fxPreset"
  fi
  local args=(--install "$build")
  [ "$prefix" != - ] && args+=(--prefix "$prefix")
  local envs=(-u HOME -u XDG_DATA_HOME "DESTDIR=$dest")
  [ "$home" != -unset- ] && envs+=("HOME=$home")
  [ "$data" != - ] && envs+=("XDG_DATA_HOME=$data")
  env "${envs[@]}" "$cmake_bin" "${args[@]}" > "$work/log" 2>&1
  local got=$?
  if [ "$status" = 0 ] && [ $got != 0 ]; then
    fail "install failed: $(tail -5 "$work/log")"
    return
  fi
  if [ "$status" != 0 ]; then
    [ $got = 0 ] && fail "install succeeded without HOME"
    grep -q "HOME is not set" "$work/log" || fail "no clear error: $(tail -5 "$work/log")"
    [ -z "$(find "$dest" -mindepth 1 -print -quit)" ] || fail "wrote files: $(find "$dest" -mindepth 1 | head -3)"
    return
  fi
  local expected=2
  if [ "$preset_dir" != - ]; then
    [ -f "$dest$modules/.vst3/$vst3_file" ] || fail "bundle not in $modules/.vst3"
    [ -f "$dest$modules/.vst/$vst2_file" ] || fail "module not in $modules/.vst"
    local n
    n=$(find "$dest$preset_dir" -name '*.fxPreset' -type f | wc -l)
    [ "$n" = 81 ] || fail "$n preset files in $preset_dir (80 factory presets and the user's own)"
    [ -f "$dest$preset_dir/Default Preset.fxPreset" ] || fail "no default preset"
    echo mine | cmp -s - "$dest$preset_dir/Mine/My Own.fxPreset" || fail "the user's preset was touched"
    echo changed | cmp -s - "$dest$preset_dir/Gate/Gatorpitch.fxPreset" || fail "an existing preset was replaced"
    cmp -s "$dest$preset_dir/Default Preset.fxPreset" "$build/tools/presetgen/factory/presets/Default Preset.fxPreset" ||
      fail "the default preset differs from the factory one"
    expected=83
  else
    [ -f "$dest$modules/lib/vst3/$vst3_file" ] || fail "bundle not in $modules/lib/vst3"
    [ -f "$dest$modules/lib/vst/$vst2_file" ] || fail "module not in $modules/lib/vst"
  fi
  local all
  all=$(find "$dest" -type f | wc -l)
  [ "$all" = $expected ] || fail "$all files under DESTDIR, $expected expected: $(find "$dest" -type f | grep -v fxPreset | head -5)"
}

if [ "$configured_prefix" = "~" ]; then
  run_row "no prefix, HOME" - "$work/home" - 0 "$work/home" "$work/home/.local/share/$presets"
  run_row "no prefix, other HOME and XDG_DATA_HOME" - "$work/other/" "$work/data" 0 "$work/other" "$work/data/$presets"
  run_row "no prefix, HOME unset" - -unset- - 1 - -
  run_row "no prefix, HOME empty" - "" - 1 - -
else
  echo "the tree was configured with the prefix $configured_prefix: the rows without --prefix are skipped"
fi
run_row "--prefix, HOME" "$work/p" "$work/home" - 0 "$work/p" -
run_row "--prefix, other HOME" "$work/p" "$work/other" "$work/data" 0 "$work/p" -
run_row "--prefix, HOME unset" "$work/p" -unset- - 0 "$work/p" -
run_row "--prefix /usr/local, HOME" /usr/local "$work/home" - 0 /usr/local -

[ $failures = 0 ] && echo "all rows passed"
exit $((failures > 0))
