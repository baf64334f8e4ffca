#!/usr/bin/env python3
"""Holds the random-input test's transcript checker to account: it must
accept every committed transcript case and reject each corrupted copy of a
good transcript below, so a checker that accepts too much cannot pass."""

import glob
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "lib")]
import fight  # noqa: E402
import random_inputs  # noqa: E402
import vasktest  # noqa: E402

T = vasktest.TEXTS
# (what the corruption is, case, bytes to find, bytes to put in their place)
CORRUPTIONS = [
    ("the Best ending after the third kick", "three-kicks",
     T["good"], T["best"]),
    ("BadDude's HP not lowered by a kick", "three-kicks",
     vasktest.turn(fight.BADDUDE_HP - fight.KICK_DAMAGE),
     vasktest.first_turn()),
    ("a kick after the Good ending was due", "three-kicks",
     T["good"], T["kick"] + T["good"]),
    ("the shot without its Best ending", "shot-at-first-prompt",
     T["best"], b""),
    ("the farewell missing", "three-kicks", T["farewell"], b""),
    ("a name with a space in it", "name-with-spaces",
     T["thanks"] + b"Sam\n", T["thanks"] + b"Sam Smith\n"),
    ("the introduction's first empty line lost", "three-kicks",
     T["intro"], T["intro"].replace(b"\n\n", b"\n", 1)),
    ("output after the thanks", "three-kicks",
     T["thanks"] + b"Sam\n",
     T["thanks"] + b"Sam\n" + vasktest.first_turn()),
    ("Vask's HP shown one less", "three-kicks", vasktest.first_turn(),
     vasktest.turn(fight.BADDUDE_HP, fight.HERO_HP - 1)),
]


def main():
    failures = []
    cases = sorted(glob.glob(os.path.join(HERE, "cases", "*.out")))
    for path in cases:
        with open(path, "rb") as f:
            fault = random_inputs.transcript_faults(f.read())
        if fault:
            failures.append("rejects the case %s: %s (the case and the "
                            "rules of %s disagree: if a rule changed, both "
                            "must say so, the case by update-expected)"
                            % (vasktest.from_root(path), fault, fight.WHERE))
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
