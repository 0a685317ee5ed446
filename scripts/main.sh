#!/usr/bin/env bash
# Installs what is missing, builds the Release configuration and runs the main job: the render host plays
# the built-in loop through the whole plug-in (with an automated tape stop and restart) into out/render.wav.
# Extra arguments go to the render host, e.g. --preset "Gatorpitch" or --in song.wav.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORL_BUILD_TESTS=OFF -DORL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
mkdir -p "$root/out"
"$build/tools/render_host/orl_render" --out "$root/out/render.wav" "$@"
echo "Rendered audio: $root/out/render.wav"
