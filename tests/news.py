#!/usr/bin/env python3
"""Checks that NEWS, newest entry first, begins with the entry for the
project's version, so a release never ships with last release's news."""

import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "lib")]
import vasktest  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True)
    version = parser.parse_args().version
    with open(os.path.join(HERE, "..", "NEWS"), encoding="utf-8") as f:
        entries = re.findall(r"^\* vask-rpg (\S+) \(\d{4}-\d\d-\d\d\)$",
                             f.read(), re.M)
    failures = []
    if not entries or entries[0] != version:
        failures.append("the newest NEWS entry is %r, expected vask-rpg %s"
                        % (entries[:1], version))
    return vasktest.report(failures, "NEWS")


if __name__ == "__main__":
    sys.exit(main())
