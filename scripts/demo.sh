#!/usr/bin/env bash
# The wizard's main job on its built-in default: an unattended update of the
# simulated data card with the package built into the wizard.
set -euo pipefail

build=${1:-build}
build=$(cd "$build" && pwd)
wizard="$build/wizard/Flashmate"
devsim="$build/tools/devsim/devsim"
pkgtool="$build/tools/pkgtool/pkgtool"
package="$build/resources/package/firmware_package.bin"

work=$(mktemp -d "${TMPDIR:-/tmp}/flashmate-demo-XXXXXX")
devsim_pid=""
cleanup() {
  if [ -n "$devsim_pid" ] && kill -0 "$devsim_pid" 2>/dev/null; then
    kill "$devsim_pid" 2>/dev/null || true
    wait "$devsim_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -m 0700 "$work/run" "$work/cwd"
table="$work/devices.ini"

echo "demo: starting the simulated data card"
"$devsim" --table "$table" --store "$work/store" > "$work/devsim.out" 2> "$work/devsim.err" &
devsim_pid=$!
for _ in $(seq 100); do
  grep -q '^ready' "$work/devsim.out" 2>/dev/null && break
  sleep 0.1
done
grep '^ready' "$work/devsim.out" || { echo "demo: the simulated card did not start" >&2; cat "$work/devsim.err" >&2; exit 1; }

echo "demo: Flashmate /s"
start=$(date +%s.%N)
set +e
(cd "$work/cwd" && SETUPAPI_DEVICE_TABLE="$table" FLASHMATE_LOG="$work/flashmate.log" \
   XDG_RUNTIME_DIR="$work/run" "$wizard" /s)
code=$?
set -e
end=$(date +%s.%N)
printf 'demo: exit code %d after %s s\n' "$code" "$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", e - s }')"

kill "$devsim_pid"; wait "$devsim_pid" 2>/dev/null || true; devsim_pid=""

echo "demo: what the card received"
status=0
while read -r line; do
  type=$(sed -n 's/.*type 0x\([0-9A-Fa-f]*\).*/\1/p' <<<"$line")
  bytes=$(sed -n 's/.*, \([0-9]*\) bytes, data at.*/\1/p' <<<"$line")
  offset=$(sed -n 's/.*data at \([0-9]*\).*/\1/p' <<<"$line")
  kept="$work/store/unit-$(printf '%08x' "0x$type").bin"
  if [ -f "$kept" ] && cmp -s <(tail -c "+$((offset + 1))" "$package" | head -c "$bytes") "$kept"; then
    verdict="equal to the package"
  else
    verdict="DIFFERENT from the package"; status=1
  fi
  printf '  unit 0x%s: %s bytes, %s\n' "$type" "$bytes" "$verdict"
done < <("$pkgtool" verify "$package" | grep '^unit')

leftovers=$(ls -A "$work/cwd")
[ -z "$leftovers" ] || { echo "demo: left behind in the working directory: $leftovers" >&2; status=1; }
[ "$code" -eq 0 ] || status=1
exit $status
