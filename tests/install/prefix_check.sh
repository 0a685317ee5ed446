#!/bin/bash
# Which install prefix a build tree keeps: a small project that includes the install rule is configured, and
# configured again, with and without -DCMAKE_INSTALL_PREFIX. Only CMake's untouched default becomes "~" (the
# user's install); a prefix given, /usr/local included, stays as given, on the first run and on later ones.
# Usage: prefix_check.sh CMAKE GENERATOR SOURCE_DIR
set -u
cmake_bin=$1
generator=$2
source_dir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

mkdir -p "$work/src"
cat > "$work/src/CMakeLists.txt" <<END
cmake_minimum_required(VERSION 3.24)
project(prefix_check NONE)
include("$source_dir/cmake/OrlInstall.cmake")
END

configure() {
  "$cmake_bin" -S "$work/src" -B "$work/build" -G "$generator" "$@" > "$work/log" 2>&1 ||
    { echo "configure failed: $(tail -5 "$work/log")"; return 1; }
}

# row: name, expected prefix, then the -D arguments of the first and of the second run (- for none; a row
# whose second is "" runs once)
row() {
  local name=$1 expected=$2 first=$3 second=$4
  rm -rf "$work/build"
  local runs=("$first")
  [ -n "$second" ] && runs+=("$second")
  for args in "${runs[@]}"; do
    if [ "$args" = - ]; then configure; else configure "$args"; fi || { failures=$((failures + 1)); return; }
  done
  local got
  got=$(sed -n 's/^CMAKE_INSTALL_PREFIX:[A-Z]*=//p' "$work/build/CMakeCache.txt")
  if [ "$got" != "$expected" ]; then
    echo "FAIL [$name]: the prefix is \"$got\", \"$expected\" expected"
    failures=$((failures + 1))
  fi
}

row "the default" "~" - ""
row "/usr/local given" /usr/local -DCMAKE_INSTALL_PREFIX=/usr/local ""
row "another folder given" "$work/p" "-DCMAKE_INSTALL_PREFIX=$work/p" ""
row "the default, configured again" "~" - -
row "the default, then /usr/local given" /usr/local - -DCMAKE_INSTALL_PREFIX=/usr/local
row "/usr/local given, configured again" /usr/local -DCMAKE_INSTALL_PREFIX=/usr/local -

[ $failures = 0 ] && echo "all rows passed"
exit $((failures > 0))
