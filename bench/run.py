#!/usr/bin/env python3
"""Times hmsconv in batch use beside what a user would otherwise use, on one input.

Usage: bench/run.py [--conversions N] [--rounds R] [--program build/bin/hmsconv-cp932]
                    [--filter-program build/bin/hmsconv] [--i686-program build/i686/bin/hmsconv-cp932]
                    [--filter-only | --check]

Contenders, each given the same input and checked to write the same output:
the floor (cat of hmsconv's own output, to /dev/null and through a pipe),
hmsconv (to /dev/null and through a pipe), bench/stdio_ref.c (scanf and
printf), and the same work in mawk and gawk where they are installed. Runs
alternate between contenders, round after round, and the table gives each
one's median. It also gives peak resident memory, instructions per
conversion under callgrind (which, unlike time, repeat exactly), and start-up
beside /bin/true. Prints a Markdown table.

Then the filter on N lines of each kind, made from bench/gen.py --table:
field 3 of tab-separated fields, of blank-separated ones, and whole lines
(the third field alone); beside numfmt doing its own conversion of the same
field (--to=si) and mawk formatting it as H:MM:SS, which must write the same
bytes as hmsconv; medians of alternating rounds, and instructions per line.

The menu's program built for 32-bit x86 (the i686 subbuild, g++ -m32: the
words of hmsconv.exe) has its instructions per conversion counted too, and
held to at most a share of the 64-bit program's that bench/figures.json says.

--check counts only the instructions and holds them to bench/figures.json,
whose table HACKING.md must show as this makes it.
"""
import argparse
import json
import os
import pathlib
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
FIGURES = os.path.join(HERE, "figures.json")


def texts_for_awk():
    """The program's texts as awk string constants, in code page 932 with CR LF."""
    texts = {
        "MENU": "モードを選んでください\nS→H:M:S　1\nH:M:S→S　2\n終了　0\n",
        "COUNT": "秒を入力して下さい\n(2147483647秒まで)\n",
        "HOURS": "H:M:Sの\nHを入力\n",
        "MINUTES": "Mを入力\n",
        "SECONDS": "\nSを入力\n",
        "ARE": "秒は、",
        "IS": "は",
        "UNIT": "秒",
    }
    lines = []
    for name, text in texts.items():
        raw = text.replace("\n", "\r\n").encode("cp932")
        lines.append(f'    {name} = "' + "".join(f"\\{b:03o}" for b in raw) + '"')
    return "\n".join(lines)


AWK = """BEGIN {
%s
    printf "%%s", MENU
    state = "menu"
}
{
    for (i = 1; i <= NF; i++) {
        n = $i + 0
        if (state == "menu") {
            if (n == 0) exit 0
            printf "\\r\\n\\r\\n"
            if (n == 1) { printf "%%s", COUNT; state = "count" }
            else if (n == 2) { printf "%%s", HOURS; state = "hours" }
            else printf "%%s", MENU
        } else if (state == "count") {
            printf "\\r\\n%%d%%s\\r\\n%%d:%%2d:%%2d\\r\\n\\r\\n%%s", n, ARE, int(n / 3600), int(n %% 3600 / 60), n %% 60, MENU
            state = "menu"
        } else if (state == "hours") {
            h = n; printf "\\r\\n%%s", MINUTES; state = "minutes"
        } else if (state == "minutes") {
            m = n; printf "\\r\\n%%s", SECONDS; state = "seconds"
        } else {
            printf "\\r\\n%%d:%%2d:%%2d%%s\\r\\n%%d%%s\\r\\n\\r\\n%%s", h, m, n, IS, h * 3600 + m * 60 + n, UNIT, MENU
            state = "menu"
        }
    }
}
"""


def peak_kib(argv, stdin_path):
    """Peak resident memory of argv, read from /proc while it runs (KiB)."""
    with open(stdin_path, "rb") as f:
        p = subprocess.Popen(argv, stdin=f, stdout=subprocess.DEVNULL)
        peak = 0
        while p.poll() is None:
            try:
                with open(f"/proc/{p.pid}/status") as s:
                    for line in s:
                        if line.startswith("VmHWM:"):
                            peak = int(line.split()[1])
            except (FileNotFoundError, ProcessLookupError, ValueError):
                pass
            time.sleep(0.0005)
        return peak


def output(command, stdin_path, stdout=subprocess.PIPE):
    """What command writes on the input at stdin_path, where stdout is a pipe."""
    with open(stdin_path, "rb") as f:
        return subprocess.run(command, stdin=f, stdout=stdout, shell=isinstance(command, str), check=True).stdout


def timed(command, stdin_path):
    start = time.perf_counter()
    output(command, stdin_path, subprocess.DEVNULL)
    return time.perf_counter() - start


def medians(contenders, rounds):
    """Each contender's median wall time, given as (command, input path):
    rounds of every contender in turn, so that a slow spell of a shared
    machine falls on all of them."""
    times = {key: [] for key in contenders}
    for _ in range(rounds):
        for key, (command, stdin_path) in contenders.items():
            times[key].append(timed(command, stdin_path))
    return {key: statistics.median(t) for key, t in times.items()}


def generate(path, *args):
    """bench/gen.py's input, with args, written to path."""
    with open(path, "wb") as f:
        subprocess.run([sys.executable, os.path.join(HERE, "gen.py"), *args], stdout=f, check=True)


def spawn_time(argv, stdin_path):
    """Wall time of one start and end of argv, spawned directly."""
    fd = os.open(stdin_path, os.O_RDONLY)
    null = os.open(os.devnull, os.O_WRONLY)
    try:
        start = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=[
            (os.POSIX_SPAWN_DUP2, fd, 0), (os.POSIX_SPAWN_DUP2, null, 1)])
        os.waitpid(pid, 0)
        return time.perf_counter() - start
    finally:
        os.close(fd)
        os.close(null)


def instructions(argv, stdin_path, breakdown=None):
    """Instructions of one run under callgrind; with breakdown, a list that
    gets (count, function) of the functions that ran the most of them."""
    if not shutil.which("valgrind"):
        sys.exit("the instruction counts need valgrind: apt-get install valgrind")
    out = tempfile.mktemp(prefix="callgrind.")
    with open(stdin_path, "rb") as f:
        r = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", *argv],
                           stdin=f, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if breakdown is not None:
        annotated = subprocess.run(["callgrind_annotate", "--threshold=99", out],
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
        for line in annotated.splitlines():
            m = re.match(r"\s*([\d,]+) \(\s*[\d.]+%\)\s+\S*?:(.*?) \[", line)
            if m and "PROGRAM TOTALS" not in line:
                breakdown.append((int(m.group(1).replace(",", "")), m.group(2)))
    os.unlink(out)
    for line in r.stderr.splitlines():
        if "Collected :" in line:
            return int(line.split(":")[1].replace(",", ""))
    raise RuntimeError("callgrind gave no count:\n" + r.stderr)


def figures_table(figures):
    """The figures of bench/figures.json as the table that HACKING.md shows."""
    return "".join(["| instructions (callgrind) | figure | the check fails above |\n", "|---|---|---|\n"] + [
        f"| {group}, {name} | {figure:,} | {figure * (1 + figures['tolerance']):,.0f} |\n"
        for group, held in figures["instructions"].items() for name, figure in held.items()])


def check_instructions(measured):
    """Fails when HACKING.md does not show bench/figures.json's table, or when
    any count rises more than the tolerance above its figure there: a
    compiler or a change that stops the inlining shows here."""
    with open(FIGURES, encoding="utf-8") as f:
        figures = json.load(f)
    table = figures_table(figures)
    with open(os.path.join(ROOT, "HACKING.md"), encoding="utf-8") as f:
        if table not in f.read():
            sys.exit("HACKING.md does not show the figures of bench/figures.json; its Performance wants:\n" + table)
    over = []
    for group, got in measured.items():
        for name, count in got.items():
            figure = figures["instructions"][group][name]
            print(f"instructions {group}, {name}: {count:,.0f}, its figure {figure:,} ({count / figure - 1:+.1%})")
            if count > figure * (1 + figures["tolerance"]):
                over.append(f"{group}, {name}")
    if over:
        sys.exit(f"more than {figures['tolerance'] * 100:.0f} % above bench/figures.json: {'; '.join(over)}")


def check_command_line(lines, menu_cost):
    """Fails when the command line's instructions per conversion grow with
    the count of arguments, more than the tolerance from the fewest to the
    most measured. The menu's figure is printed beside them: since the menu
    takes a batch's common lines by their shape, it is the cheaper one."""
    with open(FIGURES, encoding="utf-8") as f:
        tolerance = json.load(f)["tolerance"]
    for n, per_conversion in lines.items():
        print(f"command line, {n:,} arguments: {per_conversion:,.0f} instructions per conversion, "
              f"the menu {menu_cost:,.0f}")
    fewest, most = lines[min(lines)], lines[max(lines)]
    if most > fewest * (1 + tolerance):
        sys.exit("the command line takes more per conversion the more arguments it is given")


def command_line_instructions(program, work, counts=(5000, 50000)):
    """Instructions per conversion of the command line, on each count of
    arguments of gen.py's mix, and of the menu on the first count's
    conversions, in one program."""
    rng = random.Random(1)
    args, menu = [], []
    for i in range(max(counts)):
        if i % 2 == 0:
            count = rng.randint(0, 2147483647)
            args.append(str(count))
            menu.append(f"1\n{count}\n")
        else:
            h, m, s = rng.randint(0, 9999), rng.randint(0, 59), rng.randint(0, 59)
            args.append(f"{h}:{m}:{s}")
            menu.append(f"2\n{h}\n{m}\n{s}\n")
    quit_path, menu_path = os.path.join(work, "quit-menu"), os.path.join(work, "menu-input")
    pathlib.Path(quit_path).write_text("0\n")
    pathlib.Path(menu_path).write_text("".join(menu[:counts[0]]) + "0\n")
    nothing = instructions([program, "0"], quit_path)
    lines = {n: (instructions([program, *args[:n]], quit_path) - nothing) / n for n in counts}
    menu_cost = (instructions([program], menu_path) - instructions([program], quit_path)) / counts[0]
    return lines, menu_cost


def units_of(seconds):
    """seconds as hours, minutes and seconds in units, the zero ones left out."""
    parts = [(seconds // 3600, "h"), (seconds // 60 % 60, "min"), (seconds % 60, "s")]
    return " ".join(f"{n}{unit}" for n, unit in parts if n) or "0s"


def dhms_of(seconds):
    """seconds as D-HH:MM:SS."""
    return "%d-%02d:%02d:%02d" % (seconds // 86400, seconds // 3600 % 24, seconds // 60 % 60, seconds % 60)


def iso_of(seconds):
    """seconds in ISO 8601, the zero parts left out (PT0S for none)."""
    days, time = seconds // 86400, [(seconds // 3600 % 24, "H"), (seconds // 60 % 60, "M"), (seconds % 60, "S")]
    time_part = "".join(f"{n}{letter}" for n, letter in time if n)
    return "P" + (f"{days}D" if days else "") + (f"T{time_part}" if time_part else "" if days else "T0S")


# The filter's kinds of line, each made from gen.py's table: its
# options, how its table is made from gen.py's, and numfmt's and mawk's
# commands for the same conversion (mawk's writes the same bytes).
MAWK_HMS = 'sprintf("%d:%02d:%02d", int(s / 3600), int(s % 3600 / 60), s % 60)'
FILTER_KINDS = {
    "tab-separated fields": {
        "options": ["--field=3", "--delimiter=\t"],
        "table": lambda text: text,
        "numfmt": ["numfmt", "--field=3", "-d\t", "--to=si"],
        "mawk": ["mawk", 'BEGIN { FS = OFS = "\t" } { s = $3; $3 = %s; print }' % MAWK_HMS],
    },
    # The same lines and, last, the total of the durations (--sum), which
    # costs each line an addition; mawk adds them up as it goes.
    "tab-separated fields and their total": {
        "options": ["--field=3", "--delimiter=\t", "--sum"],
        "table": lambda text: text,
        "mawk": ["mawk", 'BEGIN { FS = OFS = "\t" } { s = $3; t += s; $3 = %s; print } END { s = t; print %s }'
                 % (MAWK_HMS, MAWK_HMS)],
    },
    # The count and the duration both, as --field takes a list.
    "a list of two tab-separated fields": {
        "options": ["--field=2,3", "--delimiter=\t"],
        "table": lambda text: text,
        "numfmt": ["numfmt", "--field=2,3", "-d\t", "--to=si"],
        "mawk": ["mawk", 'BEGIN { FS = OFS = "\t" } { s = $2; $2 = %s; s = $3; $3 = %s; print }' % (MAWK_HMS, MAWK_HMS)],
    },
    "blank-separated fields": {
        "options": ["--field=3"],
        "table": lambda text: text.replace("\t", " "),
        "numfmt": ["numfmt", "--field=3", "--to=si"],
        "mawk": ["mawk", "{ s = $3; $3 = %s; print }" % MAWK_HMS],
    },
    "whole lines": {
        "options": [],
        "table": lambda text: "".join(line.split("\t")[2] + "\n" for line in text.splitlines()),
        "numfmt": ["numfmt", "--to=si"],
        "mawk": ["mawk", "{ s = $0; print %s }" % MAWK_HMS],
    },
    # The same durations as a track's or a clip's length, M:S with
    # milliseconds, which the careful way reads after the fast one fails;
    # numfmt and mawk have no such form.
    "minutes and seconds with a fraction": {
        "options": ["--field=3", "--delimiter=\t"],
        "table": lambda text: "".join(
            "%s\t%s\t%d:%02d.%03d\n" % (host, count, int(s) // 60, int(s) % 60, int(count) % 1000)
            for host, count, s in (line.split("\t") for line in text.splitlines())),
    },
    # The same durations as ps writes an elapsed time with its days,
    # D-HH:MM:SS (the days 0 too, so that every line is of that form).
    "days, hours, minutes and seconds": {
        "options": ["--field=3", "--delimiter=\t"],
        "table": lambda text: "".join(
            "%s\t%s\t%s\n" % (host, count, dhms_of(int(s)))
            for host, count, s in (line.split("\t") for line in text.splitlines())),
    },
    # The same durations in ISO 8601, the zero parts left out (P1DT2H3S).
    "ISO 8601": {
        "options": ["--field=3", "--delimiter=\t"],
        "table": lambda text: "".join(
            "%s\t%s\t%s\n" % (host, count, iso_of(int(s)))
            for host, count, s in (line.split("\t") for line in text.splitlines())),
    },
    # The same durations in units, as systemd and Go write them (1h 2min
    # 3s, the zero parts left out), a whole line each: the careful way.
    "units, whole lines": {
        "options": [],
        "table": lambda text: "".join(
            units_of(int(line.split("\t")[2])) + "\n" for line in text.splitlines()),
    },
}


def filter_tables(n, work):
    """Each kind's table of n lines, as a path."""
    generate(os.path.join(work, "table"), "--table", str(n))
    text = pathlib.Path(work, "table").read_text()
    paths = {}
    for kind, k in FILTER_KINDS.items():
        paths[kind] = os.path.join(work, f"table-{n}-{kind.split()[0]}")
        pathlib.Path(paths[kind]).write_text(k["table"](text))
    return paths


def filter_instructions(program, work, n=100_000):
    """Instructions per line of the filter, for each kind of line."""
    return {kind: instructions([program, "--filter", *FILTER_KINDS[kind]["options"]], path) / n
            for kind, path in filter_tables(n, work).items()}


def filter_benchmark(program, n, rounds, work):
    """The table of the filter beside numfmt and mawk, on the same n lines of
    each kind; gives the instructions per line of each kind."""
    tables = filter_tables(n, work)
    tools = [tool for tool in ("numfmt", "mawk") if shutil.which(tool)]
    for tool in {"numfmt", "mawk"} - set(tools):
        print(f"({tool} is not installed: left out)", file=sys.stderr)
    contenders = {}
    for kind, k in FILTER_KINDS.items():
        contenders[(kind, "hmsconv")] = ([program, "--filter", *k["options"]], tables[kind])
        contenders.update({(kind, tool): (k[tool], tables[kind]) for tool in tools if tool in k})
        if (kind, "mawk") in contenders and output(k["mawk"], tables[kind]) != output(
                *contenders[(kind, "hmsconv")]):
            sys.exit(f"mawk wrote other bytes than hmsconv --filter on {kind}")
    median = medians(contenders, rounds)
    print(f"\n{n:,} lines of a host's name, a count and a duration (the third field converted, or the "
          f"duration alone on its line); medians of {rounds} alternating rounds\n")
    print("| lines | hmsconv --filter | numfmt (--to=si) | mawk (H:MM:SS) |")
    print("|---|---|---|---|")
    for kind in FILTER_KINDS:
        ours = median[(kind, "hmsconv")]
        others = [f"{median[(kind, tool)] * 1000:.1f} ms ({median[(kind, tool)] / ours:.1f}×)"
                  if (kind, tool) in median else "—" for tool in ("numfmt", "mawk")]
        print(f"| {kind} | {ours * 1000:.1f} ms | {' | '.join(others)} |")
    print()
    return filter_instructions(program, work)


I686_MENU = "the menu, built for 32-bit x86"


def check_i686(menu, i686_menu):
    """Fails when the 32-bit menu takes more than its share of the 64-bit
    menu's instructions (bench/figures.json): a 64-bit word where the
    machine's would do costs it a pair of registers."""
    with open(FIGURES, encoding="utf-8") as f:
        most = json.load(f)["32-bit menu, at most times the 64-bit one"]
    print(f"the 32-bit menu: {i686_menu / menu:.2f} times the 64-bit one's instructions, at most {most}")
    if i686_menu > menu * most:
        sys.exit(f"the 32-bit menu takes more than {most} times the 64-bit one's instructions")


def held(menu, command_line, filter_lines, i686_menu=None):
    """The counts that bench/figures.json holds, as it groups them: of the
    command line the worst of its counts of arguments."""
    conversion = {"the menu": menu, "the command line": max(command_line.values())}
    if i686_menu is not None:
        conversion[I686_MENU] = i686_menu
    return {"per conversion": conversion, "per line of the filter": filter_lines}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--conversions", type=int, default=1_000_000)
    ap.add_argument("--rounds", type=int, default=7)
    ap.add_argument("--program", default=os.path.join(ROOT, "build", "bin", "hmsconv-cp932"))
    ap.add_argument("--filter-program", default=os.path.join(ROOT, "build", "bin", "hmsconv"))
    ap.add_argument("--i686-program", help="the menu's program built for 32-bit x86; by default "
                    "build/i686/bin/hmsconv-cp932 where it is built, but with --check only where given")
    ap.add_argument("--filter-only", action="store_true", help="only the filter's benchmark")
    ap.add_argument("--check", action="store_true",
                    help="only count the instructions per conversion and per line of the filter and "
                         "hold them to bench/figures.json, and the command line's per conversion to "
                         "no more with more arguments")
    args = ap.parse_args()
    program = os.path.abspath(args.program)
    linux_program = os.path.abspath(args.filter_program)
    i686_program = args.i686_program
    if i686_program is None and not args.check:
        built = os.path.join(ROOT, "build", "i686", "bin", "hmsconv-cp932")
        i686_program = built if os.access(built, os.X_OK) else None
    if i686_program:
        i686_program = os.path.abspath(i686_program)
        if not os.access(i686_program, os.X_OK):
            sys.exit(f"{i686_program}: not built; build the i686 target first")
    if not os.access(program, os.X_OK):
        sys.exit(f"{program}: not built; run the README's build command first")

    work = tempfile.mkdtemp(prefix="hmsconv-bench.")
    try:
        n = args.conversions
        if args.filter_only:
            filter_lines = filter_benchmark(linux_program, n, args.rounds, work)
            check_instructions({"per line of the filter": filter_lines})
            return
        path = lambda name: os.path.join(work, name)
        small_n = min(n, 100_000)
        generate(path("small"), str(small_n))
        per_conversion = lambda argv: instructions(argv, path("small")) / small_n
        i686_ir = per_conversion([i686_program]) if i686_program else None
        if args.check:
            line_ir, menu_ir = command_line_instructions(linux_program, work)
            check_command_line(line_ir, menu_ir)
            ours_ir = per_conversion([program])
            check_instructions(held(ours_ir, line_ir, filter_instructions(linux_program, work), i686_ir))
            if i686_ir is not None:
                check_i686(ours_ir, i686_ir)
            return
        generate(path("in"), str(n))
        pathlib.Path(path("quit")).write_text("0\n")
        expected = output([program], path("in"))
        pathlib.Path(path("out")).write_bytes(expected)
        cc = shutil.which("cc") or shutil.which("gcc")
        subprocess.run([cc, "-O2", "-std=c11", "-fexec-charset=CP932", os.path.join(HERE, "stdio_ref.c"),
                        "-o", path("stdio_ref")], check=True)
        pathlib.Path(path("prog.awk")).write_text(AWK % texts_for_awk())

        awk_env = "LC_ALL=C "
        contenders = {
            "cat > /dev/null (floor)": f"cat {path('out')} > /dev/null",
            "cat, piped to cat (floor)": f"cat {path('out')} | cat > /dev/null",
            "hmsconv > /dev/null": f"{program} > /dev/null",
            "hmsconv, piped to cat": f"{program} | cat > /dev/null",
            "stdio version": f"{path('stdio_ref')} > /dev/null",
        }
        for awk in ("mawk", "gawk"):
            if shutil.which(awk):
                contenders[awk] = f"{awk_env}{awk} -f {path('prog.awk')} > /dev/null"
            else:
                print(f"({awk} is not installed: left out)", file=sys.stderr)

        # The same bytes from every contender, or the comparison means nothing.
        for name, command in contenders.items():
            if name.startswith("hmsconv") or "floor" in name:
                continue
            got = output(command.replace(" > /dev/null", ""), path("in"))
            if got != expected:
                sys.exit(f"{name} wrote other bytes than hmsconv ({len(got)} against {len(expected)})")

        median = medians({name: (command, path("in")) for name, command in contenders.items()}, args.rounds)
        floor = median["cat > /dev/null (floor)"]
        ours = median["hmsconv > /dev/null"]
        size_in, size_out = os.path.getsize(path("in")), len(expected)
        print(f"{n:,} conversions, {size_in / 1e6:.1f} MB in, {size_out / 1e6:.1f} MB out; "
              f"medians of {args.rounds} alternating rounds\n")
        print("| contender | wall time | × cat to /dev/null | × hmsconv |")
        print("|---|---|---|---|")
        for name, t in median.items():
            print(f"| {name} | {t * 1000:.1f} ms | {t / floor:.2f} | {t / ours:.2f} |")

        starts = {"/bin/true": [], program: [], linux_program: []}
        for _ in range(300):
            for argv0 in starts:
                starts[argv0].append(spawn_time([argv0], path("quit")))
        true_start, our_start, linux_start = (statistics.median(t) for t in starts.values())

        breakdown = []
        ours_ir = instructions([program], path("small"), breakdown) / small_n
        line_ir, menu_ir = command_line_instructions(linux_program, work)
        stdio_ir = instructions([path("stdio_ref")], path("small")) / small_n

        print()
        print("| figure | hmsconv | beside |")
        print("|---|---|---|")
        print(f"| instructions per conversion (callgrind, {small_n:,} conversions) | {ours_ir:,.0f} | "
              f"stdio version {stdio_ir:,.0f} |")
        if i686_ir is not None:
            print(f"| instructions per conversion, built for 32-bit x86 (g++ -m32) | {i686_ir:,.0f} | "
                  f"{i686_ir / ours_ir:.2f}× the 64-bit program |")
        print(f"| instructions per conversion, hmsconv's command line "
              f"({' and '.join(f'{n:,}' for n in line_ir)} arguments) | "
              f"{' and '.join(f'{ir:,.0f}' for ir in line_ir.values())} | hmsconv's menu {menu_ir:,.0f} |")
        print(f"| peak resident memory, this input | {peak_kib([program], path('in'))} KiB | "
              f"stdio version {peak_kib([path('stdio_ref')], path('in'))} KiB |")
        print(f"| start-up to the first menu and exit, input \"0\" | {our_start * 1e6:.0f} µs | "
              f"/bin/true {true_start * 1e6:.0f} µs ({our_start / true_start:.2f}×) |")
        print(f"| the same, hmsconv (messages in the user's language) | {linux_start * 1e6:.0f} µs | "
              f"/bin/true {true_start * 1e6:.0f} µs ({linux_start / true_start:.2f}×) |")
        print(f"| wall time against cat to /dev/null | {ours / floor:.2f}× | |")
        print(f"| stdio version / hmsconv | {median['stdio version'] / ours:.1f}× | |")
        if "mawk" in median:
            print(f"| mawk / hmsconv | {median['mawk'] / ours:.1f}× | |")
        print()
        print("| where the instructions go (callgrind, each function with what it inlined) | per conversion |")
        print("|---|---|")
        for count, function in breakdown[:6]:
            print(f"| `{function}` | {count / small_n:,.0f} |")
        print()
        filter_lines = filter_benchmark(linux_program, n, args.rounds, work)
        check_command_line(line_ir, menu_ir)
        check_instructions(held(ours_ir, line_ir, filter_lines, i686_ir))
        if i686_ir is not None:
            check_i686(ours_ir, i686_ir)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
