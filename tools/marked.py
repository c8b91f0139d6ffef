"""What a test reads of README.md or HACKING.md, found by a mark, a line
`<!-- NAME -->` that a reader of the rendered page never sees: a heading or
a sentence can then be reworded without breaking the test."""
import pathlib
import sys


def _after_mark(document, name):
    """The lines of document (a path) after its one mark NAME."""
    lines = pathlib.Path(document).read_text(encoding="utf-8").splitlines()
    mark = f"<!-- {name} -->"
    if lines.count(mark) != 1:
        sys.exit(f"{document} has {lines.count(mark)} lines {mark}, not one")
    return lines[lines.index(mark) + 1:]


def _code(lines, document, name):
    """The code block that lines begin with, past blank lines, each line
    without its indent."""
    lines = list(lines)
    while lines and not lines[0].strip():
        lines.pop(0)
    code = []
    for line in lines:
        if not line.startswith("    "):
            break
        code.append(line[4:])
    if not code:
        sys.exit(f"{document}: no code block follows <!-- {name} -->")
    return "\n".join(code)


def block(document, name):
    """The code block after the mark, each line without its indent."""
    return _code(_after_mark(document, name), document, name)


def blocks(document, name):
    """The code block after each of the marks NAME, as block gives it."""
    lines = pathlib.Path(document).read_text(encoding="utf-8").splitlines()
    mark = f"<!-- {name} -->"
    return [_code(lines[i + 1:], document, name) for i, line in enumerate(lines) if line == mark]


def section(document, name):
    """The text after the mark, up to the next heading of its level or above."""
    text = []
    for line in _after_mark(document, name):
        if line.startswith("## ") or line.startswith("# "):
            break
        text.append(line)
    return "\n".join(text)

