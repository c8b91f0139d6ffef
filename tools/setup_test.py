#!/usr/bin/env python3
"""Fails when CI installs or prepares something that README's set-up does not
name: CI would then pass where a reader following README fails.

Usage: setup_test.py SOURCE-DIR
"""
import pathlib
import re
import sys


def main():
    root = pathlib.Path(sys.argv[1])
    ci = (root / ".ci" / "run").read_text()
    readme = (root / "README.md").read_text()
    setup = readme.split("## Set-up", 1)[1].split("\n## ", 1)[0]
    commands = "\n".join(line.strip() for line in setup.splitlines() if line.startswith("    "))
    named = set(re.findall(r"[\w.+:-]+", commands))
    missing = []
    for packages in re.findall(r"need\+=\(([^)]*)\)", ci):
        missing += [p for p in packages.split() if p not in named]
    for step in re.findall(r"localedef [^\n]*", ci) + ["dpkg --add-architecture i386"]:
        if step in ci and step not in commands:
            missing.append(step)
    if missing:
        sys.exit("README's set-up does not name what CI installs: " + ", ".join(missing))
    print("README's set-up names all that CI installs")


if __name__ == "__main__":
    main()
