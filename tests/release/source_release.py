#!/usr/bin/env python3
"""Checks the release's source archive as a distribution meets it: every
member inside NAME/, owned by root, with the commit in NAME/COMMIT and no
.git; then, unpacked where no git repository is found, a plain configure
builds it and its native tests pass.

    source_release.py --cmake CMAKE --ctest CTEST --archive NAME.tar.gz
                      --name NAME --commit SHA --build DIR
"""

import argparse
import os
import shutil
import subprocess
import sys
import tarfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "lib"))
import vasktest  # noqa: E402


def member_faults(archive, name, commit):
    """Returns what is wrong with the archive's members."""
    failures = []
    with tarfile.open(archive) as tar:
        members = tar.getmembers()
        for m in members:
            if m.name != name and not m.name.startswith(name + "/"):
                failures.append("%s is outside %s/" % (m.name, name))
            if (m.uid, m.gid) != (0, 0):
                failures.append("%s is owned by %d:%d, not root" % (
                    m.name, m.uid, m.gid))
            if "/.git/" in m.name + "/":
                failures.append("%s is git's own" % m.name)
        try:
            recorded = tar.extractfile(name + "/COMMIT").read()
        except KeyError:
            recorded = None
        if recorded != commit.encode() + b"\n":
            failures.append("%s/COMMIT holds %r, not the commit %s" % (
                name, recorded, commit))
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("--cmake", "--ctest", "--archive", "--name", "--commit",
                   "--build"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    failures = member_faults(args.archive, args.name, args.commit)
    shutil.rmtree(args.build, ignore_errors=True)
    os.makedirs(args.build)
    with tarfile.open(args.archive) as tar:
        tar.extractall(args.build)
    source = os.path.join(args.build, args.name)
    build = os.path.join(source, "build")
    # No git above the unpacked tree: it must not need one.
    env = dict(os.environ, GIT_CEILING_DIRECTORIES=os.path.dirname(source))
    env.pop("SOURCE_DATE_EPOCH", None)
    # The native tests: the other builds need tools a distribution's build
    # of the game does not (BUILDING says what the page needs besides).
    steps = [
        [args.cmake, "-S", source, "-B", build, "-DVASK_WINDOWS_TESTS=OFF",
         "-DVASK_ARM64_TESTS=OFF", "-DVASK_WEB_TESTS=OFF"],
        [args.cmake, "--build", build, "--parallel", "4"],
        [args.ctest, "--test-dir", build, "--output-on-failure", "-j6"],
    ]
    if not failures:
        for step in steps:
            print("+ " + " ".join(step), flush=True)
            if subprocess.run(step, env=env).returncode != 0:
                failures.append("%s failed in the unpacked source (its "
                                "output is above)" % " ".join(step))
                break
    return vasktest.report(failures, "the source archive " +
                           os.path.basename(args.archive))


if __name__ == "__main__":
    sys.exit(main())
