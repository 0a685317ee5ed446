#!/bin/bash
# cmake --install of an already built tree, under DESTDIR, for each row of
#   {no prefix, --prefix P} x {HOME set, HOME set to another folder (and XDG_DATA_HOME), HOME unset}:
# where the VST 3 bundle, the VST 2 module and the 80 factory presets land, that a preset file already in
# the user's folder is kept (a link there too, written through by nothing), and that nothing else is written
# anywhere under DESTDIR. Rows that must fail (HOME unset or the root folder, a file where a folder belongs)
# fail with a clear message and leave DESTDIR exactly as it was: no module, no preset, nothing.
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

# Every entry under a folder with its kind, size and link target: what a failed install must leave alone.
snapshot() {
  (cd "$1" && find . -printf '%p %y %s %l\n' | sort)
}

# row: name, --prefix (or -), HOME (or -unset-), XDG_DATA_HOME (or -), expected exit (0, or 1 and the
# message it prints as a grep pattern), expected module folder (or -), expected preset folder (or -), and
# optionally a path made a file before the install (on a row that succeeds it must stay as it was). DESTDIR is
# $work/dest unless the variable destdir names another.
run_row() {
  row=$1
  local prefix=$2 home=$3 data=$4 status=$5 modules=$6 preset_dir=$7 blocker=${8:--}
  local dest=${destdir:-$work/dest}
  rm -rf "$dest"
  mkdir -p "$dest"
  # The user's own preset, and a factory name the user changed: both must stay as they are.
  if [ "$preset_dir" != - ]; then
    mkdir -p "$dest$preset_dir/Mine" "$dest$preset_dir/Gate"
    echo mine > "$dest$preset_dir/Mine/My Own.fxPreset"
    echo changed > "$dest$preset_dir/Gate/Gatorpitch.fxPreset"
  fi
  if [ "$blocker" != - ]; then
    mkdir -p "$(dirname "$dest$blocker")"
    echo in the way > "$dest$blocker"
  fi
  local before
  before=$(snapshot "$dest")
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
    [ $got = 0 ] && fail "the install succeeded"
    # CMake wraps its messages: match them as one line.
    local said
    said=$(tr '\n' ' ' < "$work/log" | tr -s ' ')
    grep -qF -- "${status#1 }" <<< "$said" || fail "no clear error: $(tail -5 "$work/log")"
    grep -qF "nothing was installed" <<< "$said" || fail "does not say that nothing was installed"
    [ "$(snapshot "$dest")" = "$before" ] ||
      fail "wrote: $(diff <(echo "$before") <(snapshot "$dest") | grep '^>' | head -3)"
    return
  fi
  local expected=2
  if [ "$blocker" != - ]; then
    echo in the way | cmp -s - "$dest$blocker" || fail "the file at $blocker was touched"
    expected=3
  fi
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
    expected=$((expected + 81))
  else
    [ -f "$dest$modules/lib/vst3/$vst3_file" ] || fail "bundle not in $modules/lib/vst3"
    [ -f "$dest$modules/lib/vst/$vst2_file" ] || fail "module not in $modules/lib/vst"
  fi
  local all
  all=$(find "$dest" -type f | wc -l)
  [ "$all" = $expected ] || fail "$all files under DESTDIR, $expected expected: $(find "$dest" -type f | grep -v fxPreset | head -5)"
}

# Links in the preset folder under factory names: one dangling, one to the user's file elsewhere. Both count
# as presets already there (the never-replace rule): each stays the link it was, nothing is written through
# it, the file it leads to keeps its bytes and the dangling one still leads nowhere.
links_row() {
  row="no prefix, links in the preset folder"
  local dest="$work/dest" preset_dir="$work/home/.local/share/$presets"
  rm -rf "$dest" "$work/elsewhere"
  mkdir -p "$dest$preset_dir/Pitch" "$dest$preset_dir/Crazy" "$work/elsewhere"
  echo elsewhere > "$work/elsewhere/kept.fxPreset"
  ln -s "$work/elsewhere/missing.fxPreset" "$dest$preset_dir/Crazy/Haywire.fxPreset"
  ln -s "$work/elsewhere/kept.fxPreset" "$dest$preset_dir/Crazy/Mangled.fxPreset"
  env -u XDG_DATA_HOME "DESTDIR=$dest" "HOME=$work/home" "$cmake_bin" --install "$build" > "$work/log" 2>&1 ||
    { fail "install failed: $(tail -5 "$work/log")"; return; }
  [ "$(readlink "$dest$preset_dir/Crazy/Haywire.fxPreset")" = "$work/elsewhere/missing.fxPreset" ] ||
    fail "the dangling link was replaced"
  [ "$(readlink "$dest$preset_dir/Crazy/Mangled.fxPreset")" = "$work/elsewhere/kept.fxPreset" ] ||
    fail "the link to the user's file was replaced"
  [ -e "$work/elsewhere/missing.fxPreset" ] && fail "a preset was written through the dangling link"
  echo elsewhere | cmp -s - "$work/elsewhere/kept.fxPreset" || fail "the file behind the link was replaced"
  grep -q "78 added, 2 already there and kept" "$work/log" || fail "counts: $(grep 'Factory presets' "$work/log")"
  local n
  n=$(find "$dest$preset_dir" -name '*.fxPreset' -type f | wc -l)
  [ "$n" = 78 ] || fail "$n preset files, 78 expected besides the two links"
}

if [ "$configured_prefix" = "~" ]; then
  run_row "no prefix, HOME" - "$work/home" - 0 "$work/home" "$work/home/.local/share/$presets"
  run_row "no prefix, other HOME and XDG_DATA_HOME" - "$work/other/" "$work/data" 0 "$work/other" "$work/data/$presets"
  run_row "no prefix, HOME unset" - -unset- - "1 HOME is not set" - -
  run_row "no prefix, HOME empty" - "" - "1 HOME is not set" - -
  for root in / // /./; do
    run_row "no prefix, HOME $root" - "$root" - "1 HOME is the root folder" - -
  done
  run_row "no prefix, XDG_DATA_HOME /" - "$work/home" / "1 XDG_DATA_HOME is the root folder" - -
  # A file where a folder belongs, at each level of the preset destination and at a module's.
  run_row "no prefix, XDG_DATA_HOME a file" - "$work/home" "$work/data" "1 $work/data\" is not a folder" - - \
    "$work/data"
  run_row "no prefix, Orlimax a file" - "$work/home" "$work/data" "1 $work/data/Orlimax\" is not a folder" - - \
    "$work/data/Orlimax"
  run_row "no prefix, QUENTA Vorlane a file" - "$work/home" "$work/data" "1 $presets\" is not a folder" - - \
    "$work/data/$presets"
  run_row "no prefix, a category folder a file" - "$work/home" "$work/data" "1 $presets/Pitch\" is not a folder" \
    - "$work/data/$presets" "$work/data/$presets/Pitch"
  run_row "no prefix, .vst a file" - "$work/home" - "1 $work/home/.vst\" is not a folder" - - "$work/home/.vst"
  # A ';' is part of a folder's name: the install checks and writes the folders named, and a file where the
  # name before the ';' would be is none of its business.
  run_row "no prefix, HOME with ';'" - "$work/a;b" - 0 "$work/a;b" "$work/a;b/.local/share/$presets" "$work/a"
  run_row "no prefix, HOME with ';', .vst a file" - "$work/a;b" - "1 $work/a;b/.vst\" is not a folder" - - \
    "$work/a;b/.vst"
  run_row "no prefix, XDG_DATA_HOME with ';'" - "$work/home" "$work/d;e" 0 "$work/home" "$work/d;e/$presets" \
    "$work/d"
  run_row "no prefix, XDG_DATA_HOME with ';', Orlimax a file" - "$work/home" "$work/d;e" \
    "1 $work/d;e/Orlimax\" is not a folder" - - "$work/d;e/Orlimax"
  destdir="$work/de;st" run_row "no prefix, DESTDIR with ';'" - "$work/home" - 0 "$work/home" \
    "$work/home/.local/share/$presets"
  destdir="$work/de;st" run_row "no prefix, DESTDIR with ';', .vst a file" - "$work/home" - \
    "1 $work/de;st$work/home/.vst\" is not a folder" - - "$work/home/.vst"
  links_row
else
  echo "the tree was configured with the prefix $configured_prefix: the rows without --prefix are skipped"
fi
run_row "--prefix, HOME" "$work/p" "$work/home" - 0 "$work/p" -
run_row "--prefix, other HOME" "$work/p" "$work/other" "$work/data" 0 "$work/p" -
run_row "--prefix, HOME unset" "$work/p" -unset- - 0 "$work/p" -
run_row "--prefix /usr/local, HOME" /usr/local "$work/home" - 0 /usr/local -
run_row "--prefix with ';'" "$work/p;q" "$work/home" - 0 "$work/p;q" - "$work/p"
destdir="$work/de;st" run_row "--prefix, DESTDIR with ';'" "$work/p" "$work/home" - 0 "$work/p" -
destdir="$work/de;st" run_row "--prefix, DESTDIR with ';', lib/vst a file" "$work/p" "$work/home" - \
  "1 $work/de;st$work/p/lib/vst\" is not a folder" - - "$work/p/lib/vst"

[ $failures = 0 ] && echo "all rows passed"
exit $((failures > 0))
