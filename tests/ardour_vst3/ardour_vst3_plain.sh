#!/usr/bin/env bash
# Ardour cannot host a sanitized bundle (the sanitizer runtime would have to come first in its process), so
# under a sanitized build the real-host check builds a plain bundle and render host of the same sources.
# Usage: ardour_vst3_plain.sh SOURCE_DIR PLAIN_BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v ardour7-lua >/dev/null || [ ! -x /usr/lib/ardour7/ardour-vst3-scanner ]; then
  echo "SKIPPED: Ardour 7 (package ardour) is not installed"
  exit 77
fi
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORL_SANITIZE= \
      -DORL_BUILD_TESTS=OFF -DORL_BUILD_BENCH=OFF "${launcher[@]}" > "$build_dir.configure.log" 2>&1 \
  || { cat "$build_dir.configure.log"; exit 1; }
cmake --build "$build_dir" -j "${ORL_PLAIN_JOBS:-2}" --target vst3_bundle orl_render > "$build_dir.build.log" 2>&1 \
  || { tail -n 60 "$build_dir.build.log"; exit 1; }
exec "$here/ardour_vst3_check.sh" "$build_dir/vst3/QUENTA Vorlane.vst3" "$build_dir/tools/render_host/orl_render"
