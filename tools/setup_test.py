#!/usr/bin/env python3
"""Fails when CI installs or prepares something that README's set-up does not
name, or runs the tests otherwise than README's test command: CI would then
pass where a reader following README fails.

Usage: setup_test.py SOURCE-DIR
"""
import pathlib
import re
import sys

sys.dont_write_bytecode = True  # the tests write nothing in the source tree
import marked


def main():
    root = pathlib.Path(sys.argv[1])
    ci = (root / ".ci" / "run").read_text()
    setup = marked.block(root / "README.md", "set-up")
    named = set(re.findall(r"[\w.+:-]+", setup))
    missing = []
    for packages in re.findall(r"need\+=\(([^)]*)\)", ci):
        missing += [p for p in packages.split() if p not in named]
    for step in re.findall(r"localedef [^\n]*", ci) + ["dpkg --add-architecture i386"]:
        if step in ci and step not in setup:
            missing.append(step)
    if missing:
        sys.exit("README's set-up does not name what CI installs: " + ", ".join(missing))
    # CI runs the tests as README says to, not in a way of its own.
    test_command = marked.block(root / "README.md", "test-command")
    if test_command not in ci.splitlines():
        sys.exit(f"CI does not run README's test command: {test_command}")
    print("README's set-up names all that CI installs, and CI runs its test command")


if __name__ == "__main__":
    main()
