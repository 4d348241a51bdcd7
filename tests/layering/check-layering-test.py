#!/usr/bin/env python3
"""The layering check refuses each planted include or link that breaks a
rule, with a line naming the file (or target folder), what it includes (or
links) and the rule, and lets pass those that keep the rules.

  check-layering-test.py CHECK SOURCE_ROOT BUILD_FOLDER

The plants go into a copy of the source tree. The copy's build folder holds
the build's compile commands and link lines, plus a compile command for each
planted file, with the folder its include resolves in on its include path
(as linking that folder's library would put it there), and a link statement
for each planted link. One run of the check judges them all."""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

PRODUCTS = "the two products share only platform/win32"
FLOORS = "a stand-in includes or links only stand-ins below it"
PLATFORM = "platform/ never includes or links product folders"
ENGINE = "the engine never includes or links the host"
FRAMEWORK = "the framework never includes or links a plug-in"
PLUGINS = ("a plug-in never includes another plug-in's private headers"
           " or links its libraries")
HOST = "never includes or links the stand-in host"
PRIVATE = "a library's src/ headers are its own"

# A planted file, what it includes, the folder under which that header lies,
# and the rule broken (None: it keeps the rules).
INCLUDES = [
    ("src/TalvikCallPlugin/PlantedDocuments.cpp", "LoginDocuments.h",
     "src/TalvikLoginPlugin/win32", PLUGINS),
    ("src/TalvikCallPlugin/PlantedConference.cpp", "TalvikConfPluginImpl.h",
     "src/TalvikConfPlugin", PLUGINS),
    ("wizard/PlantedWindow.cpp", "mfc/wnd.h", "platform/mfc", PRODUCTS),
    ("Host/PlantedEngine.cpp", "zoph/zoph.h", "platform/engine", PRODUCTS),
    ("src/TalvikLoginPlugin/win32/PlantedDevices.cpp", "setupapi/setupapi.h",
     "platform/setupapi", PRODUCTS),
    ("platform/engine/src/PlantedHost.cpp", "host/DashboardHost.h",
     "platform/host", ENGINE),
    ("src/TalvikCallPlugin/PlantedHost.cpp", "host/DashboardHost.h",
     "platform/host", HOST),
    ("platform/host/src/PlantedEngineState.cpp", "engine_state.h",
     "platform/engine/src", PRIVATE),
    ("platform/engine/modules/PlantedEngineState.cpp", "engine_state.h",
     "platform/engine/src", None),
    ("platform/win32/src/PlantedWindow.cpp", "mfc/wnd.h", "platform/mfc",
     FLOORS),
    ("platform/engine/src/PlantedWindow.cpp", "mfc/wnd.h", "platform/mfc",
     FLOORS),
    ("platform/mfc/src/PlantedEngine.cpp", "zoph/zoph.h", "platform/engine",
     FLOORS),
    ("platform/com/include/com/planted.h", "trace/iKUROTrace.h",
     "platform/trace", None),
    ("platform/skin/src/PlantedView.cpp", "view/View.h", "platform/view",
     FLOORS),
    ("src/TalvikLoginPlugin/talvik/public/IPlanted.h",
     "talvik/public/PluginObject.h", "src/TalvikLoginPlugin/talvik", FLOORS),
    ("src/TalvikLoginPlugin/talvik/public/PlantedLogin.cpp",
     "UIPLoginBasicComp.h", "src/TalvikLoginPlugin/win32", FRAMEWORK),
    ("platform/host/src/PlantedLogin.cpp", "UIPLoginBasicComp.h",
     "src/TalvikLoginPlugin/win32", PLATFORM),
    ("platform/win32/src/PlantedEngine.cpp", "Host/MainControl.h", "Host",
     PLATFORM),
    ("Host/Win/PlantedSettings.cpp", "QtClass/Setting.h", "QtClass",
     "Host/ never includes or links QtClass/, wizard/ or tools"),
    ("QtClass/PlantedDialog.cpp", "wizard/MainDialog.h", "wizard",
     "QtClass/ never includes or links wizard/"),
    ("tools/devsim/PlantedEngine.cpp", "Host/MainControl.h", "Host",
     "tools reach product code only through named libraries"),
    ("Host/PlantedDevice.cpp", "Host/Win/DeviceManager.h", "Host", None),
    ("QtClass/PlantedSkin.cpp", "Host/ResourceFile.h", "Host", None),
    ("wizard/PlantedSettings.cpp", "QtClass/Setting.h", "QtClass", None),
    ("tools/pkgtool/PlantedCheck.cpp", "Host/Crc.h", "Host", None),
    ("platform/host/src/PlantedPlugins.cpp", "talvik/public/PluginDefines.h",
     "src/TalvikLoginPlugin/talvik", None),
    ("platform/view/src/PlantedKit.cpp", "skin/kit.h", "platform/skin", None),
    ("src/TalvikCallPlugin/PlantedFunction.cpp",
     "talvik/public/PublicFunction.h", "src/TalvikLoginPlugin/talvik", None),
    ("src/TalvikCallPlugin/PlantedWindow.cpp", "mfc/wnd.h", "platform/mfc",
     None),
]

# A planted target's folder, the library it links, and the rule broken.
LINKS = [
    ("src/TalvikCallPlugin", "TalvikLoginLogic", PLUGINS),
    ("src/TalvikLoginPlugin/talvik/public", "TalvikLoginLogic", FRAMEWORK),
    ("platform/engine/src", "host", ENGINE),
    ("src/TalvikCallPlugin", "host", HOST),
    ("wizard", "mfc", PRODUCTS),
    ("src/TalvikCallPlugin", "mfc", None),
]


def copy_tree(root, into):
    """The sources, without build folders."""
    for name in sorted(os.listdir(root)):
        path = os.path.join(root, name)
        if name.startswith(".") or os.path.isfile(
                os.path.join(path, "CMakeCache.txt")):
            continue
        if os.path.isdir(path):
            shutil.copytree(path, os.path.join(into, name), symlinks=True)
        else:
            shutil.copy2(path, into)


def include_folder(tree, include, under):
    """The folder on whose include path INCLUDE resolves to a file under
    UNDER."""
    for folder, dirs, files in sorted(os.walk(os.path.join(tree, under))):
        for name in files:
            path = os.path.join(folder, name)
            if path.endswith("/" + include):
                return path[:-len(include)]
    sys.exit(f"no {include} under {under}")


def library_output(ninja, target):
    m = re.search(rf"^build ([^:\n]+): \w+_LINKER__{re.escape(target)}_[A-Za-z]+\s",
                  ninja, re.M)
    if not m:
        sys.exit(f"no library {target} in build.ninja")
    return m.group(1)


def plant(root, build, tree, planted_build):
    """Plants the rows into the copy; returns the line each breaking row
    must get, keyed by what begins it."""
    expected = {}
    with open(os.path.join(build, "compile_commands.json")) as f:
        text = f.read()
    commands = json.loads(text.replace(build, planted_build).replace(root, tree))
    for i, (file, include, under, rule) in enumerate(INCLUDES):
        path = os.path.join(tree, file)
        with open(path, "w") as f:
            f.write(f'#include "{include}"\n')
        commands.append({
            "directory": planted_build, "file": path,
            "command": f"c++ -I{include_folder(tree, include, under)} "
                       f"-o planted/{i}.o -c {path}"})
        if rule:
            expected[f'{file}:1: includes "{include}" '] = rule
    with open(os.path.join(planted_build, "compile_commands.json"), "w") as f:
        json.dump(commands, f)

    with open(os.path.join(build, "build.ninja")) as f:
        ninja = f.read()
    for i, (folder, library, rule) in enumerate(LINKS):
        output = f"{folder}/libPlanted{i}.so"
        linked = library_output(ninja, library)
        ninja += (f"\nbuild {output}: CXX_SHARED_LIBRARY_LINKER__Planted{i}_"
                  f"RelWithDebInfo\n  LINK_LIBRARIES = {linked}\n"
                  f"  OBJECT_DIR = {folder}/CMakeFiles/Planted{i}.dir\n")
        if rule:
            expected[f"{folder}: target Planted{i} links {linked} "] = rule
    with open(os.path.join(planted_build, "build.ninja"), "w") as f:
        f.write(ninja)
    return expected


def main(check, root, build):
    root, build = os.path.abspath(root), os.path.abspath(build)
    with tempfile.TemporaryDirectory() as work:
        tree = os.path.join(work, "tree")
        planted_build = os.path.join(work, "build")
        os.makedirs(tree)
        os.makedirs(planted_build)
        copy_tree(root, tree)
        expected = plant(root, build, tree, planted_build)
        run = subprocess.run([check, planted_build, tree], text=True,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    lines = run.stdout.splitlines()
    failures = [f"the check exits {run.returncode}, not 1"] \
        if run.returncode != 1 else []
    for start, rule in expected.items():
        got = [line for line in lines if line.startswith(start)]
        if len(got) != 1 or rule not in got[0]:
            failures.append(f"not refused as it should be: {start}({rule})")
    for line in lines:
        if not line.startswith(tuple(expected)):
            failures.append(f"refused though nothing planted breaks: {line}")
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        print("The check printed:", *lines, sep="\n  ")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
