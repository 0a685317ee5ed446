#!/usr/bin/env bash
# Installs what is missing, then: the whole suite under ASan+UBSan, the concurrency tests under TSan and each
# fuzz target for a bounded time. The ASan+UBSan CTest run comes last so its summary closes the output.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-30}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
# Xvfb is installed above: an X11 test that finds no X server fails instead of skipping.
export ORL_REQUIRE_X11=${ORL_REQUIRE_X11:-1}

asan="$root/build/asan"
tsan="$root/build/tsan"
fuzz="$root/build/fuzz"

echo "== build: ASan+UBSan"
cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORL_SANITIZE=asan >/dev/null
cmake --build "$asan" -j "$jobs"

echo "== build and run: concurrency tests under TSan"
cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORL_SANITIZE=tsan \
      -DORL_BUILD_BENCH=OFF >/dev/null
cmake --build "$tsan" -j "$jobs" --target concurrency_tests
# Newer kernels randomise mappings beyond what this TSan runtime accepts; run without ASLR.
setarch "$(uname -m)" -R ctest --test-dir "$tsan" -j "$jobs" -L concurrency --output-on-failure

echo "== build and run: fuzz targets (${fuzz_seconds}s each)"
CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORL_FUZZ=ON \
      -DORL_BUILD_TESTS=OFF -DORL_BUILD_BENCH=OFF >/dev/null
cmake --build "$fuzz" -j "$jobs" --target fuzzers
while read -r binary corpus; do
  [ -n "$binary" ] || continue
  work=$(mktemp -d)
  if [ -d "$corpus" ]; then cp -r "$corpus/." "$work/"; fi
  echo "-- $(basename "$binary")"
  "$binary" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -print_final_stats=1 "$work" > "$work.log" 2>&1 \
    || { tail -n 60 "$work.log"; exit 1; }
  grep -E '^stat::number_of_executed_units|^Done' "$work.log" || true
  rm -rf "$work" "$work.log"
done < "$fuzz/fuzzers.txt"

echo "== run: the whole suite under ASan+UBSan"
ctest --test-dir "$asan" -j "$jobs" --output-on-failure
