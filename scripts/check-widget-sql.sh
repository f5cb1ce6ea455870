#!/usr/bin/env bash
# Widget-layer methods that run SQL themselves. The widget layer is the sources of the feature
# libraries' widget targets (framework, shell, masterdata, timerecording, reports, mobilesync,
# setuptool; their *_core targets are not); a method offends when its body names QSqlQuery or a query model, or
# calls a query helper of the database layer (ExecQuery, ExecSql, PrepareQuery,
# ExecReadOnlyQuery, ExecInsertReturningId) or prepare(). Queries belong in the GUI-free cores.
# Today's offenders are listed in check-widget-sql.allow (sorted). The check fails on an
# offender not listed and on a listed one that no longer offends, so the list only shrinks.
# Usage: check-widget-sql.sh            check against the list
#        check-widget-sql.sh --list [root]  print the offenders of a source tree (default: this one)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mode=check
root=$(dirname "$here")
if [[ ${1:-} == --list ]]; then
    mode=list
    root=${2:-$root}
fi
allow="$here/check-widget-sql.allow"

offenders=$(python3 -S - "$root" <<'PY'
import os, re, sys
root = sys.argv[1]
LIBS = ["framework", "shell", "masterdata", "timerecording", "reports", "mobilesync", "setuptool"]

def widget_sources(lib):
    """The .cpp files of the widget target lib in src/<lib>/CMakeLists.txt."""
    base = os.path.join(root, "src", lib)
    text = re.sub(r"#[^\n]*", "", open(os.path.join(base, "CMakeLists.txt"), encoding="utf-8").read())
    files = []
    for m in re.finditer(r"\b(add_library|target_sources)\s*\(([^)]*)\)", text):
        words = m.group(2).split()
        if words and words[0] == lib:
            files += [w for w in words[1:] if w.endswith(".cpp")]
    return [os.path.join(base, f) for f in files]

SQL = re.compile(r"\bQSql(Query|QueryModel|TableModel|RelationalTableModel)\b"
                 r"|\b(ExecQuery|ExecSql|PrepareQuery|ExecReadOnlyQuery|ExecInsertReturningId)\s*\("
                 r"|[.>]prepare\s*\(")
NAME = re.compile(r"(~?[A-Za-z_]\w*(?:::~?[A-Za-z_]\w*)*)\s*\(")
NOT_START = ("#", "/", "*", "}", "{", "namespace", "class ", "struct ", "using ", "enum ", "template",
             "static_assert", "extern", "Q_", "public:", "private:", "protected:")

def strip(line):
    # string and character literals, then line comments: a query text is no call
    line = re.sub(r'"(\\.|[^"\\])*"', '""', line)
    line = re.sub(r"'(\\.|[^'\\])*'", "''", line)
    return line.split("//", 1)[0]

found = set()
for lib in LIBS:
    for path in widget_sources(lib):
        if not os.path.exists(path):
            continue
        rel = os.path.relpath(path, root)
        current = None
        in_block = False
        for raw in open(path, encoding="utf-8", errors="replace"):
            line = raw.rstrip("\n")
            if in_block:
                if "*/" in line:
                    in_block = False
                continue
            if line.lstrip().startswith("/*") and "*/" not in line:
                in_block = True
                continue
            code = strip(line)
            if code and not code[0].isspace() and not code.startswith(NOT_START):
                head = code.split("=", 1)[0] if "=" in code.split("(", 1)[0] else code
                m = NAME.search(head)
                if m and "(" in head and not head.rstrip().endswith(";"):
                    current = m.group(1)
            if current and SQL.search(code):
                found.add(f"{rel}:{current}")
print("\n".join(sorted(found)))
PY
)

if [[ $mode == list ]]; then
    [[ -n $offenders ]] && printf '%s\n' "$offenders"
    exit 0
fi

listed=$(grep -v '^[[:space:]]*\(#\|$\)' "$allow" || true)
new=$(comm -23 <(printf '%s\n' "$offenders" | sed '/^$/d' | LC_ALL=C sort) <(printf '%s\n' "$listed" | sed '/^$/d' | LC_ALL=C sort))
gone=$(comm -13 <(printf '%s\n' "$offenders" | sed '/^$/d' | LC_ALL=C sort) <(printf '%s\n' "$listed" | sed '/^$/d' | LC_ALL=C sort))
status=0
if [[ -n $new ]]; then
    echo "Widget-layer methods that run SQL themselves (move the query into the feature's core):"
    printf '  %s\n' $new
    status=1
fi
if [[ -n $gone ]]; then
    echo "No longer running SQL; take them off $(basename "$allow"):"
    printf '  %s\n' $gone
    status=1
fi
if [[ $status == 0 ]]; then
    echo "widget SQL check: $(printf '%s\n' "$offenders" | sed '/^$/d' | wc -l) listed offenders, none new"
fi
exit $status
