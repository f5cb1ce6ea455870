#!/usr/bin/env bash
# Every source file includes what it uses: a unity batch hides a missing include when another
# file of the batch brings the header. Takes a built tree with unity batches (the test command's
# sanitizer build: clang, which parses about twice as fast as GCC) and compiles each file of
# each batch on its own, syntax only, with its batch's flags and precompiled header, in
# parallel. Files the build compiles alone (benchmarks, files kept out of the batches) need no
# check: the build itself proves them. Only errors count; warnings are the build's business.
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
python3 - "$compdb" "$build" "$jobs" "$pch" <<'PY'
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
        if a in ("-c", "-MD", "-MMD"):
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
    for member in include.findall(open(path).read()):
        key = hashlib.sha1(f"{batch_key}:{member}".encode()).hexdigest() if batch_key else None
        if key and key in passed:
            skipped += 1
            keep.add(key)
            continue
        work.append((member, entry["directory"], args[:src] + [member] + args[src + 1:], key))

def run(job):
    f, d, args, key = job
    r = subprocess.run(args, cwd=d, capture_output=True, text=True)
    return f, r.returncode, r.stderr, key

failed = 0
with ThreadPoolExecutor(jobs) as pool:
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
