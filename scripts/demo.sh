#!/usr/bin/env bash
# The wizard's main job on its built-in default, against the simulated data
# card:
#   demo.sh BUILD               an unattended update (Flashmate /s), with its
#                               phase and percent on one line as it runs
#   demo.sh BUILD window [ARG]  the wizard window (Flashmate [ARG]) on the
#                               display; the card goes when the window ends
# The run's trace log is kept as BUILD/demo/flashmate.log.
set -euo pipefail

build=${1:-build}
mode=${2:-silent}
shift $(( $# > 2 ? 2 : $# ))
build=$(cd "$build" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
wizard="$build/wizard/Flashmate"
devsim="$build/tools/devsim/devsim"
pkgtool="$build/tools/pkgtool/pkgtool"
package="$build/resources/package/firmware_package.bin"

if [ "$mode" = window ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "demo: the window needs a display (DISPLAY or WAYLAND_DISPLAY); 'make demo' runs without one" >&2
  exit 1
fi

demo="$build/demo"
mkdir -p "$demo"
log="$demo/flashmate.log"
rm -f "$log" "$log".backup*

work=$(mktemp -d "${TMPDIR:-/tmp}/flashmate-demo-XXXXXX")
devsim_pid=""
wizard_pid=""
stop() {
  local pid=$1
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
}
cleanup() {
  stop "$wizard_pid"
  stop "$devsim_pid"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'echo; echo "demo: stopped; the trace log of the run: $log"; exit 130' INT TERM

mkdir -m 0700 "$work/run" "$work/cwd"
table="$work/devices.ini"

echo "demo: starting the simulated data card"
"$devsim" --table "$table" --store "$work/store" > "$work/devsim.out" 2> "$demo/devsim.err" &
devsim_pid=$!
for _ in $(seq 100); do
  grep -q '^ready' "$work/devsim.out" 2>/dev/null && break
  sleep 0.1
done
grep -q '^ready' "$work/devsim.out" || { echo "demo: the simulated card did not start" >&2; cat "$demo/devsim.err" >&2; exit 1; }

# The package's units and 4 KiB blocks, for the percentage.
units=0
blocks=0
while read -r line; do
  bytes=$(sed -n 's/.*, \([0-9]*\) bytes, data at.*/\1/p' <<<"$line")
  units=$((units + 1))
  blocks=$((blocks + (bytes + 4095) / 4096))
done < <("$pkgtool" verify "$package" | grep '^unit')

progress() {
  [ -f "$log" ] || { echo "starting"; return; }
  awk -v blocks="$blocks" -v units="$units" -f "$here/demo-progress.awk" "$log"
}

# One line that changes in place on a terminal; each new phase on a line of
# its own elsewhere.
shown=""
show() {
  local text=$1
  [ "$text" != "$shown" ] || return 0
  if [ -t 1 ]; then
    # A jump of the percentage between two readings shows the 5 % marks it
    # passed on the way, so that the line moves in steps a person can follow.
    local was=${shown##*: } now=${text##*: } head=${text%: *} mark
    if [ "${text%%:*}" = "${shown%%:*}" ] && [ "${was% %}" != "$was" ] && [ "${now% %}" != "$now" ]; then
      for ((mark = (${was% %} / 5 + 1) * 5; mark < ${now% %}; mark += 5)); do
        printf '\r\033[Kdemo: %s: %d %%' "$head" "$mark"
        sleep 0.01
      done
    fi
    printf '\r\033[Kdemo: %s' "$text"
  elif [ "${text%%:*}" != "${shown%%:*}" ]; then
    printf 'demo: %s\n' "$text"
  fi
  shown=$text
}

start=$(date +%s.%N)
if [ "$mode" = window ]; then
  echo "demo: Flashmate${*:+ $*} (the window; the card goes when the window ends)"
  (cd "$work/cwd" && exec env SETUPAPI_DEVICE_TABLE="$table" FLASHMATE_LOG="$log" "$wizard" "$@") &
else
  echo "demo: Flashmate /s"
  (cd "$work/cwd" && exec env SETUPAPI_DEVICE_TABLE="$table" FLASHMATE_LOG="$log" \
     XDG_RUNTIME_DIR="$work/run" "$wizard" /s) > "$demo/flashmate.out" 2>&1 &
fi
wizard_pid=$!
if [ "$mode" = window ]; then
  set +e; wait "$wizard_pid"; code=$?; set -e
else
  # The units are written in a second or two: then the log is read often
  # enough for the percentage to move in small steps.
  while kill -0 "$wizard_pid" 2>/dev/null; do
    show "$(progress)"
    case $shown in writing*) sleep 0.02 ;; *) sleep 0.3 ;; esac
  done
  set +e; wait "$wizard_pid"; code=$?; set -e
  show "$(progress)"
  [ ! -t 1 ] || echo
fi
wizard_pid=""
end=$(date +%s.%N)
printf 'demo: exit code %d after %s s\n' "$code" "$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", e - s }')"

stop "$devsim_pid"; devsim_pid=""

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
echo "demo: the trace log of the run: $log"
[ "$code" -eq 0 ] || status=1
exit $status
