#!/usr/bin/env bash
# The client's main job, on Qt's offscreen platform: dashboard-host with the
# demo's engine (resources/client/demo.zoph) plays a person's login, calls
# and a conference (resources/client/demo-login.steps) in English, then in
# Hebrew:
#   demo-client.sh BUILD [LANG...]
# Each run prints its steps and the notifications the host delivered, in
# order, and leaves the pictures of the login, call and conference windows'
# states in BUILD/screenshots/client/<lang>/. Every run has a fresh host
# folder.
#   demo-client.sh BUILD window [LANG]
# The client on the display, with the demo's engine, for a person to use:
# the Dashboard window's "Login window" opens the login; the demo account is
# 13800000000, with any password but "wrongpass" (refused as wrong); any
# other number is not in use. 13800000009 rings the account 20 seconds
# after the sign-in and 20 seconds after each of its calls
# (resources/client/demo-ring.zoph).
#   demo-client.sh BUILD folder DIR
# Makes a host folder in DIR (a new or empty folder) and leaves it, for
# running dashboard-host by hand, with the same caller; prints the command.
set -euo pipefail

build=${1:-build}
shift $(( $# > 0 ? 1 : 0 ))
mode=play
if [ "${1:-}" = folder ]; then
  mode=folder
  kept=${2:?demo-client.sh BUILD folder DIR}
  shift 2
elif [ "${1:-}" = window ]; then
  mode=window
  shift
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "demo-client: the window needs a display (DISPLAY or WAYLAND_DISPLAY); 'make demo-client' runs without one" >&2
    exit 1
  fi
fi
languages=("$@")
[ ${#languages[@]} -gt 0 ] || languages=(en he)
[ "$mode" = play ] || languages=("${languages[0]}")
build=$(cd "$build" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
host_program="$build/platform/host/dashboard-host"
shots="$build/screenshots/client"

engine_modules=(ZophUC ZophMedia ZophUSBPhone)
built_files=("$host_program" "$build/platform/xmessagebox/XMessageBox.so")
for module in "${engine_modules[@]}"; do
  built_files+=("$build/platform/engine/$module.so")
done
for built in "${built_files[@]}"; do
  [ -e "$built" ] || { echo "demo-client: $built is not built (make build)" >&2; exit 1; }
done

# A host folder as the client's is laid out: plug-ins, the engine's modules,
# the message box module, the texts, the call window's settings, the demo's
# script and its host settings (the address book); for a person (window,
# folder), a caller who rings too.
make_host_folder() {
  local folder=$1 module
  mkdir -p "$folder/locale"
  ln -s "$build"/client/Talvik*Plugin.so "$folder/"
  for module in "${engine_modules[@]}"; do
    ln -s "$build/platform/engine/$module.so" "$folder/$module.so"
  done
  ln -s "$build/platform/xmessagebox/XMessageBox.so" "$folder/XMessageBox.so"
  cp "$source_dir"/resources/client/locale/*.ini "$folder/locale/"
  cp "$source_dir/resources/client/UICConfig.ini" "$folder/UICConfig.ini"
  cp "$source_dir/resources/client/demo.zoph" "$folder/demo.zoph"
  cp "$source_dir/resources/client/dashboard.ini" "$folder/dashboard.ini"
  if [ "$mode" != play ]; then
    cat "$source_dir/resources/client/demo-ring.zoph" >> "$folder/demo.zoph"
  fi
}

if [ "$mode" = folder ]; then
  if [ -e "$kept" ] && [ -n "$(ls -A "$kept")" ]; then
    echo "demo-client: $kept is not empty; give a new or empty folder" >&2
    exit 1
  fi
  mkdir -p "$kept"
  kept=$(cd "$kept" && pwd)
  make_host_folder "$kept"
  echo "demo-client: a host folder in $kept; run the client on it with"
  echo "  cd $kept && WIN32_EXE_PATH=$kept/dashboard-host $host_program --folder $kept --demo [--language he] [--offscreen]"
  exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/client-demo-XXXXXX")
trap 'rm -rf "$work"' EXIT

for language in "${languages[@]}"; do
  folder="$work/$language"
  make_host_folder "$folder"
  mkdir -m 0700 "$work/home-$language"
  if [ "$mode" = play ]; then
    echo "demo-client: the login, calls and a conference in '$language'"
    rm -rf "${shots:?}/$language"
    mkdir -p "$shots/$language"
    how=(--offscreen --screenshot "$shots/$language" --play "$source_dir/resources/client/demo-login.steps")
    export XDG_RUNTIME_DIR="$work/home-$language"
  else
    echo "demo-client: the client on the display; log in as 13800000000 with any password but wrongpass (13800000009 calls 20 s later), close the Dashboard window to end"
    how=()
  fi
  # The program's folder is the host folder; the run's stores, trace and
  # protected secrets stay in the run's own places.
  (cd "$folder" &&
    HOME="$work/home-$language" XDG_DATA_HOME="$work/home-$language/data" \
    XDG_CONFIG_HOME="$work/home-$language/config" \
    WIN32_EXE_PATH="$folder/dashboard-host" \
    "$host_program" --folder "$folder" --demo --language "$language" "${how[@]}")
  [ "$mode" = window ] || echo "demo-client: pictures of the login, call and conference windows in $shots/$language/"
done
echo "demo-client: done"
