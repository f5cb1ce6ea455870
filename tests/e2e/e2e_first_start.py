"""End to end: the first start that most scripts begin with, made once for all of them.

  /usr/bin/python3 e2e_first_start.py PELLIX_BINARY FOLDER      (inside scripts/gui-session.sh)

Pellix starts on an empty configuration folder FOLDER, the first employee AM is created through
the first-employee dialog and the new-employee wizard, and Pellix quits. The scripts that are
given FOLDER in VARODAN_E2E_FIRST_START (a CTest fixture, tests/e2e/CMakeLists.txt) copy it
instead of driving the same start each; run on their own they make it themselves.
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_pellix as e2e  # noqa: E402


def main():
    if len(sys.argv) != 3:
        e2e.fail("usage: e2e_first_start.py PELLIX_BINARY FOLDER")
    binary, folder = sys.argv[1], os.path.abspath(sys.argv[2])
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    e2e.make_first_start(binary, dict(os.environ, VARODAN_CONFIG_DIR=folder))
    if not os.path.exists(os.path.join(folder, "db", "Pellix.db")):
        e2e.fail("the first start created no database")
    with open(os.path.join(folder, e2e.FIRST_START_MADE), "w", encoding="utf-8"):
        pass
    print("e2e_first_start: passed")


if __name__ == "__main__":
    main()
