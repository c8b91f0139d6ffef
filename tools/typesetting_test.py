#!/usr/bin/env python3
"""The manual pages as man shows them at 80 columns, and the Japanese help.

Usage: typesetting_test.py SOURCE-DIR HMSCONV

Every line of both pages fits 80 columns (a wide character counting two).
The Japanese page, rendered by `man -L ja` under C.UTF-8 and under
ja_JP.UTF-8 (where man has groff load its Japanese rules), is the same both
ways, and it and the Japanese --help are typeset as Japanese is:

- no line begins with a particle or a closing mark (START below);
- no word is split: where a line ends in a kana or kanji and the next line,
  indented as deep or deeper (the same paragraph, or an item's next line),
  begins with one, the first ends in a particle (BREAKS_AFTER), as a line
  may break only after a particle, 、 or 。, or at a blank (a page's
  headings, indented less than its text, end no sentence);
- no blank after 、 or 。, quotes are 「」 alone, and a line that holds no
  conversion is named as --help names it (RETIRED).

Needs man and groff; says it skips, and ends with 77, where either is missing.
"""
import os
import shutil
import subprocess
import sys
import unicodedata

START = set("はがをにでともへやかねよ、。」）』〕！？ーぁぃぅぇぉっゃゅょァィゥェォッャュョ")
BREAKS_AFTER = ("は", "が", "を", "に", "で", "と", "も", "の", "へ", "や", "か", "ね", "よ", "て",
                "から", "まで", "より", "ずつ", "だけ", "など")
RETIRED = ("“", "”", "変換が誤っている", "誤ったフィールド", "、 ", "。 ")


def columns(line):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)


def is_letter(c):
    return "\u3041" <= c <= "\u3096" or "\u30a1" <= c <= "\u30fa" or "\u4e00" <= c <= "\u9fff" or c == "々"


def render(page, language, locale):
    env = dict(os.environ, MANWIDTH="80", LC_ALL=locale, MAN_KEEP_FORMATTING="")
    env.pop("MANOPT", None)
    r = subprocess.run(["man", "--warnings", "-L", language, "-l", page], capture_output=True, env=env, timeout=60)
    if r.returncode != 0 or r.stderr:
        WARNINGS.append(f"man -L {language} -l {page} under {locale}: {r.stderr.decode().strip()}")
    return r.stdout.decode("utf-8", "backslashreplace").split("\n")


# What man said while it rendered a page, each a fault.
WARNINGS = []


def indent(line):
    return len(line) - len(line.lstrip())


def faults(name, lines, japanese, text_indent=0):
    found = []
    for n, line in enumerate(lines):
        where = f"{name}:{n + 1}: {line.strip()}"
        if columns(line) > 80:
            found.append(f"{where}: {columns(line)} columns")
        if not japanese:
            continue
        text = line.strip()
        if text and text[0] in START:
            found.append(f"{where}: begins with {text[0]}")
        following = lines[n + 1] if n + 1 < len(lines) else ""
        continued = indent(line) >= text_indent and indent(following) >= indent(line)
        following = following.strip()
        if (continued and text and following and is_letter(text[-1]) and is_letter(following[0]) and
                not text.endswith(BREAKS_AFTER)):
            found.append(f"{where}: breaks a word before {following[:4]}")
        for retired in RETIRED:
            if retired in line:
                found.append(f"{where}: holds {retired!r}")
    return found


def main():
    source, hmsconv = sys.argv[1:3]
    missing = [tool for tool in ("man", "groff") if not shutil.which(tool)]
    if missing:
        print(f"skipped: this test needs {' and '.join(missing)} (apt-get install man-db groff-base)")
        sys.exit(77)
    found = faults("hmsconv.1", render(os.path.join(source, "doc/hmsconv.1"), "en", "C.UTF-8"), False)
    japanese = os.path.join(source, "doc/ja/hmsconv.1")
    plain = render(japanese, "ja", "C.UTF-8")
    with_rules = render(japanese, "ja", "ja_JP.UTF-8")
    if plain != with_rules:
        found.append("ja/hmsconv.1 breaks its lines elsewhere where groff's Japanese rules are loaded: " +
                     " | ".join(a for a, b in zip(plain, with_rules) if a != b)[:400])
    found += faults("ja/hmsconv.1", plain, True, text_indent=7) + WARNINGS
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_")}
    env.update(LANG="ja_JP.UTF-8", LANGUAGE="ja")
    help_text = subprocess.run([hmsconv, "--help"], capture_output=True, env=env, check=True).stdout.decode()
    if not help_text.startswith("使用法"):
        found.append("--help is not in Japanese under ja_JP.UTF-8")
    found += faults("hmsconv --help", help_text.split("\n"), True)
    for f in found:
        print(f)
    print(f"{len(plain)} lines of the Japanese page, {help_text.count(chr(10))} of the help: {len(found)} faults")
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
