#!/usr/bin/env python3
"""Checks that the man page renders without a single warning, both through
groff (-ww, every warning on) and through man -l."""

import argparse
import os
import shutil
import subprocess
import sys

sys.path[:0] = [os.path.dirname(os.path.abspath(__file__)),
                os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib")]
import vasktest  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", required=True, help="the configured page")
    page = parser.parse_args().page
    if not shutil.which("groff") or not shutil.which("man"):
        return vasktest.skip("needs groff and man")
    failures = []
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
    for argv in (["groff", "-ww", "-z", "-man", page],
                 ["man", "--warnings", "-l", page]):
        run = subprocess.run(argv, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, env=env)
        if run.returncode != 0 or run.stderr:
            failures.append("%s: status %d\n%s" % (
                " ".join(argv[:-1]), run.returncode,
                run.stderr.decode(errors="replace")))
    return vasktest.report(failures, "man page")


if __name__ == "__main__":
    sys.exit(main())
