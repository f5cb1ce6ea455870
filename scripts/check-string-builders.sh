#!/usr/bin/env bash
# With QT_USE_QSTRINGBUILDER a sum of strings is a builder that refers to its operands. A lambda
# whose return type is deduced from such a sum, or an `auto` variable initialised with one, keeps
# the builder past the statement whose temporaries it refers to: std::function converts it to a
# QString after they are gone. Sanitizer builds pass; an optimised build reads freed memory. Name
# the type (`-> QString`, `QString x = ...`). The check fails on every such lambda and variable
# in src, apps, tests and bench: a sum (+ or %) outside parentheses with a string operand (a
# literal, a QString, QLatin1String, QChar or QByteArray, tr(), .arg(), toString(), or a QString
# parameter of the lambda). A conditional whose branches are not all sums yields a QString and
# passes.
# Usage: check-string-builders.sh [root]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
python3 -S - "$root" <<'PY'
import os, re, sys
root = sys.argv[1]

TOKENS = re.compile(r'//[^\n]*|/\*.*?\*/|(?<![\w])(?:u8|u|U|L)?R"([^(\s]{0,16})\(.*?\)\1"'
                    r'|"(?:\\.|[^"\\\n])*"|(?<![\w])\'(?:\\.|[^\'\\\n])*\'', re.S)

def clean(text):
    """Comments removed, every literal replaced by "S" or 'c'; newlines kept for line numbers.
    A quote after a digit or letter is a digit separator (1'000) or a prefix, not a literal."""
    def repl(m):
        t = m.group(0)
        keep = "\n" * t.count("\n")
        if t.startswith("/"):
            return keep
        return ("'c'" if t.startswith("'") else '"S"') + keep
    return TOKENS.sub(repl, text)

def close_of(s, i, o, c):
    depth = 0
    for j in range(i, len(s)):
        if s[j] == o:
            depth += 1
        elif s[j] == c:
            depth -= 1
            if depth == 0:
                return j
    return -1

def branches(expr):
    """The values a conditional can yield (the expression itself when it is none)."""
    depth, q = 0, None
    for k, ch in enumerate(expr):
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        elif depth == 0 and ch == "?" and q is None:
            q, nested = k, 0
        elif depth == 0 and q is not None and ch == "?":
            nested += 1
        elif depth == 0 and q is not None and ch == ":" and expr[k - 1:k] != ":" and expr[k + 1:k + 2] != ":":
            if nested:
                nested -= 1
            else:
                return branches(expr[q + 1:k]) + branches(expr[k + 1:])
    return [expr]

def is_sum(expr):
    depth = 0
    for k, ch in enumerate(expr):
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
            if depth < 0:
                return False
        elif depth == 0 and ch in "+%" and expr[k - 1:k] != ch and expr[k + 1:k + 2] not in (ch, "="):
            return True
    return False

STRINGY = re.compile(r'"S"|\bQString|\bQLatin1|\bQByteArray|\bQChar|\btr\(|\.arg\(|toString\(')

def terms(expr):
    out, depth, last = [], 0, 0
    for k, ch in enumerate(expr):
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        elif depth == 0 and ch in "+%":
            out.append(expr[last:k].strip())
            last = k + 1
    return out + [expr[last:].strip()]

def builder(expr, params=""):
    values = branches(expr)
    if not all(is_sum(v) for v in values):
        return False
    if any(STRINGY.search(v) for v in values):
        return True
    strings = set(re.findall(r"QString\s*&?\s*(\w+)", params))
    return any(t in strings for v in values for t in terms(v))

found = []
for top in ("src", "apps", "tests", "bench"):
    for dirpath, _, files in os.walk(os.path.join(root, top)):
        for fn in sorted(files):
            if not fn.endswith((".cpp", ".h")):
                continue
            path = os.path.join(dirpath, fn)
            rel = os.path.relpath(path, root)
            s = clean(open(path, encoding="utf-8", errors="replace").read())
            line = lambda at: s.count("\n", 0, at) + 1
            for m in re.finditer(r"\[[^\[\]\n;]*\]\s*(\()?", s):
                j, params = m.end(), ""
                if m.group(1):
                    k = close_of(s, j - 1, "(", ")")
                    if k < 0:
                        continue
                    params, j = s[j:k], k + 1
                rest = re.match(r"\s*(mutable\s*)?(constexpr\s*)?(noexcept\s*)?(->[^{;]*)?\{", s[j:])
                if not rest or rest.group(4):
                    continue
                b = j + rest.end() - 1
                e = close_of(s, b, "{", "}")
                body = s[b + 1:e]
                for r in re.finditer(r"\breturn\b([^;]*);", body):
                    if builder(r.group(1), params):
                        found.append(f"{rel}:{line(b + 1 + r.start())}: lambda returns a string sum")
            for m in re.finditer(r"\bauto\s*[&*]*\s*(\w+)\s*=([^;]*);", s):
                if builder(m.group(2)):
                    found.append(f"{rel}:{line(m.start())}: auto {m.group(1)} holds a string sum")
if found:
    print("String builders kept past their statement (name the type: -> QString, QString x = ...):")
    print("\n".join("  " + f for f in found))
    sys.exit(1)
print("string builder check: no lambda or auto variable keeps a string sum")
PY
