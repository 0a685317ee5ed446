#!/usr/bin/env bash
# Real-host check: Debian's Ardour scans the VST 3 bundle, runs it headless with the dummy backend and renders
# audio through it, which must match the render host's output for the same settings.
# Usage: ardour_vst3_check.sh BUNDLE.vst3 ORL_RENDER [asan]   (exit 77: Ardour is not installed)
set -euo pipefail
bundle=$1
render=$2
sanitized=${3:-}
scanner=/usr/lib/ardour7/ardour-vst3-scanner
if ! command -v ardour7-lua >/dev/null || [ ! -x "$scanner" ]; then
  echo "SKIPPED: Ardour 7 (package ardour) is not installed"
  exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/orl-ardour-vst3-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/vst3" "$work/home" "$work/config" "$work/cache" "$work/data"
cp -r "$bundle" "$work/vst3/"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
export VST3_PATH="$work/vst3"
# A sanitized bundle needs its runtime in the host process.
if [ "$sanitized" = asan ]; then
  export LD_PRELOAD="$(gcc -print-file-name=libasan.so)"
  export ASAN_OPTIONS=detect_leaks=0:alloc_dealloc_mismatch=0:new_delete_type_mismatch=0:detect_odr_violation=0
fi
# Ardour's cache is stamped in whole seconds: scan at least a second after the bundle was written.
sleep 1.1
scan=$(LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 "$scanner" -f -v "$work/vst3/$(basename "$bundle")" 2>&1) || {
  echo "$scan"; echo "FAIL: the scanner failed"; exit 1; }
echo "$scan" | grep -E "Class|Found Plugin|bus:" || true
echo "$scan" | grep -q "Found Plugin: QUENTA Vorlane" || { echo "$scan"; echo "FAIL: the scanner did not list QUENTA Vorlane"; exit 1; }

# Input gain 0.5 (-6 dB) and output gain 1.5: plain values for both hosts.
export ORL_WORK="$work" ORL_RENDER="$render" ORL_TOLERANCE=${ORL_TOLERANCE:-1e-4}
export ORL_INPUT_GAIN=0.5 ORL_OUTPUT_GAIN=1.5 ORL_INPUT_GAIN_PLAIN=0.5 ORL_OUTPUT_GAIN_PLAIN=1.5
log="$work/lua.log"
status=0
(cd "$work" && timeout 240 stdbuf -oL ardour7-lua "$here/ArdourVst3Check.lua" > "$log" 2>&1) || status=$?
if [ "$status" -ne 0 ]; then
  echo "ardour7-lua exit status $status"
  grep -v '^$' "$log" | tail -n 40
  step=$(grep "^preset: " "$log" | tail -n 1 || true)
  case "$step" in
    *loading*|*choosing*) echo "FAIL: Ardour never returned from its preset call (${step#preset: })" ;;
    *) echo "FAIL: the Ardour session did not finish" ;;
  esac
  exit 1
fi
grep -E "^(parameter|latency|set |preset: |compared|RESULT)" "$log" | grep -v "^parameter" || true
echo "parameters listed by Ardour: $(grep -c '^parameter' "$log")"
grep -q "^RESULT ok" "$log" || { tail -n 40 "$log"; echo "FAIL: Ardour's render does not match the render host"; exit 1; }
echo "PASS: Ardour scanned, ran and rendered QUENTA Vorlane like the render host"
