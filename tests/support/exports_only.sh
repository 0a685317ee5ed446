#!/bin/sh
# Passes when the dynamic symbol table of MODULE defines exactly the names given, and nothing else.
# Usage: exports_only.sh MODULE NAME...
module="$1"
shift
command -v nm >/dev/null || { echo "nm not found"; exit 77; }
found=$(nm -D --defined-only "$module" | awk '{print $3}' | sort | tr '\n' ' ')
wanted=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
if [ "$found" != "$wanted" ]; then
  echo "$module exports: $found"
  echo "expected only:  $wanted"
  exit 1
fi
