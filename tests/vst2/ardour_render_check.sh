#!/usr/bin/env bash
# The real-host check: Ardour scans the VST 2 module, records noise and bounces it through the plug-in with
# its dummy backend; the bounce must match what the render host makes of the same take. Before that, with
# the transport rolling, Stop set and at once set back must end on the host's last value; after it, a user
# preset loaded through Ardour must leave every value Ardour keeps on the preset's.
#   ardour_render_check.sh MODULE RENDER_HOST WAVCOMPARE
#   ardour_render_check.sh --build SOURCE_DIR BUILD_DIR
# The second form first builds the three programs without sanitizers: Ardour's programs cannot take a
# sanitizer runtime (they hang on exit with one preloaded). Exits 77 (skipped) when Ardour is not installed.
set -euo pipefail
if [ "$1" = "--build" ]; then
  source_dir=$2
  build_dir=$3
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORL_BUILD_TESTS=OFF \
    -DORL_BUILD_BENCH=OFF "${launcher[@]}" > /dev/null
  cmake --build "$build_dir" -j "$(nproc)" --target vst2_module orl_render orl_wavcompare > "$build_dir/realhost-build.log" 2>&1 \
    || { tail -n 40 "$build_dir/realhost-build.log"; exit 1; }
  set -- "$build_dir/vst2/QUENTA Vorlane.so" "$build_dir/tools/render_host/orl_render" \
    "$build_dir/tools/vst2_testhost/orl_wavcompare"
fi
module=$(realpath "$1")
render_host=$2
compare=$3
here=$(cd "$(dirname "$0")" && pwd)
scanner=/usr/lib/ardour7/ardour-vst-scanner
if [ ! -x "$scanner" ] || ! command -v ardour7-lua >/dev/null; then
  echo "Ardour 7 is not installed (package ardour): skipped"
  exit 77
fi

work=$(mktemp -d /tmp/orl-ardour-vst2-XXXXXX)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
mkdir -p "$HOME"
export LXVST_PATH=$(dirname "$module")
export VST_PATH=$LXVST_PATH

# The scanner's cache is stamped in whole seconds: a module written this second would be taken as stale.
now=$(date +%s)
if [ $((now - $(stat -c %Y "$module"))) -lt 2 ]; then sleep 2; fi

echo "== scan"
LD_LIBRARY_PATH=/usr/lib/ardour7 "$scanner" -f -v "$module" > "$work/scan.log" 2>&1 \
  || { cat "$work/scan.log"; echo "the scanner failed"; exit 1; }
grep -E "Found Plugin|VST2Info" "$work/scan.log"
grep -q 'name="QUENTA Vorlane" creator="Orlimax"' "$work/scan.log" || { cat "$work/scan.log"; exit 1; }
grep -q 'n_inputs="2" n_outputs="2"' "$work/scan.log" || { cat "$work/scan.log"; exit 1; }

echo "== record, bounce and load a user preset in ardour7-lua"
timeout 150 stdbuf -oL ardour7-lua "$here/ardour_render.lua" "$work/session" 2 \
  > "$work/lua.log" 2>&1 || { tail -n 40 "$work/lua.log"; echo "ardour7-lua failed"; exit 1; }
grep -E "^(take|latency|round [0-9]+:|bounced|preset:) " "$work/lua.log"
take=$(sed -n 's/^take //p' "$work/lua.log")
left=$(sed -n 's/^bounced 0 //p' "$work/lua.log")
right=$(sed -n 's/^bounced 1 //p' "$work/lua.log")
[ -f "$take" ] && [ -f "$left" ] && [ -f "$right" ] || { tail -n 40 "$work/lua.log"; exit 1; }

echo "== render host"
# An automation point of its own keeps the render host from playing its tape-stop demonstration.
"$render_host" --in "$take" --out "$work/reference.wav" --at 0:Stop=0 > "$work/render.log" 2>&1 \
  || { cat "$work/render.log"; exit 1; }

echo "== compare"
# Ardour fades region edges over 64 samples; leave those out.
"$compare" "$left" 0 "$work/reference.wav" 0 128 1e-4
"$compare" "$right" 0 "$work/reference.wav" 1 128 1e-4
echo "Ardour's bounce matches the render host"
