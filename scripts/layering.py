#!/usr/bin/env python3
"""The layering check's reader and judge; scripts/check-layering.sh runs it.

  layering.py SOURCE_ROOT BUILD_FOLDER

It judges what each file includes and what each target links by the places
and rules below, and prints one line for each include or link that breaks a
rule. An include is resolved as the compiler resolves it: a quoted name in
the including file's folder first, then along the -iquote, -I and -isystem
folders of the compile command (compile_commands.json) that reaches it.
Headers are read through the sources that include them; a file that no
command reaches (a header nobody includes yet, a source the build leaves
out) is read with the include folders of the target whose folder holds it.
A link is a target's link line in build.ninja: the objects it takes in and
those of the libraries built here that it links, each placed by the folder
of its source.
"""

import json
import os
import re
import shlex
import sys
from collections import namedtuple

CLIENT, WIZARD, BOTH = "client", "wizard", "both products"

# Where each file belongs: the first row whose pattern matches the start of
# the file's path (relative to the source root) places it. The stand-ins
# stand on floors and include or link only floors below them. Among them
# stand two places that are not stand-ins but that stand-ins use: the
# interface headers (the plug-ins' contract, which the host implements and
# loads) and the client's compiled-in files (the view's pictures). A new
# folder or library gets its row here; a new plug-in (src/<Plugin>/) needs
# none.
#   path pattern                              place            product floor
PLACES = [
    (r"platform/trace/",                      "trace",         CLIENT, 0),
    (r"platform/markup/",                     "markup",        CLIENT, 0),
    (r"platform/win32/",                      "win32",         BOTH,   0),
    (r"resources/client/",                    "client files",  CLIENT, 0),
    (r"platform/setupapi/",                   "setupapi",      WIZARD, 1),
    (r"platform/com/",                        "com",           CLIENT, 1),
    (r"platform/xmessagebox/",                "xmessagebox",   CLIENT, 1),
    (r"src/TalvikLoginPlugin/talvik/public/"
     r"((I[A-Z]\w*|InterfaceExport|PluginDefines|PluginIdentity|CallRecords|ConfRecords)\.h"
     r"|\w*Interfaces\.cpp)$",                "interfaces",    CLIENT, 1),
    (r"platform/mfc/",                        "mfc",           CLIENT, 2),
    (r"platform/engine/",                     "engine",        CLIENT, 2),
    (r"platform/skin/",                       "skin",          CLIENT, 3),
    (r"platform/view/",                       "view",          CLIENT, 4),
    (r"platform/host/",                       "host",          CLIENT, 5),
    (r"src/TalvikLoginPlugin/talvik/",        "framework",     CLIENT, None),
    (r"src/(Talvik\w*Plugin)/",               r"plug-in \1",   CLIENT, None),
    (r"Host/(Crc\.h|Crc\.cpp|AppFileFormat\.h)$",
                                              "packageformat", WIZARD, None),
    (r"Host/",                                "Host",          WIZARD, None),
    (r"QtClass/",                             "QtClass",       WIZARD, None),
    (r"wizard/",                              "wizard",        WIZARD, None),
    (r"launcher/",                            "launcher",      WIZARD, None),
    (r"tools/devsim/",                        "devsim",        WIZARD, None),
    (r"tools/pkgtool/",                       "pkgtool",       WIZARD, None),
    (r"resources/",                           "wizard files",  WIZARD, None),
]
# Test code reaches whatever it tests; it is not judged.
UNJUDGED = ("tests/", "bench/", "fuzz/")
TOOLS = ("devsim", "pkgtool")
# What the tools may use of the wizard's code.
NAMED_LIBRARIES = ("packageformat",)

Place = namedtuple("Place", "name product floor stand_in")


def place_of(rel):
    """The place of a path relative to the source root: None when it is not
    judged, False when no row places it."""
    if rel.startswith(UNJUDGED):
        return None
    for pattern, name, product, floor in PLACES:
        m = re.match(pattern, rel)
        if m:
            return Place(m.expand(name), product, floor,
                         pattern.startswith("platform/"))
    return False


def is_plugin(place):
    return place.name.startswith("plug-in ")


def floor_of(place):
    return "no floor" if place.floor is None else f"floor {place.floor}"


def broken_rule(a, b):
    """The rule that A including or linking B breaks, or None."""
    if a.name == b.name:
        return None
    if a.name == "engine" and b.name == "host":
        return "the engine never includes or links the host"
    if a.stand_in and b.floor is None:
        return ("platform/ never includes or links product folders (of the"
                " client's code it sees only the interface headers)")
    if a.floor is not None and (b.floor is None or b.floor >= a.floor):
        return ("a stand-in includes or links only stand-ins below it "
                f"({a.name}: {floor_of(a)}, {b.name}: {floor_of(b)})")
    if BOTH not in (a.product, b.product) and a.product != b.product:
        return "the two products share only platform/win32"
    if a.name == "Host" and b.name in ("QtClass", "wizard", "launcher") + TOOLS:
        return "Host/ never includes or links QtClass/, wizard/ or tools"
    if a.name == "QtClass" and b.name in ("wizard", "launcher"):
        return "QtClass/ never includes or links wizard/"
    if (a.name in TOOLS and b.product == WIZARD and b.floor is None
            and b.name not in NAMED_LIBRARIES):
        return "tools reach product code only through named libraries"
    if a.name == "framework" and is_plugin(b):
        return "the framework never includes or links a plug-in"
    if (a.name == "framework" or is_plugin(a)) and b.name == "host":
        return ("a plug-in (and the framework in it) never includes or links"
                " the stand-in host: it reaches the host through IPluginHost")
    if is_plugin(a) and is_plugin(b):
        return ("a plug-in never includes another plug-in's private headers"
                " or links its libraries")
    return None


# A library's headers under its src/ folder are its own; others include
# those under its include/.
PRIVATE = re.compile(r"(.+?)/src/")
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^">\n]+)[">]', re.M)
CODE_SUFFIXES = (".h", ".hpp", ".hh", ".inl", ".c", ".cc", ".cpp", ".cxx")
# Folders searched for a quoted name (after the including file's own) and
# for an angled one.
SearchPath = namedtuple("SearchPath", "quoted angled")
Command = namedtuple("Command", "source object folder search")
Link = namedtuple("Link", "output target folder objects libraries")


def search_path(args, directory):
    """The folders a compile command's arguments search, in the compiler's
    order."""
    found = {"-iquote": [], "-I": [], "-isystem": [], "-idirafter": []}
    args = iter(args)
    for arg in args:
        for flag, folders in found.items():
            if arg.startswith(flag):
                folder = arg[len(flag):] or next(args, "")
                folders.append(os.path.normpath(os.path.join(directory, folder)))
                break
    angled = tuple(found["-I"] + found["-isystem"] + found["-idirafter"])
    return SearchPath(tuple(found["-iquote"]) + angled, angled)


def read_commands(build):
    """Each compile command's source, object, search path and the folder of
    its target (as the build folder mirrors the source tree)."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    for e in entries:
        args = e.get("arguments") or shlex.split(e["command"])
        directory = e["directory"]
        obj = ""
        if "-o" in args:
            obj = os.path.normpath(os.path.join(
                directory, args[args.index("-o") + 1]))
        m = re.match(r"(.*)/CMakeFiles/[^/]+\.dir/", obj)
        folder = os.path.relpath(m.group(1), build) if m else None
        yield Command(os.path.normpath(os.path.join(directory, e["file"])),
                      obj, folder, search_path(args, directory))


def read_links(build):
    """Each link statement of build.ninja: its output, its target and the
    target's folder, the objects it takes in and the files on its link
    line."""
    with open(os.path.join(build, "build.ninja")) as f:
        text = f.read()
    statement = re.compile(r"^build ([^:\n]+): \w+_LINKER__\S+ ?([^\n]*)\n"
                           r"((?:[ \t]+[^\n]*\n)*)", re.M)
    for m in statement.finditer(text):
        variables = dict(re.findall(r"^\s+(\w+) = ([^\n]*)", m.group(3), re.M))
        folder, _, target = variables.get("OBJECT_DIR", "").partition(
            "/CMakeFiles/")
        inputs = m.group(2).split("|")[0].split()
        libraries = [f for f in variables.get("LINK_LIBRARIES", "").split()
                     if not f.startswith("-")]
        yield Link(os.path.normpath(os.path.join(build, m.group(1).strip())),
                   target.removesuffix(".dir"), folder,
                   [os.path.normpath(os.path.join(build, i)) for i in inputs],
                   [os.path.normpath(os.path.join(build, f)) for f in libraries])


class Check:
    def __init__(self, root, build):
        self.root = os.path.abspath(root)
        self.build = os.path.abspath(build)
        for needed in ("compile_commands.json", "build.ninja"):
            if not os.path.isfile(os.path.join(self.build, needed)):
                sys.exit(f"{self.build} has no {needed}: configure it with"
                         " cmake -G Ninja first")
        self.commands = list(read_commands(self.build))
        self.includes_of = {}  # file: its includes as (line, form, name)
        self.resolved = {}     # (folders, name): the file found, or None
        self.walked = set()    # (file, search path)
        self.broken = {}       # each line to print, in the order found

    def rel(self, path):
        """PATH relative to the source root; None outside it or in the
        build folder."""
        if not path.startswith(self.root + os.sep) or \
                path.startswith(self.build + os.sep):
            return None
        return path[len(self.root) + 1:]

    def place(self, path):
        rel = self.rel(path)
        place = None if rel is None else place_of(rel)
        if place is False:
            self.broken.setdefault(
                f"{rel}: has no place in the layering table "
                "(PLACES in scripts/layering.py)")
            return None
        return place

    def includes(self, path):
        if path not in self.includes_of:
            text = ""
            if os.path.isfile(path):
                with open(path, errors="replace") as f:
                    text = f.read()
            self.includes_of[path] = [
                (text.count("\n", 0, m.start()) + 1, m.group(1), m.group(2))
                for m in INCLUDE.finditer(text)]
        return self.includes_of[path]

    def resolve(self, path, form, name, search):
        folders = search.angled if form == "<" else (
            (os.path.dirname(path),) + search.quoted)
        key = (folders, name)
        if key not in self.resolved:
            candidates = (os.path.normpath(os.path.join(d, name))
                          for d in folders)
            self.resolved[key] = next(
                (f for f in candidates if os.path.isfile(f)), None)
        return self.resolved[key]

    def private_rule(self, path, found):
        """The rule that PATH including FOUND breaks when FOUND is another
        library's private header, or None."""
        m = PRIVATE.match(self.rel(found))
        if m and not self.rel(path).startswith(m.group(1) + "/"):
            return (f"a library's src/ headers are its own ({m.group(0)}):"
                    " others include its include/ headers")
        return None

    def walk(self, path, search):
        """Judges PATH's includes and, through them, the headers it reaches."""
        if (path, search) in self.walked:
            return
        self.walked.add((path, search))
        here = self.place(path)
        if here is None:
            return
        for line, form, name in self.includes(path):
            found = self.resolve(path, form, name, search)
            there = found and self.place(found)
            if not there:
                continue
            rule = broken_rule(here, there) or self.private_rule(path, found)
            if rule:
                spelled = f'"{name}"' if form == '"' else f"<{name}>"
                self.broken.setdefault(
                    f"{self.rel(path)}:{line}: includes {spelled} "
                    f"({self.rel(found)}): {rule}")
            self.walk(found, search)

    def unreached(self):
        """The code files of the judged folders that no command reached."""
        reached = {path for path, _ in self.walked}
        for folder, dirs, files in os.walk(self.root):
            dirs[:] = sorted(d for d in dirs if self.judged_folder(
                os.path.join(folder, d)))
            for name in sorted(files):
                path = os.path.join(folder, name)
                if name.endswith(CODE_SUFFIXES) and path not in reached:
                    yield path

    def judged_folder(self, folder):
        """Whether FOLDER may hold judged files: not hidden, not test code,
        not a build folder."""
        rel = self.rel(folder)
        return (rel is not None and not os.path.basename(rel).startswith(".")
                and not (rel + "/").startswith(UNJUDGED)
                and not os.path.isfile(os.path.join(folder, "CMakeCache.txt")))

    def judge_includes(self):
        for c in self.commands:
            self.walk(c.source, c.search)
        search_of = {c.folder: c.search for c in reversed(self.commands)
                     if c.folder is not None}
        for path in list(self.unreached()):
            # The target whose folder holds it: the nearest one above it.
            folder = self.rel(path)
            while folder and folder not in search_of:
                folder = os.path.dirname(folder)
            self.walk(path, search_of.get(folder, SearchPath((), ())))

    def judge_links(self):
        sources = {c.object: c.source for c in self.commands}
        links = list(read_links(self.build))
        objects_of = {link.output: link.objects for link in links}
        for link in links:
            here = place_of(link.folder + "/")
            if not here:
                continue
            taken = [(obj, None) for obj in link.objects] + [
                (obj, lib) for lib in link.libraries
                for obj in objects_of.get(lib, [])]
            for obj, lib in taken:
                source = sources.get(obj)
                there = source and self.place(source)
                rule = there and broken_rule(here, there)
                if rule:
                    what = (f"links {os.path.relpath(lib, self.build)}" if lib
                            else f"takes in {self.rel(source)}")
                    self.broken.setdefault(
                        f"{link.folder}: target {link.target} {what} "
                        f"({there.name}): {rule}")


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    check = Check(argv[1], argv[2])
    check.judge_includes()
    check.judge_links()
    for line in check.broken:
        print(line)
    return 1 if check.broken else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
