#!/usr/bin/env python3
"""Writes a translation catalogue (po/LANG.po) as a C++ table, for a program
that carries its catalogue inside it.

Usage: catalogue_table.py LANG.po OUT.inc

OUT.inc holds one {"english", "translation"} row for each translated message,
in the catalogue's order. The strings are written as the catalogue writes them, C escapes and all; the
header entry, fuzzy entries and untranslated ones are left out, as msgfmt
leaves them out.
"""
import os
import sys


def entries(lines):
    """(msgid, msgstr, fuzzy) for each entry, the strings as written, quotes off."""
    entry, field, fuzzy = {}, None, False
    for line in lines + [""]:
        line = line.strip()
        if line.startswith('"') and field:
            entry[field] += line[1:-1]
            continue
        if not line or line.startswith("#"):
            if "msgid" in entry and "msgstr" in entry:
                yield entry["msgid"], entry["msgstr"], fuzzy
                entry, fuzzy = {}, False
            field = None
            fuzzy = fuzzy or (line.startswith("#,") and "fuzzy" in line)
            continue
        key, _, value = line.partition(" ")
        if key not in ("msgid", "msgstr"):
            sys.exit(f"catalogue_table: {key} is not taken here")
        field, entry[key] = key, value.strip()[1:-1]


def main():
    source, out = sys.argv[1:3]
    with open(source, encoding="utf-8") as f:
        rows = [(english, translated) for english, translated, fuzzy in entries(f.read().split("\n"))
                if english and translated and not fuzzy]
    text = f"// Made from {source.split('/')[-1]} by catalogue_table.py.\n"
    text += "".join(f'{{"{english}", "{translated}"}},\n' for english, translated in rows)
    os.makedirs(os.path.dirname(out) or ".", exist_ok=True)
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
