#!/usr/bin/env bash
# The client over a real SIP stack, offscreen. SIPp on 127.0.0.1 plays the
# registrar (tests/e2e/client/sip/registrar.xml: a digest challenge, then
# the account 1001 / s3cret registered, later withdrawn with Expires 0)
# and, once the client is logged in, a caller
# (tests/e2e/client/sip/caller_until_hangup.xml) whose call rings in the
# call window's pop-up and is answered. dashboard-host plays the demo's
# steps (resources/client/demo-sip-call.steps) with the demo's engine
# script turned to the SIP backend (sip-backend re) and that registrar;
# the login server stays the script's.
#   demo-client-sip.sh BUILD [PICTURES]
# Ends 0 when the client played every step and each SIPp saw every message
# it expected. The pictures go to PICTURES, BUILD/screenshots/client-sip/
# unless given.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
scenarios="$source_dir/tests/e2e/client/sip"
host_program="$build/platform/host/dashboard-host"
engine_modules=(ZophUC ZophMedia ZophUSBPhone)
command -v sipp > /dev/null || { echo "demo-client-sip: sipp is missing (make deps)" >&2; exit 1; }
[ -e "$host_program" ] || { echo "demo-client-sip: $host_program is not built (make build)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/client-sip-demo-XXXXXX")
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do
    kill "$pid" 2> /dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# The demo's ports on the loopback (the registrar's, the caller's, the
# client's): a block of 100 that no SIP test nor other demo holds meanwhile,
# held by an flock for as long as the demo runs (the blocks of
# tests/support/client/SippPeer.h). SIPp picks its media ports itself.
lock_dir=/tmp/talvik-sip-ports-$(id -u)
mkdir -p -m 0700 "$lock_dir"
base=
for block in $(seq 0 99); do
  exec {block_fd}> "$lock_dir/block-$block.lock"
  if flock -n "$block_fd"; then
    base=$((10000 + block * 100))
    break
  fi
  exec {block_fd}>&-
done
[ -n "$base" ] || { echo "demo-client-sip: every block of ports is taken" >&2; exit 1; }
registrar_port=$base
caller_port=$((base + 1))
client_port=$((base + 2))

# SIPp in the work folder, where the caller finds the tone it streams: a
# 1 kHz square wave in G.711 A-law.
sipp_run() {
  local name=$1 scenario=$2 port=$3
  shift 3
  (cd "$work" && exec sipp -sf "$scenarios/$scenario" -i 127.0.0.1 -p "$port" -m 1 -nostdin \
    -timeout 60s -timeout_error -trace_err -error_file "$work/sipp-$name-errors.log" "$@" > /dev/null)
}
for _ in $(seq 1000); do printf '\xb6\xb6\xb6\xb6\x36\x36\x36\x36'; done > "$work/caller-tone.alaw"

folder="$work/host"
mkdir -p "$folder/locale" "$work/home"
chmod 0700 "$work/home"
ln -s "$build"/client/Talvik*Plugin.so "$folder/"
for module in "${engine_modules[@]}"; do
  ln -s "$build/platform/engine/$module.so" "$folder/$module.so"
done
ln -s "$build/platform/xmessagebox/XMessageBox.so" "$folder/XMessageBox.so"
cp "$source_dir"/resources/client/locale/*.ini "$folder/locale/"
# The demo's script, its SIP account and server pointed at the registrar,
# the SIP backend chosen, what the call receives written to a file.
sed -e "s|^attr service_terminal user .*|attr service_terminal user 1001\nattr service_terminal pwd s3cret|" \
    -e "s|^attr service_terminal/service addr .*|attr service_terminal/service addr 127.0.0.1|" \
    -e "s|^attr service_terminal/service port .*|attr service_terminal/service port $registrar_port|" \
    "$source_dir/resources/client/demo.zoph" > "$folder/demo.zoph"
printf 'sip-backend re\nsip-local 127.0.0.1:%s\nsip-audio-out %s\n' "$client_port" "$work/received.wav" \
  >> "$folder/demo.zoph"

echo "demo-client-sip: SIPp as the registrar on 127.0.0.1:$registrar_port"
sipp_run registrar registrar.xml "$registrar_port" &
registrar_pid=$!
pids+=("$registrar_pid")

shots=${2:-$build/screenshots/client-sip}
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)
echo "demo-client-sip: the client, its SIP stack on 127.0.0.1:$client_port"
(cd "$folder" &&
  HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
  XDG_RUNTIME_DIR="$work/home" WIN32_EXE_PATH="$folder/dashboard-host" \
  exec "$host_program" --folder "$folder" --demo --offscreen --screenshot "$shots" \
    --play "$source_dir/resources/client/demo-sip-call.steps") > >(tee "$work/host.out") 2>&1 &
host_pid=$!
pids+=("$host_pid")

# The caller calls once the client has logged in: the login window hidden
# after every plug-in was told (the steps' first wait-hidden).
for _ in $(seq 600); do
  grep -q ': wait-hidden$' "$work/host.out" 2> /dev/null && break
  kill -0 "$host_pid" 2> /dev/null || break
  sleep 0.1
done
if ! grep -q ': wait-hidden$' "$work/host.out"; then
  echo "demo-client-sip: the client did not log in" >&2
  cat "$work/sipp-registrar-errors.log" >&2 2> /dev/null || true
  exit 1
fi
echo "demo-client-sip: SIPp calls the client from 127.0.0.1:$caller_port"
sipp_run caller caller_until_hangup.xml "$caller_port" "127.0.0.1:$client_port" &
caller_pid=$!
pids+=("$caller_pid")

status=0
wait "$host_pid" || status=$?
for name in registrar caller; do
  pid_var="${name}_pid"
  sipp_status=0
  wait "${!pid_var}" || sipp_status=$?
  if [ "$sipp_status" -ne 0 ]; then
    echo "demo-client-sip: SIPp as the $name ended with $sipp_status:" >&2
    cat "$work/sipp-$name-errors.log" >&2 2> /dev/null || true
    status=1
  fi
done
pids=()
[ "$status" -eq 0 ] || { echo "demo-client-sip: failed" >&2; exit 1; }
echo "demo-client-sip: registered, called, answered, hung up and withdrawn over SIP;" \
  "$(stat -c %s "$work/received.wav") bytes of the caller's audio received; pictures in $shots"
