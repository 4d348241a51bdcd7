#!/usr/bin/env bash
# The layering check passes on a tree that keeps the rules and names each
# planted include that breaks one.
set -u
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

plant() {  # FILE TEXT: one source file of the planted tree
  mkdir -p "$work/$(dirname "$1")"
  printf '%s\n' "$2" >"$work/$1"
}
expect() {  # WHAT EXPECTED-EXIT [TEXT THE REPORT MUST HOLD]
  local out status
  out=$("$check" "$work" 2>&1)
  status=$?
  if [ "$status" -ne "$2" ] || { [ -n "${3:-}" ] && ! grep -qF -- "$3" <<<"$out"; }; then
    echo "FAIL: $1 (exit $status)"
    echo "$out"
    failures=$((failures + 1))
  fi
}

plant Host/MainControl.cpp '#include "Host/Win/DeviceManager.h"'
plant QtClass/Skin.cpp '#include "Host/ResourceFile.h"'
plant wizard/Program.cpp '#include "QtClass/Setting.h"'
plant tools/pkgtool/PackageWriter.cpp '#include "Host/Crc.h"'
plant platform/host/src/Host.cpp '#include "talvik/public/PluginDefines.h"'
plant src/TalvikCallPlugin/Call.cpp '#include "talvik/public/PublicFunction.h"'
expect "a tree that keeps the rules" 0

while IFS='|' read -r file include rule; do
  plant "$file" "#include \"$include\""
  expect "$file including $include" 1 "$rule"
  rm "$work/$file"
done <<'ROWS'
platform/win32/src/x.cpp|Host/MainControl.h|platform/ never includes product folders
platform/host/src/y.cpp|TalvikLoginPlugin/win32/LoginComp.h|platform/ never includes product folders
Host/Win/z.cpp|QtClass/Setting.h|Host/ never includes QtClass/
QtClass/w.cpp|wizard/MainDialog.h|QtClass/ never includes wizard/
tools/devsim/v.cpp|Host/MainControl.h|tools reach product code only through named libraries
src/TalvikCallPlugin/u.cpp|TalvikConfPlugin/ConfComp.h|a plug-in never includes another plug-in
ROWS
exit $((failures > 0))
