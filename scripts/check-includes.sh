#!/usr/bin/env bash
# Every source file includes what it uses: a unity batch hides a missing include when another
# file of the batch brings the header. Compiles each source of a tree configured without unity
# batches on its own, syntax only, in parallel. The precompiled headers stay on, as in every
# build that uses this layout (they hold only common Qt and standard headers).
# Usage: check-includes.sh <build folder> [jobs], the folder configured with
#   cmake -S . -B <build folder> -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARODAN_BENCH=ON \
#     -DCMAKE_UNITY_BUILD=OFF -DVARODAN_PCH=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
set -euo pipefail
build=$1
jobs=${2:-$(nproc)}
# The moc code the test sources include (targets "<target>_moc_files", which wait for no compile).
ninja -C "$build" -t targets all | awk -F': ' '$1 ~ /(^|\/)[A-Za-z0-9_]+_moc_files$/ {print $1}' |
  xargs ninja -C "$build" -j "$jobs" >/dev/null
python3 - "$build" "$jobs" <<'PY'
import json, os, shlex, subprocess, sys
from concurrent.futures import ThreadPoolExecutor
build, jobs = os.path.abspath(sys.argv[1]), int(sys.argv[2])

def command(entry, syntax_only):
    args = shlex.split(entry["command"])
    if "ccache" in os.path.basename(args[0]):
        args = args[1:]
    if not syntax_only:
        return args
    out, skip = [], False
    for a in args:
        if skip:
            skip = False
        elif a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif a not in ("-c", "-MD", "-MMD"):
            out.append(a)
    return out + ["-fsyntax-only"]

def run(job):
    f, d, args = job
    r = subprocess.run(args, cwd=d, capture_output=True, text=True)
    return f, r.returncode, r.stderr

def run_all(work):
    failed = 0
    with ThreadPoolExecutor(jobs) as pool:
        for f, rc, err in pool.map(run, work):
            if rc != 0 or err.strip():
                failed += 1
                sys.stderr.write(f"--- {f}\n{err}")
    return failed

entries = json.load(open(os.path.join(build, "compile_commands.json")))
# The precompiled headers first, compiled as the build does (other targets' order does not matter).
pch = [(e["file"], e["directory"], command(e, False)) for e in entries if e["file"].endswith("cmake_pch.hxx.cxx")]
if run_all(pch):
    sys.exit("the precompiled headers do not compile")
# The project's own sources; the generated ones (moc code) are left out.
sources = [(e["file"], e["directory"], command(e, True)) for e in entries
           if e["file"].endswith(".cpp") and not e["file"].startswith(build + os.sep)]
failed = run_all(sources)
print(f"{len(sources)} sources compiled on their own, {failed} failed")
sys.exit(1 if failed else 0)
PY
