#!/usr/bin/env python3
"""Holds the random-input test's transcript checker to account: it must
accept every committed transcript case and reject each corrupted copy of a
good transcript below, so a checker that accepts too much cannot pass."""

import glob
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import random_inputs  # noqa: E402
import vasktest  # noqa: E402

# (what the corruption is, case, bytes to find, bytes to put in their place)
CORRUPTIONS = [
    ("the ending labels swapped", "three-kicks",
     b"'Good ending'", b"'Best ending'"),
    ("BadDude's HP not lowered by a kick", "three-kicks",
     b"BadDude's HP is: 3", b"BadDude's HP is: 5"),
    ("a kick after the Good ending was due", "three-kicks",
     b"Vask killed a man", b"Vask used dick kick\nVask killed a man"),
    ("the shot without its Best ending", "shot-at-first-prompt",
     b"Vask fucking died 'Best ending' \n\n", b""),
    ("the farewell missing", "three-kicks",
     b"Happy Birthday Vask\n", b""),
    ("a name with a space in it", "name-with-spaces",
     b"playing: Sam\n", b"playing: Sam Smith\n"),
    ("the introduction's empty line lost", "three-kicks",
     b"ASSHOLE\n\n", b"ASSHOLE\n"),
    ("output after the thanks", "three-kicks",
     b"playing: Sam\n", b"playing: Sam\nVask's HP is: 10\n"),
]


def main():
    failures = []
    cases = sorted(glob.glob(os.path.join(HERE, "cases", "*.out")))
    for path in cases:
        with open(path, "rb") as f:
            fault = random_inputs.transcript_faults(f.read())
        if fault:
            failures.append("rejects the good case %s: %s"
                            % (os.path.basename(path), fault))
    for what, case, find, put in CORRUPTIONS:
        good = vasktest.read_case(os.path.join(HERE, "cases", case))[1]
        if find not in good:
            failures.append("%s: %r is not in %s.out" % (what, find, case))
            continue
        if not random_inputs.transcript_faults(good.replace(find, put, 1)):
            failures.append("accepts a transcript with %s" % what)
    return vasktest.report(failures, "the random-input checker")


if __name__ == "__main__":
    sys.exit(main())
