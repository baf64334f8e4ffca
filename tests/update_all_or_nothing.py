#!/usr/bin/env python3
"""Runs update-expected on a copy of the tests' fixtures, against the game
with a text changed: where the game also crashes or hangs on one case,
nothing may be written and the one line said must name that case's file
and the signal, or the time it waited; where it plays every case, every
fixture is rewritten, the new ones named as new, and the check then agrees.

    update_all_or_nothing.py --exe GAME
"""

import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "lib")]
import vasktest  # noqa: E402

# The game with the first line of its story changed, and a fault on a long
# input (the case long-name): FAULT is "", "abort" or "hang".
WRAPPER = r'''#!%(python)s
import os, subprocess, sys, time
given = sys.stdin.buffer.read()
if len(given) > 500 and %(fault)r == "abort":
    os.abort()
if len(given) > 500 and %(fault)r == "hang":
    time.sleep(60)
out = subprocess.run([%(game)r] + sys.argv[1:], input=given,
                     stdout=subprocess.PIPE).stdout
sys.stdout.buffer.write(out.replace(b"\n", b"!\n", 1))
'''


def snapshot(tree):
    """Returns the hash of every file below TREE, by its path."""
    found = {}
    for folder, _, files in os.walk(tree):
        for name in files:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, tree)] = hashlib.sha256(
                    f.read()).hexdigest()
    return found


def update(tests, game, fault, *extra):
    """Runs the copy's update-expected with the game faulted by FAULT;
    returns its exit status and what it said."""
    wrapper = os.path.join(os.path.dirname(tests), "game-" + (fault or "ok"))
    with open(wrapper, "w", encoding="utf-8") as f:
        f.write(WRAPPER % {"python": sys.executable, "fault": fault,
                           "game": game})
    os.chmod(wrapper, 0o755)
    done = subprocess.run(
        [sys.executable, os.path.join(os.path.dirname(tests), "tools",
                                      "update-expected.py"),
         "--exe", wrapper, "--timeout", "2"] + list(extra),
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
    return done.returncode, done.stdout.decode(errors="replace")


def main():
    args = vasktest.arg_parser(__doc__.splitlines()[0]).parse_args()
    game = os.path.abspath(args.exe)
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        tests = os.path.join(tmp, "tests")
        shutil.copytree(HERE, tests, ignore=shutil.ignore_patterns(
            "__pycache__", "scenarios", "unit", "release"))
        os.mkdir(os.path.join(tmp, "tools"))
        shutil.copy(os.path.join(vasktest.ROOT, "tools", "update-expected.py"),
                    os.path.join(tmp, "tools"))
        before = snapshot(tests)
        for fault, said in (("abort", "was killed by SIGABRT"),
                            ("hang", "did not finish within 2 s")):
            status, out = update(tests, game, fault)
            expected = ("the game %s on tests/cases/long-name.in; nothing "
                        "was written." % said)
            if status != 1 or out.strip() != "update-expected: " + expected:
                failures.append("with a game that %ss on one case, "
                                "update-expected exited with %d and said:\n"
                                "%s\nexpected status 1 and the one line: %s"
                                % (fault, status, out, expected))
            changed = sorted(path for path, digest in snapshot(tests).items()
                             if before.get(path) != digest)
            if changed:
                failures.append("with a game that %ss on one case, "
                                "update-expected wrote %s"
                                % (fault, ", ".join(changed)))
                return vasktest.report(failures, "update-expected")
        # A case just written (its .in alone) is new, the rest rewritten.
        with open(os.path.join(tests, "cases", "zz-new.in"), "wb") as f:
            f.write(b"2\nSam\n")
        status, out = update(tests, game, "")
        outs = [name for name in os.listdir(os.path.join(tests, "cases"))
                if name.endswith(".out") and name != "zz-new.out"]
        listed = [line.strip() for line in out.splitlines()]
        missing = [name for name in outs
                   if "tests/cases/" + name not in listed]
        new_part = out.partition("new file")[2]
        if status != 0 or missing or "tests/cases/zz-new.out" not in \
                new_part or "tests/texts.json" not in listed:
            failures.append("with a text changed, update-expected exited "
                            "with %d and said:\n%s\nexpected every case's "
                            ".out and tests/texts.json listed as rewritten "
                            "(missing: %s), and tests/cases/zz-new.out as "
                            "new" % (status, out, ", ".join(missing) or
                                     "none"))
        status, out = update(tests, game, "", "--check")
        if status != 0:
            failures.append("after update-expected, its check fails:\n" + out)
    return vasktest.report(failures, "update-expected")


if __name__ == "__main__":
    sys.exit(main())
