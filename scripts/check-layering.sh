#!/usr/bin/env bash
# The layering rules, checked over #include lines:
#   - platform/ never includes product folders; of the plug-ins' code it
#     sees only the interface headers ("talvik/public/...");
#   - Host/ never includes QtClass/ or wizard/, and QtClass/ never wizard/;
#   - tools reach product code only through named libraries (the package
#     tool through packageformat: Host/Crc.h and Host/AppFileFormat.h);
#   - a plug-in never includes another plug-in.
# Prints each include that breaks a rule and exits 1 when there is one.
#   scripts/check-layering.sh [source root]
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
broken=0

# check FOLDER FORBIDDEN REASON [ALLOWED]: includes in FOLDER whose path
# starts with FORBIDDEN (an extended regular expression) and does not match
# ALLOWED.
check() {
  local folder=$1 forbidden=$2 reason=$3 allowed=${4:-}
  [ -d "$root/$folder" ] || return 0
  local found
  found=$(grep -rnE --include='*.cpp' --include='*.h' \
            "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($forbidden)" "$root/$folder" || true)
  if [ -n "$allowed" ] && [ -n "$found" ]; then
    found=$(grep -vE "[\"<]($allowed)" <<<"$found" || true)
  fi
  [ -z "$found" ] && return 0
  while IFS= read -r line; do
    echo "${line#"$root"/}: $reason"
  done <<<"$found"
  broken=1
}

product='Host/|QtClass/|wizard/|launcher/|resources/|devsim/|pkgtool/|Talvik[A-Za-z]*Plugin/'
check platform "$product" "platform/ never includes product folders"
check Host 'QtClass/|wizard/|launcher/|devsim/|pkgtool/' "Host/ never includes QtClass/, wizard/ or tools"
check QtClass 'wizard/|launcher/' "QtClass/ never includes wizard/"
check tools 'Host/|QtClass/|wizard/|launcher/' "tools reach product code only through named libraries" \
  'Host/(Crc|AppFileFormat)\.h'
if [ -d "$root/src" ]; then
  for plugin in "$root"/src/Talvik*Plugin; do
    [ -d "$plugin" ] || continue
    name=$(basename "$plugin")
    check "src/$name" "Talvik[A-Za-z]*Plugin/" "a plug-in never includes another plug-in" "$name/"
  done
fi
exit $broken
