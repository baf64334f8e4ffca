#!/usr/bin/env python3
"""Plays games under strace through a pipe and on a terminal: the game's
output must be cut into the write calls its flushes make (each sentence of
the introduction, each hit-point line and prompt, an ending, the thanks;
vasktest.game_writes says which), and a terminal must get the very same
write calls as a pipe.

    writes.py --exe GAME
"""

import os
import re
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "lib")]
import vasktest  # noqa: E402
from terminal import ENTER, Terminal, play, pyte  # noqa: E402


WRITE = re.compile(r'^write\(1, "((?:[^"\\]|\\.)*)"(\.\.\.)?, \d+\)\s+= \d+$')


def writes(log):
    """Returns the bytes of each write to standard output in the strace
    LOG, in order."""
    found = []
    with open(log, encoding="ascii", errors="replace") as f:
        for line in f:
            match = WRITE.match(line.strip())
            if match:
                found.append(match.group(1).encode().decode("unicode_escape")
                             .encode("latin-1"))
    return found


# Games that reach every flush: idle turns and the Good ending, the Best
# ending after a kick, and an input that ends in the fight.
GAMES = [["0", "1", "1", "1", "Sam"], ["1", "0", "2", "Sam"], ["1"]]
# The one also played on a terminal, which has no end of input.
ON_TERMINAL = GAMES[1]


def traced(strace, log, argv):
    """Returns the strace command that logs ARGV's writes to LOG."""
    return [strace, "-e", "trace=write", "-e", "signal=none", "-s", "4096",
            "-o", log] + argv


def write_calls(args):
    """Checks that the game flushes where it must, on a terminal as on a
    pipe."""
    strace = shutil.which("strace")
    if not strace:
        return vasktest.skip("needs strace")
    failures = []
    # LeakSanitizer cannot run under ptrace; the rest of a sanitizer build's
    # checks still do.
    os.environ["ASAN_OPTIONS"] = os.environ.get("ASAN_OPTIONS", "") + \
        ":detect_leaks=0"
    with tempfile.TemporaryDirectory() as tmp:
        log = os.path.join(tmp, "log")
        on_pipe = []
        for answers in GAMES:
            piped = vasktest.run(traced(strace, log, [args.exe]),
                                 "".join(a + "\n" for a in answers).encode())
            if piped is None:
                return vasktest.report(["the piped game hangs"],
                                       "writes through a pipe")
            expected = [w for w, _ in vasktest.game_writes(answers)]
            found = writes(log)
            if answers == ON_TERMINAL:
                on_pipe = found
            if found != expected:
                failures.append(
                    "the game's writes for the answers %s (+) are not where "
                    "its flushes must cut them (-):\n%s" % (
                        " ".join(answers), vasktest.diff_lines(
                            [repr(w) for w in expected],
                            [repr(w) for w in found], "writes")))
        tty_log = os.path.join(tmp, "tty")
        failures += play(Terminal(traced(strace, tty_log, [args.exe])),
                         [a.encode() + ENTER for a in ON_TERMINAL], 3)
        on_tty = writes(tty_log)
    if not failures and on_tty != on_pipe:
        failures.append("the writes on a terminal (+) are not a pipe's (-):"
                        "\n" + vasktest.diff_lines([repr(w) for w in on_pipe],
                                                   [repr(w) for w in on_tty],
                                                   "writes"))
    return vasktest.report(failures, "the game's writes")


def main():
    args = vasktest.arg_parser(__doc__.splitlines()[0]).parse_args()
    if pyte is None:
        return vasktest.skip("needs the terminal emulator pyte")
    return write_calls(args)


if __name__ == "__main__":
    sys.exit(main())
