#!/usr/bin/env python3
"""Installs the build into a temporary DESTDIR and checks the result: the
game in bin/ and its man page in share/man/man6/ below the configured
prefix, and the installed game plays the case three-kicks correctly."""

import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "lib")]
import vasktest  # noqa: E402

CASE = os.path.join(HERE, "cases", "three-kicks")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--config", default="")
    parser.add_argument("--prefix", required=True,
                        help="the build's CMAKE_INSTALL_PREFIX")
    parser.add_argument("--bindir", required=True)
    parser.add_argument("--mandir", required=True)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as destdir:
        argv = [args.cmake, "--install", args.build_dir]
        if args.config:
            argv += ["--config", args.config]
        run = subprocess.run(argv, env=dict(os.environ, DESTDIR=destdir),
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if run.returncode != 0:
            return vasktest.report([run.stdout.decode(errors="replace")],
                                   "cmake --install")
        root = destdir + os.path.join(args.prefix, "")
        game = os.path.join(root, args.bindir, "vask-rpg")
        page = os.path.join(root, args.mandir, "man6", "vask-rpg.6")
        failures = ["not installed: " + path for path in (game, page)
                    if not os.path.isfile(path)]
        if os.path.isfile(game):
            stdin_bytes, expected = vasktest.read_case(CASE)
            result = vasktest.run([game], stdin_bytes)
            if result is None:
                failures.append("the installed game hangs")
            else:
                failures += vasktest.check_run(result, expected,
                                              CASE + ".out")
        installed = sorted(os.path.relpath(os.path.join(d, f), destdir)
                           for d, _, files in os.walk(destdir) for f in files)
        if len(installed) != 2:
            failures.append("installed files: %r" % installed)
    return vasktest.report(failures, "install into DESTDIR")


if __name__ == "__main__":
    sys.exit(main())
