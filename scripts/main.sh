#!/usr/bin/env bash
# Installs what is missing, builds the Release configuration and runs the main job.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
jobs=$(nproc)
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"
host="$build/tools/render_host/orl_render"
if [ -x "$host" ]; then
  mkdir -p "$root/out"
  "$host" --out "$root/out/render.wav" "$@"
  echo "Rendered audio: $root/out/render.wav"
else
  echo "The render host is not part of this build yet; running the Release test suite instead."
  ctest --test-dir "$build" -j "$jobs" --output-on-failure -LE bench
fi
