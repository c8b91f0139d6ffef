#!/usr/bin/env python3
"""The Windows program in a console, driven as a person types at it.

Usage: wine_console_test.py WINE PROGRAM.exe [--cli]

Each dialogue starts the program under Wine in a terminal of its own (a tmux
pane, with a Japanese locale, so that the console reads code page 932), waits
for each prompt to stand on the screen, types the answer and, at the end,
compares the whole screen and the exit status. A wait that is not met in
time fails the dialogue with the screen as it stood.

With --cli the program is hmsconv-cli.exe, which writes and reads characters
whatever the console's code page: each dialogue, and those of its command
line, runs in a console set to code page 932 and in one set to 65001, and
each screen is the same.
"""
import os
import shlex
import shutil
import subprocess
import sys
import time
import unittest

LOCALE = "ja_JP.UTF-8"
WAIT = 15  # seconds for one prompt, Wine's start included

# What the screen shows, written here as a reader would; the echo of what
# is typed is the console's own.
MENU = ["モードを選んでください", "S→H:M:S　1", "H:M:S→S　2", "終了　0"]
COUNT = ["秒を入力して下さい", "(2147483647秒まで)"]
THE_END = ["エラーが発生したため終了します"]
CTRL_Z = "C-z"

# Each dialogue: what is typed, and the lines that it adds to the screen
# (its echo first). None types nothing: the lines are what the program
# shows at its start.
DIALOGUES = {
    "mode 1, mode 2, then 0": [
        (None, MENU),
        ("1", ["1", "", ""] + COUNT),
        ("3661", ["3661", "", "3661秒は、", "1: 1: 1", ""] + MENU),
        ("2", ["2", "", "", "H:M:Sの", "Hを入力"]),
        ("1", ["1", "", "Mを入力"]),
        ("2", ["2", "", "", "Sを入力"]),
        ("3", ["3", "", "1: 2: 3は", "3723秒", ""] + MENU),
        ("0", ["0", "[status 0]"]),
    ],
    "a word and a negative number": [
        (None, MENU),
        ("abc", ["abc", ""] + MENU),
        ("1", ["1", "", ""] + COUNT),
        ("-5", ["-5", "", "2147483647が最大値です", ""] + COUNT),
        ("59", ["59", "", "59秒は、", "0: 0:59", ""] + MENU),
        ("0", ["0", "[status 0]"]),
    ],
    "Ctrl+Z at the menu": [
        (None, MENU),
        ([CTRL_Z], ["^Z", ""] + MENU + THE_END + ["[status 1]"]),
    ],
    "Ctrl+Z at the count": [
        (None, MENU),
        ("1", ["1", "", ""] + COUNT),
        ([CTRL_Z], ["^Z", ""] + COUNT + THE_END + ["[status 1]"]),
    ],
    "12 then Ctrl+Z at the menu": [
        (None, MENU),
        (["12", CTRL_Z], ["12^Z", "", ""] + MENU + [""] + MENU + THE_END + ["[status 1]"]),
    ],
}


# hmsconv-cli.exe's own: the arguments, then the dialogue as above.
HELP_START = ["使用法: hmsconv-cli [--plain] [--to=FORM] [DURATION]...", "または: hmsconv-cli --filter [OPTION]..."]
CLI_DIALOGUES = {
    "3661 12/": ("3661 12/", [
        (None, ["hmsconv-cli: '12/' は時間の長さではありません。詳しくは 'hmsconv-cli --help' を実行してください。",
                "[status 2]"]),
    ]),
    "３６６１: and 3661": ("３６６１: 3661", [
        (None, ["hmsconv-cli: '３６６１:' は時間の長さではありません。詳しくは 'hmsconv-cli --help' を実行して"
                "ください。", "[status 2]"]),
    ]),
    "--plain": ("--plain 3661 1:02:03", [(None, ["1:01:01", "3723", "[status 0]"])]),
    "full-width digits and a Japanese unit": ("--plain ３６６１ 1時間30分", [(None, ["1:01:01", "5400", "[status 0]"])]),
    "a filter typed at the console": ("--filter --field 2 -d ,", [
        ("a,61", ["a,61", "a,0:01:01"]),
        ("時間,3661,秒", ["時間,3661,秒", "時間,1:01:01,秒"]),
        # The default --invalid=abort ends it there.
        ("ｘ,x", ["ｘ,x", "hmsconv-cli: 3 行目、フィールド 2: 'x' は時間の長さではありません。", "[status 2]"]),
    ]),
    "a filter ended by Ctrl+Z": ("--filter", [
        ("59", ["59", "0:00:59"]),
        ([CTRL_Z], ["^Z", "[status 0]"]),
    ]),
}
CODE_PAGES = (932, 65001)


class Prefix:
    """A Wine prefix and server of the suite's own. Where other programs ran
    under Wine through pipes before, the console is slow to take its first
    key, by seconds; in a prefix of its own it is not."""

    def __init__(self):
        self.path = os.environ.get("WINEPREFIX", os.path.expanduser("~/.wine")) + "-console"
        self.server = os.environ.get("WINESERVER", "wineserver")
        self.env = dict(os.environ, WINEPREFIX=self.path, WINEDEBUG="-all")
        quiet = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
        subprocess.run([self.server, "-k"], env=self.env, **quiet)
        os.makedirs(self.path, exist_ok=True)
        subprocess.run([self.server, "-p"], env=self.env, check=True, **quiet)
        subprocess.run([os.environ.get("WINE", "wine"), "wineboot", "--init"], check=True, timeout=600,
                       env=dict(self.env, WINEDLLOVERRIDES="mscoree,mshtml="), **quiet)

    def close(self):
        subprocess.run([self.server, "-k"], env=self.env, capture_output=True)


class Console:
    """One tmux server of our own, one pane a dialogue."""

    count = 0

    def __init__(self, wine, exe, prefix, args=None, code_page=None):
        # A server of its own for each dialogue: one being killed may not yet
        # have let go of its socket.
        Console.count += 1
        self.ready = False
        self.socket = f"hmsconv-console-{os.getpid()}-{Console.count}"
        # The pane's shell stops taking Ctrl+Z for the suspend key, so that it
        # reaches the program, and shows the status once the program ends. The
        # terminal echoes nothing itself: Wine's console echoes each key once it
        # reads, and a key that came before (the menu shown, the read not yet
        # begun, as on a loaded machine) was shown twice. Enter stays the CR it
        # is: a key typed before Wine's console takes the terminal over (no
        # prompt says when, for a filter) would else come as LF, Ctrl+J.
        run = f"{wine} {exe}"
        if code_page:
            # The console set to the code page as a user sets it, cmd.exe's chcp.
            windows_exe = "Z:" + os.path.abspath(exe).replace("/", "\\")
            run = f"{wine} cmd /c {shlex.quote(f'chcp {code_page} >nul & {windows_exe} {args}')}"
        command = f"stty susp undef -echo -icrnl; {run}; echo \"[status $?]\"; sleep {WAIT * 4}"
        env = [f"LANG={LOCALE}", "LC_ALL=", "LANGUAGE=", f"WINEPREFIX={prefix.path}", "WINEDEBUG=-all"]
        self.tmux("-f", "/dev/null", "new-session", "-d", "-s", "d", "-x", "100", "-y", "60",
                  "env", *env, "sh", "-c", command)
        self.tmux("set-option", "-t", "d", "history-limit", "1000")

    def tmux(self, *args):
        r = subprocess.run(["tmux", "-L", self.socket, *args], capture_output=True, text=True)
        if r.returncode != 0:
            raise RuntimeError(f"tmux {' '.join(args)}: {r.stderr.strip()}")
        return r.stdout

    def screen(self):
        lines = self.tmux("capture-pane", "-p", "-J", "-S", "-", "-t", "d").split("\n")
        lines = [line.rstrip() for line in lines]
        while lines and not lines[-1]:
            lines.pop()
        return lines

    def wait_until_wine_has_the_terminal(self):
        """Waits for Wine's console to take the pane's terminal over, which it
        puts out of canonical mode: a key typed before that (no prompt says
        when, for a filter) met the terminal's own line discipline, or the
        shell before its stty, and came as something else."""
        if self.ready:
            return
        tty = self.tmux("display-message", "-p", "-t", "d", "#{pane_tty}").strip()
        deadline = time.monotonic() + WAIT
        while " -icanon" not in subprocess.run(["stty", "-a", "-F", tty], capture_output=True, text=True).stdout:
            if time.monotonic() > deadline:
                raise AssertionError("Wine's console did not take the terminal over:\n" + "\n".join(self.screen()))
            time.sleep(0.05)
        self.ready = True

    def type(self, keys):
        self.wait_until_wine_has_the_terminal()
        for key in [keys] if isinstance(keys, str) else keys:
            if key == CTRL_Z:
                self.tmux("send-keys", "-t", "d", "C-z")
            else:
                self.tmux("send-keys", "-t", "d", "-l", "--", key)
        self.tmux("send-keys", "-t", "d", "Enter")

    def wait_for(self, expected):
        deadline = time.monotonic() + WAIT
        while True:
            lines = self.screen()
            if lines == expected:
                return
            if time.monotonic() > deadline:
                raise AssertionError("the screen did not come to\n" + "\n".join(expected) +
                                     "\n-- but stood at --\n" + "\n".join(lines))
            time.sleep(0.05)

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)


class WineConsole(unittest.TestCase):
    wine = exe = prefix = None
    cli = False

    @classmethod
    def setUpClass(cls):
        for tool in ("tmux", "locale"):
            if not shutil.which(tool):
                raise RuntimeError(f"this suite needs {tool}: apt-get install tmux locales")
        have = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
        if not {"ja_JP.utf8", "ja_JP.UTF-8"} & set(have):
            raise RuntimeError(f"this suite needs the {LOCALE} locale: localedef -i ja_JP -f UTF-8 {LOCALE}")
        cls.prefix = Prefix()

    @classmethod
    def tearDownClass(cls):
        cls.prefix.close()

    def talk(self, steps, args=None, code_page=None):
        console = Console(self.wine, self.exe, self.prefix, args, code_page)
        try:
            screen = []
            for keys, lines in steps:
                if keys is not None:
                    console.type(keys)
                screen += lines
                console.wait_for(screen)
        finally:
            console.close()

    def test_dialogues(self):
        for name, steps in DIALOGUES.items():
            for code_page in CODE_PAGES if self.cli else (None,):
                with self.subTest(name, code_page=code_page):
                    self.talk(steps, "", code_page)

    def test_command_lines(self):
        if not self.cli:
            self.skipTest("hmsconv.exe has no command line")
        for name, (args, steps) in CLI_DIALOGUES.items():
            for code_page in CODE_PAGES:
                with self.subTest(name, code_page=code_page):
                    self.talk(steps, args, code_page)

    def test_help(self):
        if not self.cli:
            self.skipTest("hmsconv.exe has no command line")
        for code_page in CODE_PAGES:
            with self.subTest(code_page=code_page):
                console = Console(self.wine, self.exe, self.prefix, "--help", code_page)
                try:
                    deadline = time.monotonic() + WAIT
                    while "[status 0]" not in console.screen() and time.monotonic() < deadline:
                        time.sleep(0.05)
                    screen = console.screen()
                    self.assertEqual(screen[:2], HELP_START, "\n".join(screen))
                    self.assertEqual(screen[-3:], [" 2  引数が誤っている場合、変換できない行があった場合、または",
                                                   "    標準出力に書き込めなかった場合。", "[status 0]"],
                                     "\n".join(screen))
                finally:
                    console.close()


if __name__ == "__main__":
    WineConsole.wine, WineConsole.exe = sys.argv[1], sys.argv[2]
    del sys.argv[1:3]
    if sys.argv[1:2] == ["--cli"]:
        WineConsole.cli = True
        del sys.argv[1]
    unittest.main()
