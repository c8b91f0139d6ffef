#!/usr/bin/env python3
"""Writes batch input for hmsconv: N conversions through the menu, then 0.

Half are mode 1, with counts drawn over the whole range 0..2147483647; half
mode 2, with a duration as people write one: hours 0..9999, minutes and
seconds 0..59. The same seed gives the same input.

With --table, writes instead N lines of a table for the filter: three
tab-separated fields, a host's name, a count and a duration in seconds as a
log holds one (0 to 999999, under twelve days).

Usage: gen.py N [SEED] > input
       gen.py --table N [SEED] > table
"""
import random
import sys


def table(n, rng):
    return "".join(f"host{rng.randint(0, 999)}\t{rng.randint(0, 99999)}\t{rng.randint(0, 999999)}\n"
                   for _ in range(n))


def main():
    args = sys.argv[1:]
    if args[0] == "--table":
        sys.stdout.write(table(int(args[1]), random.Random(int(args[2]) if len(args) > 2 else 1)))
        return
    n = int(args[0])
    rng = random.Random(int(args[1]) if len(args) > 1 else 1)
    out = []
    for i in range(n):
        if i % 2 == 0:
            out.append(f"1\n{rng.randint(0, 2147483647)}\n")
        else:
            out.append(f"2\n{rng.randint(0, 9999)}\n{rng.randint(0, 59)}\n{rng.randint(0, 59)}\n")
    out.append("0\n")
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main()
