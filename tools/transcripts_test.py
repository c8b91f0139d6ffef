#!/usr/bin/env python3
"""Every example of the documents that shows what it prints, run as written.

Usage: transcripts_test.py BIN-DIR DOCUMENT...

An example is a block after a line `<!-- transcript -->` (README.md) or
`.\\" transcript` (a manual page, its lines read as no-fill roff): each line
`$ COMMAND` a command for bash, a line after one that ends in `|` or `\\` its
continuation, and the lines up to the next command what it prints. Each
command runs with BIN-DIR first in PATH, under C.UTF-8 but where it sets its
own locale, its standard output and standard error on one pipe, so that
they come in the order a terminal shows them; tabs are shown as a terminal
shows them, every eighth column. ps is a stand-in that writes a fixed table
for the columns the examples ask, so that what hmsconv makes of it is the
same on every machine.
"""
import os
import pathlib
import re
import subprocess
import sys
import tempfile

import marked

PS = r"""#!/bin/sh
case "$*" in
"-eo pid,etime,comm")
    printf '    PID     ELAPSED COMMAND\n      1  2-03:04:05 init\n    812    03:01:28 sshd\n   4711       01:15 bash\n' ;;
"-eo pid,etimes,comm")
    printf '    PID ELAPSED COMMAND\n      1    9909 init\n      2    9909 kthreadd\n' ;;
*)
    echo "ps (the test's): no table for $*" >&2
    exit 1 ;;
esac
"""

# The roff escapes the pages' examples use, and what they stand for.
ROFF = {r"\-": "-", r"\e": "\\", r"\(aq": "'", r"\&": ""}


def unescape(line, where):
    def one(m):
        if m.group(0) not in ROFF:
            sys.exit(f"{where}: the example holds {m.group(0)}, which this test does not read")
        return ROFF[m.group(0)]
    return re.sub(r"\\\(..|\\.", one, line)


def page_blocks(path):
    lines = pathlib.Path(path).read_text(encoding="utf-8").splitlines()
    for i, line in enumerate(lines):
        if line != '.\\" transcript':
            continue
        if lines[i + 1:i + 3] != [".RS", ".nf"]:
            sys.exit(f"{path}:{i + 1}: a transcript mark is followed by no .RS and .nf")
        end = lines.index(".fi", i)
        yield f"{path}:{i + 1}", [unescape(l, f"{path}:{i + 1}") for l in lines[i + 3:end]]


def readme_blocks(path):
    for n, block in enumerate(marked.blocks(path, "transcript"), 1):
        yield f"{path}, transcript {n}", block.split("\n")


def commands(where, block):
    """(command, what it prints) of each command of the block."""
    if not block or not block[0].startswith("$ "):
        sys.exit(f"{where}: a transcript begins with no '$ ' line")
    found = []
    for line in block:
        if line.startswith("$ "):
            found.append([line[2:], []])
        elif found[-1][0].endswith(("|", "\\")) and not found[-1][1]:
            found[-1][0] += "\n" + line
        else:
            found[-1][1].append(line)
    return found


def main():
    bin_dir = os.path.abspath(sys.argv[1])
    failures = 0
    with tempfile.TemporaryDirectory() as stand_ins:
        ps = pathlib.Path(stand_ins, "ps")
        ps.write_text(PS)
        ps.chmod(0o755)
        env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE")}
        env.update(PATH=f"{stand_ins}:{bin_dir}:{os.environ['PATH']}", LANG="C.UTF-8")
        for document in sys.argv[2:]:
            blocks = readme_blocks(document) if document.endswith(".md") else page_blocks(document)
            count = 0
            for where, block in blocks:
                for command, shown in commands(where, block):
                    count += 1
                    r = subprocess.run(["bash", "-c", command], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                       env=env, timeout=60)
                    printed = r.stdout.decode("utf-8", "backslashreplace").expandtabs(8).split("\n")
                    if printed[-1] == "":
                        printed.pop()
                    if printed != shown:
                        failures += 1
                        print(f"{where}: $ {command}\n  shown:\n    " + "\n    ".join(shown) +
                              "\n  printed:\n    " + "\n    ".join(printed))
            if count == 0:
                failures += 1
                print(f"{document}: no transcript found")
            print(f"{document}: {count} commands")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
