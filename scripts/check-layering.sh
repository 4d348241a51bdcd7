#!/usr/bin/env bash
# The layering rules, checked over the includes as the build resolves them
# (its compile_commands.json: the including file's folder, then the include
# paths) and over the targets' link lines (its build.ninja), so that the
# client's prefixed includes ("mfc/wnd.h") and bare names on include paths
# count as much as the wizard's folder-spelled ones ("Host/Crc.h"):
#   - the two products, the wizard (Host/, QtClass/, wizard/, launcher/,
#     tools/, resources/, platform/setupapi) and the client (src/,
#     resources/client/, the other stand-ins), share only platform/win32;
#   - the stand-ins stand on floors and include or link only those below
#     them: trace, markup and win32 at the ground; com, xmessagebox and the
#     wizard's setupapi; mfc and engine, neither including the other; skin;
#     view; host at the top; the engine never includes the host;
#   - platform/ never includes product folders; of the client's code it sees
#     only the interface headers (talvik/public/I*.h and the plug-in ids);
#   - Host/ never includes QtClass/, wizard/ or tools, QtClass/ never
#     wizard/; tools reach product code only through named libraries (the
#     package tool through packageformat: Host/Crc.h, Host/AppFileFormat.h);
#   - the framework (src/TalvikLoginPlugin/talvik/) never includes a
#     plug-in; a plug-in never includes another plug-in's private headers
#     or links its libraries; neither includes or links the stand-in host
#     (platform/host), which a plug-in reaches through IPluginHost;
#   - a library's headers under its src/ folder are its own: other folders
#     include those under its include/.
# Tests, benchmarks and fuzz targets are not judged. Where each folder
# stands (its floor, its product) is written once, in the table PLACES of
# scripts/layering.py; a new folder gets its row there.
# Prints one line for each include or link that breaks a rule, naming the
# file (or target folder), what it includes (or links) and the rule, and
# exits 1 when there is one. The build folder needs only to be configured.
#   scripts/check-layering.sh [build folder [source root]]
set -euo pipefail
scripts=$(cd "$(dirname "$0")" && pwd)
build=${1:-$scripts/../build}
root=${2:-$scripts/..}
exec python3 "$scripts/layering.py" "$root" "$build"
