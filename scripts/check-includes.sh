#!/usr/bin/env bash
# Every source file includes what it uses: a unity batch hides a missing include when another
# file of the batch brings the header. Takes a built tree with unity batches (the test command's
# sanitizer build: clang, which parses about twice as fast as GCC) and compiles each file of
# each batch on its own, syntax only, with its batch's flags and precompiled header, in
# parallel. A test program's batch has no precompiled header (it is compiled once), while the
# plain build (one target a test, no unity) gives each test file the header of its folder's
# donor (cmake/VarodanPch.cmake: the core list, Qt Test's qtestcase.h, the widget list for
# widget tests): its files are checked with that header, made once a batch, so they are held to
# what the plain build needs, as the library files are. Files the build compiles alone (benchmarks, files kept out of the batches) need no
# check: the build itself proves them. Only errors count (-Werror is left out); warnings are the build's business.
# Usage: check-includes.sh <built build folder> [jobs] [--no-pch]
#   --no-pch leaves the precompiled header out, as a tree configured with -DVARODAN_PCH=OFF.
#   CHECK_INCLUDES_ONLY=<regular expression> checks only the batches whose path matches.
set -euo pipefail
build=$1
jobs=${2:-$(nproc)}
pch=${3:-}
compdb=$(mktemp)
trap 'rm -f "$compdb"' EXIT
ninja -C "$build" -t compdb >"$compdb"
CHECK_INCLUDES_SOURCE=$(cd "$(dirname "$0")/.." && pwd) python3 - "$compdb" "$build" "$jobs" "$pch" <<'PY'
import hashlib, json, os, re, shlex, subprocess, sys, time
from concurrent.futures import ThreadPoolExecutor
compdb, build, jobs = sys.argv[1], os.path.abspath(sys.argv[2]), int(sys.argv[3])
pch = sys.argv[4] != "--no-pch"
only = os.environ.get("CHECK_INCLUDES_ONLY", "")
started = time.monotonic()

def syntax_only(command):
    args = shlex.split(command)
    if "ccache" in os.path.basename(args[0]):
        args = args[1:]
    out, i = [], 0
    while i < len(args):
        a = args[i]
        if a in ("-o", "-MF", "-MT", "-MQ"):
            i += 2
            continue
        if a in ("-c", "-MD", "-MMD", "-Werror"):
            i += 1
            continue
        if not pch:
            # clang: -Xclang -include-pch -Xclang <pch> and -Xclang -include -Xclang <header>
            if a == "-Xclang" and i + 3 < len(args) and args[i + 1] in ("-include-pch", "-include") \
                    and "cmake_pch" in args[i + 3]:
                i += 4
                continue
            # GCC: -include <header> (its .gch beside it)
            if a == "-include" and i + 1 < len(args) and "cmake_pch" in args[i + 1]:
                i += 2
                continue
        out.append(a)
        i += 1
    return out + ["-fsyntax-only"]

# The files each batch's object was built from, as the build recorded them (none before a build).
def build_deps(outputs):
    deps, current = {}, None
    text = subprocess.run(["ninja", "-C", build, "-t", "deps"] + outputs, capture_output=True, text=True).stdout
    for line in text.splitlines():
        if line and not line[0].isspace():
            current = line.split(":")[0] if "(VALID)" in line else None
            if current:
                deps[current] = []
        elif current and line.strip():
            deps[current].append(line.strip())
    return deps

digests = {}
def digest(path):
    if path not in digests:
        try:
            digests[path] = hashlib.sha1(open(path, "rb").read()).hexdigest()
        except OSError:
            digests[path] = "missing"
    return digests[path]

# A file passed before is not compiled again while its batch's command and every file the batch
# was built from are unchanged: the batch's dependencies hold all the file's own.
passed_file = os.path.join(build, "check-includes.passed" if pch else "check-includes-nopch.passed")

# The headers of the tests' precompiled header, as cmake/VarodanPch.cmake lists them.
def pch_list(name):
    text = open(os.path.join(source_dir, "cmake", "VarodanPch.cmake")).read()
    m = re.search(r"set\(" + name + r"\s+([^)]*)\)", text)
    return re.findall(r"<([^>]+)>", m.group(1)) if m else []
source_dir = os.environ["CHECK_INCLUDES_SOURCE"]
test_headers = {False: pch_list("VARODAN_PCH_CORE") + ["QtTest/qtestcase.h"]}
test_headers[True] = test_headers[False] + pch_list("VARODAN_PCH_GUI")
pch_dir = os.path.join(build, "check-includes-pch")
test_pchs = {}  # header path -> (command to make it, folder)

# The donors take the include folders of the Qt modules whose headers they hold (Qt Sql, and Qt
# Widgets and Gui for widget tests), which a test program that does not link them lacks.
qt_dirs = {}
for e in json.load(open(compdb)):
    words = shlex.split(e.get("command", ""))
    for i, w in enumerate(words[:-1]):
        if w in ("-isystem", "-I"):
            m = re.search(r"/(QtSql|QtWidgets|QtGui)$", words[i + 1])
            if m:
                qt_dirs.setdefault(m.group(1), words[i + 1])

def with_test_pch(entry, args, src):
    """A test batch without a precompiled header: the member's arguments with its folder's header."""
    if not pch or "-include-pch" in args or not re.search(r"/tests/", entry["file"]):
        return args, None
    gui = any("QtWidgets" in a for a in args)
    extra = []
    for module in ["QtSql"] + (["QtWidgets", "QtGui"] if gui else []):
        if module in qt_dirs and qt_dirs[module] not in args:
            extra += ["-isystem", qt_dirs[module]]
    args = args[:src] + extra + args[src:]
    src += len(extra)
    flags = args[:src] + args[src + 1:]
    flags = [a for a in flags if a != "-fsyntax-only"]
    key = hashlib.sha1((" ".join(flags) + str(gui)).encode()).hexdigest()[:16]
    header = os.path.join(pch_dir, key + ".hxx")
    if header not in test_pchs:
        test_pchs[header] = (flags + ["-x", "c++-header", header, "-o", header + ".pch"], entry["directory"],
                             "".join(f"#include <{h}>\n" for h in test_headers[gui]))
    return args[:src] + ["-Xclang", "-include-pch", "-Xclang", header + ".pch", "-Xclang", "-include", "-Xclang",
                         header] + args[src:], header
passed = set(open(passed_file).read().split()) if os.path.exists(passed_file) else set()
include = re.compile(r'^#include "(.+)"$', re.M)
batches = [e for e in json.load(open(compdb))
           if re.search(r"/Unity/unity_[0-9]+_cxx\.cxx$", e.get("file", "")) and re.search(only, e["file"])]
deps = build_deps([e["output"] for e in batches])
work, skipped, keep = [], 0, set()
for entry in batches:
    f = entry["file"]
    path = f if os.path.isabs(f) else os.path.join(entry["directory"], f)
    args = syntax_only(entry["command"])
    src = args.index(f) if f in args else len(args) - 2
    batch_deps = deps.get(entry["output"])
    batch_key = None
    if batch_deps:
        h = hashlib.sha1(" ".join(args).encode())
        for d in sorted(batch_deps):
            h.update((d + digest(os.path.join(entry["directory"], d)) + "\n").encode())
        batch_key = h.hexdigest()
    member_args, header = with_test_pch(entry, args, src)
    if header:
        src = member_args.index(f) if f in member_args else len(member_args) - 2
        batch_key = batch_key and hashlib.sha1((batch_key + test_pchs[header][2]).encode()).hexdigest()
    for member in include.findall(open(path).read()):
        key = hashlib.sha1(f"{batch_key}:{member}".encode()).hexdigest() if batch_key else None
        if key and key in passed:
            skipped += 1
            keep.add(key)
            continue
        work.append((member, entry["directory"], member_args[:src] + [member] + member_args[src + 1:], key, header))

def run(job):
    f, d, args, key, header = job
    if header in broken_pchs:
        return f, 1, f"the tests' precompiled header {header} could not be made\n", key
    r = subprocess.run(args, cwd=d, capture_output=True, text=True)
    return f, r.returncode, r.stderr, key

def make_pch(header):
    command, d, text = test_pchs[header]
    open(header, "w").write(text)
    r = subprocess.run(command, cwd=d, capture_output=True, text=True)
    return header, r.returncode, r.stderr

failed = 0
broken_pchs = set()
needed = {job[4] for job in work if job[4]}
if needed:
    os.makedirs(pch_dir, exist_ok=True)
with ThreadPoolExecutor(jobs) as pool:
    for header, rc, err in pool.map(make_pch, sorted(needed)):
        if rc != 0:
            failed += 1
            broken_pchs.add(header)
            sys.stderr.write(f"--- {header}\n{err}")
    for f, rc, err, key in pool.map(run, work):
        if rc != 0:
            failed += 1
            sys.stderr.write(f"--- {f}\n{err}")
        elif key:
            keep.add(key)
if only:  # the other batches' results stay
    keep |= passed
with open(passed_file, "w") as out:
    out.write("\n".join(sorted(keep)) + "\n")
print(f"{len(work)} files of unity batches compiled on their own{'' if pch else ' without precompiled headers'}"
      f" in {time.monotonic() - started:.0f} s, {failed} failed; {skipped} unchanged since they passed")
sys.exit(1 if failed else 0)
PY
