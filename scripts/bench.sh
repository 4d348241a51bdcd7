#!/usr/bin/env bash
# Runs every benchmark program the build produced.
set -euo pipefail
build=${1:-build}
found=0
for b in "$build"/bench/*; do
  [ -x "$b" ] && [ -f "$b" ] || continue
  found=1
  echo "== $(basename "$b")"
  "$b"
done
[ $found -eq 1 ] || echo "bench: no benchmark built yet"
