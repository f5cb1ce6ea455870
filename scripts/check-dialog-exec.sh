#!/usr/bin/env bash
# Modal dialogs run outside RunDialog (src/foundation/gui/DialogRunner.h). RunDialog records each
# running dialog, so that a window refuses its close while a dialog it owns runs and the main
# window's commands wait; a dialog shown with its own exec() escapes that record, and a command
# arriving in its event loop (the accessibility bus, a posted close) can destroy the window the
# dialog waits on. The check reads the sources of the widget targets (foundation_gui and the
# feature libraries' widget targets; their *_core targets have no widgets) with their headers and
# lists every exec() without arguments whose object is no QEventLoop, and every static dialog of
# Qt (QMessageBox::question, QFileDialog::getOpenFileName, QInputDialog::getInt, ...), which runs
# exec() itself. It lists nothing on a sound tree.
# Usage: check-dialog-exec.sh [root]     (default: this source tree)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${1:-$(dirname "$here")}

python3 -S - "$root" <<'PY'
import os, re, sys
root = sys.argv[1]
TARGETS = [("foundation", "foundation_gui")] + [(lib, lib) for lib in
           ("framework", "shell", "masterdata", "timerecording", "reports", "mobilesync", "setuptool")]

def widget_sources(folder, target):
    """The .cpp files of the target in src/<folder>/CMakeLists.txt and the headers beside them."""
    base = os.path.join(root, "src", folder)
    text = re.sub(r"#[^\n]*", "", open(os.path.join(base, "CMakeLists.txt"), encoding="utf-8").read())
    files = []
    for m in re.finditer(r"\b(add_library|target_sources)\s*\(([^)]*)\)", text):
        words = m.group(2).split()
        if words and words[0] == target:
            files += [w for w in words[1:] if w.endswith(".cpp")]
    paths = [os.path.join(base, f) for f in files]
    return paths + [p[:-4] + ".h" for p in paths if os.path.exists(p[:-4] + ".h")]

EXEC = re.compile(r"(?:\b(\w+)\s*(?:\.|->)\s*|(?<![\w.>:]))exec\s*\(\s*\)")
APP = re.compile(r"\b(QApplication|QCoreApplication|QGuiApplication)::exec\s*\(")
STATIC = re.compile(r"\bQMessageBox::(question|warning|information|critical|about|aboutQt)\s*\("
                    r"|\bQFileDialog::get\w+\s*\(|\bQInputDialog::get\w+\s*\("
                    r"|\bQColorDialog::getColor\s*\(|\bQFontDialog::getFont\s*\(")
LOOP = re.compile(r"\bQEventLoop\s*[*&]?\s*(\w+)")

def code_lines(path):
    """The file's lines with string literals and comments blanked."""
    in_block = False
    for number, raw in enumerate(open(path, encoding="utf-8", errors="replace"), 1):
        line = re.sub(r'"(\\.|[^"\\])*"', '""', raw.rstrip("\n"))
        line = re.sub(r"'(\\.|[^'\\])*'", "''", line)
        out = ""
        while line:
            if in_block:
                end = line.find("*/")
                if end < 0:
                    line = ""
                    break
                line = line[end + 2:]
                in_block = False
            else:
                start, comment = line.find("/*"), line.find("//")
                if comment >= 0 and (start < 0 or comment < start):
                    out += line[:comment]
                    break
                if start < 0:
                    out += line
                    break
                out += line[:start]
                line = line[start + 2:]
                in_block = True
        yield number, raw.rstrip("\n"), out

found = []
for folder, target in TARGETS:
    for path in widget_sources(folder, target):
        if not os.path.exists(path) or os.path.basename(path).startswith("DialogRunner."):
            continue
        rel = os.path.relpath(path, root)
        lines = list(code_lines(path))
        loops = {m.group(1) for _, _, code in lines for m in LOOP.finditer(code)}
        for number, raw, code in lines:
            hit = STATIC.search(code)
            for m in EXEC.finditer(code):
                if m.group(1) not in loops and not APP.search(code):
                    hit = hit or m
            if hit:
                found.append(f"{rel}:{number}: {raw.strip()}")
if found:
    print("Modal dialogs run outside RunDialog (run them with RunDialog, RunOpenFileDialog or RunSaveFileDialog):")
    print("\n".join("  " + f for f in found))
    sys.exit(1)
print("dialog exec check: every modal dialog runs through RunDialog")
PY
