#!/usr/bin/env python3
"""Writes batch input for hmsconv: N conversions through the menu, then 0.

Half are mode 1, with counts drawn over the whole range 0..2147483647; half
mode 2, with a duration as people write one: hours 0..9999, minutes and
seconds 0..59. The same seed gives the same input.

Usage: gen.py N [SEED] > input
"""
import random
import sys


def main():
    n = int(sys.argv[1])
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 1)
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
