#!/usr/bin/env bash
# The client's login over a real SIP stack: SIPp plays the registrar on
# 127.0.0.1 (tests/e2e/client/sip/registrar.xml: a digest challenge, then
# the account 1001 / s3cret registered, then withdrawn with Expires 0), and
# dashboard-host, offscreen, plays the demo's login
# (resources/client/demo-login.steps) with the demo's engine script turned
# to the SIP backend (sip-backend re) and that registrar. The login server
# stays the script's.
#   demo-client-sip.sh BUILD
# Ends 0 when the client logged in and out and SIPp saw every message it
# expected.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
host_program="$build/platform/host/dashboard-host"
engine_modules=(ZophUC ZophMedia ZophUSBPhone)
command -v sipp > /dev/null || { echo "demo-client-sip: sipp is missing (make deps)" >&2; exit 1; }
[ -e "$host_program" ] || { echo "demo-client-sip: $host_program is not built (make build)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/client-sip-demo-XXXXXX")
sipp_pid=
cleanup() {
  [ -z "$sipp_pid" ] || kill "$sipp_pid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Free UDP ports on the loopback for the registrar and the client.
free_port() {
  python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
registrar_port=$(free_port)
client_port=$(free_port)

folder="$work/host"
mkdir -p "$folder/locale" "$work/home"
chmod 0700 "$work/home"
ln -s "$build"/client/Talvik*Plugin.so "$folder/"
for module in "${engine_modules[@]}"; do
  ln -s "$build/platform/engine/$module.so" "$folder/$module.so"
done
ln -s "$build/platform/xmessagebox/XMessageBox.so" "$folder/XMessageBox.so"
cp "$source_dir"/resources/client/locale/*.ini "$folder/locale/"
# The demo's script, its SIP account and server pointed at the registrar.
sed -e "s|^attr service_terminal user .*|attr service_terminal user 1001\nattr service_terminal pwd s3cret|" \
    -e "s|^attr service_terminal/service addr .*|attr service_terminal/service addr 127.0.0.1|" \
    -e "s|^attr service_terminal/service port .*|attr service_terminal/service port $registrar_port|" \
    "$source_dir/resources/client/demo.zoph" > "$folder/demo.zoph"
printf 'sip-backend re\nsip-local 127.0.0.1:%s\n' "$client_port" >> "$folder/demo.zoph"

echo "demo-client-sip: SIPp as the registrar on 127.0.0.1:$registrar_port"
sipp -sf "$source_dir/tests/e2e/client/sip/registrar.xml" -i 127.0.0.1 -p "$registrar_port" -m 1 -nostdin \
  -timeout 60s -trace_err -error_file "$work/sipp-errors.log" > /dev/null &
sipp_pid=$!

echo "demo-client-sip: the login, registered over SIP"
(cd "$folder" &&
  HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
  XDG_RUNTIME_DIR="$work/home" WIN32_EXE_PATH="$folder/dashboard-host" \
  "$host_program" --folder "$folder" --demo --offscreen --play "$source_dir/resources/client/demo-login.steps")

status=0
wait "$sipp_pid" || status=$?
sipp_pid=
if [ "$status" -ne 0 ]; then
  echo "demo-client-sip: SIPp ended with $status:" >&2
  cat "$work/sipp-errors.log" >&2 || true
  exit 1
fi
echo "demo-client-sip: SIPp saw the registration and its withdrawal; done"
