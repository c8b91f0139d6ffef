#!/usr/bin/env python3
"""hmsconv-cli.exe under Wine, as a script on Windows meets it.

Usage: cli_test.py WINE hmsconv-cli.exe VERSION

Each case runs the program once, with its arguments, environment and input,
and compares standard output, standard error and the exit status. Expected
texts are written here as a reader would, each LF of the program's own texts
made CR LF by crlf(); what the filter passes through keeps its own line ends.
"""
import os
import subprocess
import sys
import unittest

ENGLISH = {"LANG": "C.UTF-8"}
JAPANESE = {"LANG": "ja_JP.UTF-8"}
NOT_ONE = "is not a duration"
NOT_ONE_JA = "は時間の長さではありません。"


def crlf(text):
    return text.replace("\n", "\r\n")


def see(name="hmsconv-cli"):
    return f"; see {name} --help\n"


def see_ja(name="hmsconv-cli"):
    return f"詳しくは '{name} --help' を実行してください。\n"


class Cli(unittest.TestCase):
    wine = exe = version = None

    def run_cli(self, args, env=None, stdin=b""):
        environment = {k: v for k, v in os.environ.items() if k not in ("LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE")}
        environment.update(env or ENGLISH)
        r = subprocess.run([self.wine, self.exe, *args], input=stdin, capture_output=True, env=environment,
                           timeout=60)
        return r.stdout, r.stderr, r.returncode

    def check(self, args, out, err="", status=0, env=None, stdin=b""):
        """out and err as text, their lines the program's own (CR LF); out as
        bytes where they are the filter's, line ends as they came."""
        with self.subTest(args=args, env=env, stdin=stdin):
            got = self.run_cli(args, env, stdin)
            expected_out = out if isinstance(out, bytes) else crlf(out).encode()
            self.assertEqual(got, (expected_out, crlf(err).encode(), status))

    def test_conversions(self):
        self.check(["3661", "1:02:03"], "3661秒は、\n1: 1: 1\n1: 2: 3は\n3723秒\n")
        self.check(["--plain", "3661", "1:02:03", "2147483647"], "1:01:01\n3723\n596523:14:07\n")
        self.check(["--", "59"], "59秒は、\n0: 0:59\n")

    def test_wrong_arguments_are_named_as_typed(self):
        self.check(["3661", "12/"], "", f"hmsconv-cli: '12/' {NOT_ONE}{see()}", 2)
        # Full-width digits, as an IME gives them: read as digits, and named
        # as they were typed.
        self.check(["--plain", "３６６１"], "1:01:01\n")
        self.check(["３６６１:"], "", f"hmsconv-cli: '３６６１:' {NOT_ONE}{see()}", 2)
        self.check(["2147483648"], "", f"hmsconv-cli: '2147483648' holds a number larger than 2147483647{see()}", 2)
        self.check(["--frob"], "", f"hmsconv-cli: unknown option '--frob'{see()}", 2)
        self.check(["--field=2"], "", f"hmsconv-cli: '--field=2' is an option of --filter{see()}", 2)
        self.check(["3661", "12/"], "", f"hmsconv-cli: '12/' {NOT_ONE_JA}{see_ja()}", 2, JAPANESE)

    def test_help_and_version(self):
        for env, first, examples in (
                (ENGLISH, "Usage: hmsconv-cli [--plain] [--to=FORM] [DURATION]...\n"
                          "  or:  hmsconv-cli --filter [OPTION]...\n", "\r\nExamples:\r\n"),
                (JAPANESE, "使用法: hmsconv-cli [--plain] [--to=FORM] [DURATION]...\n"
                           "または: hmsconv-cli --filter [OPTION]...\n", "\r\n例:\r\n")):
            with self.subTest(env=env):
                out, err, status = self.run_cli(["--help"], env)
                self.assertTrue(out.startswith(crlf(first).encode()), out[:80])
                self.assertEqual((err, status), (b"", 0))
                self.assertTrue(out.endswith(b"\r\n"))
                self.assertEqual(out.count(b"\n"), out.count(b"\r\n"), "a line of its own ends in LF alone")
                self.check_windows_examples(out.decode(), examples)
        out, err, status = self.run_cli(["--version"])
        self.assertTrue(out.startswith(crlf(f"hmsconv {self.version}\nCopyright (C) 2026").encode()), out)
        self.assertTrue(out.endswith(b"law.\r\n"), out)
        self.assertEqual((err, status), (b"", 0))

    def check_windows_examples(self, help_text, heading):
        """The examples of the help run as written in cmd.exe and in
        PowerShell alike: each names this program, and none has what one of
        them reads otherwise (single quotes, which cmd.exe passes on; a < or
        a bare comma, which PowerShell takes for itself; bash's $'...' and
        $(...); a program that Windows lacks)."""
        self.assertIn(heading, help_text)
        examples = help_text.split(heading)[1].split("\r\n\r\n")[0].split("\r\n")
        self.assertGreater(len(examples), 3, examples)
        for line in examples:
            with self.subTest(example=line):
                command = line.split("   ")[0].strip()
                words = command.split()
                self.assertIn("hmsconv-cli", words)
                for bad in ("'", "$", "<", "\\t"):
                    self.assertNotIn(bad, command)
                for word in words:
                    if "," in word:
                        self.assertTrue(word.startswith('"') and word.endswith('"'), word)
                # A program before a pipe is one that both shells have.
                for part in command.split("|")[:-1]:
                    self.assertEqual(part.split()[0], "type", part)

    def test_language(self):
        japanese = f"hmsconv-cli: 'x' {NOT_ONE_JA}{see_ja()}"
        english = f"hmsconv-cli: 'x' {NOT_ONE}{see()}"
        for env, expected in (
            (JAPANESE, japanese),
            ({"LC_MESSAGES": "ja_JP.UTF-8"}, japanese),
            ({"LANG": "C.UTF-8", "LC_ALL": "ja_JP.UTF-8"}, japanese),
            ({"LANG": "C.UTF-8", "LANGUAGE": "zz:ja"}, japanese),
            ({"LANG": "ja_JP.UTF-8", "LANGUAGE": "en"}, english),
            ({"LANG": "C", "LANGUAGE": "ja"}, english),
            (ENGLISH, english),
        ):
            self.check(["x"], "", expected, 2, env)

    def test_filter_keeps_each_lines_end(self):
        table = b"name,host,secs\r\na,b,3661\nc,d,61\r\ne,f,59"
        self.check(["--filter", "--field", "3", "-d", ",", "--header"], b"name,host,secs\r\na,b,1:01:01\nc,d,0:01:01\r\ne,f,0:00:59",
                   stdin=table)
        self.check(["--plain"], b"1:01:01\r\n3723\n", stdin=b"3661\r\n1:02:03\n")
        # In a pipe, Ctrl+Z is a byte like any other.
        self.check(["--filter", "--field=2", "-d,"], b"\x1a,0:01:01\n\x1a\n", stdin=b"\x1a,61\n\x1a\n")
        self.check(["--filter", "--invalid=warn"], b"x\n0:00:05\n", f"hmsconv-cli: line 1: 'x' {NOT_ONE}\n", 0,
                   stdin=b"x\n5\n")
        self.check(["--filter"], b"0:00:05\n", f"hmsconv-cli: line 2: 'x' {NOT_ONE}\n", 2, stdin=b"5\nx\n")
        self.check(["--filter"], b"0:00:05\n", f"hmsconv-cli: 2 行目: 'x' {NOT_ONE_JA}\n", 2, JAPANESE, b"5\nx\n")


if __name__ == "__main__":
    Cli.wine, Cli.exe, Cli.version = sys.argv[1:4]
    del sys.argv[1:4]
    unittest.main()
