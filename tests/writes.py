#!/usr/bin/env python3
"""Plays the same short game under strace on a terminal and through a pipe:
the game must make the very same write calls on both, the birthday line
leaving with the name prompt, and an idle turn costing 3 writes.

    writes.py --exe GAME
"""

import os
import re
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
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


def write_calls(args):
    """Checks that the game flushes the same on a terminal as on a pipe."""
    strace = shutil.which("strace")
    if not strace:
        return vasktest.skip("needs strace")
    answers = ["0", "0", "2", "Sam"]
    failures = []
    # LeakSanitizer cannot run under ptrace; the rest of a sanitizer build's
    # checks still do.
    os.environ["ASAN_OPTIONS"] = os.environ.get("ASAN_OPTIONS", "") + \
        ":detect_leaks=0"
    with tempfile.TemporaryDirectory() as tmp:
        tty_log, pipe_log = os.path.join(tmp, "tty"), os.path.join(tmp, "pipe")
        trace = [strace, "-e", "trace=write", "-e", "signal=none",
                 "-s", "4096", "-o"]
        failures = play(Terminal(trace + [tty_log, args.exe]),
                           [a.encode() + ENTER for a in answers], 3)
        piped = vasktest.run(trace + [pipe_log, args.exe],
                             "".join(a + "\n" for a in answers).encode())
        if failures or piped is None:
            return vasktest.report(failures or ["the piped game hangs"],
                                   "writes on a terminal")
        on_tty, on_pipe = writes(tty_log), writes(pipe_log)
    if on_tty != on_pipe:
        failures.append("the writes on a terminal (+) are not a pipe's (-):"
                        "\n" + vasktest.diff_lines([repr(w) for w in on_pipe],
                                                   [repr(w) for w in on_tty],
                                                   "writes"))
    if vasktest.TEXTS["farewell"] not in on_tty:
        failures.append("the birthday line and the name prompt do not "
                        "leave in one write")
    turn = vasktest.first_turn().splitlines(keepends=True)
    # The two turns after the idle answers, before the shot, its ending, the
    # farewell and the thanks, must be three writes each.
    if on_tty[-9:-3] != turn * 2:
        failures.append("an idle turn is not the 3 writes %r:\n%s"
                        % (turn, "\n".join(repr(w) for w in on_tty)))
    return vasktest.report(failures, "writes on a terminal")


def main():
    args = vasktest.arg_parser(__doc__.splitlines()[0]).parse_args()
    if pyte is None:
        return vasktest.skip("needs the terminal emulator pyte")
    return write_calls(args)


if __name__ == "__main__":
    sys.exit(main())
