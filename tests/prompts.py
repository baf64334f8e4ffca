#!/usr/bin/env python3
"""Plays a short game through pipes, the way a player at a terminal does.

No answer is written until the whole transcript up to and including the
prompt has arrived on the pipe: a prompt held back in the game's buffer makes
this test fail after a few seconds instead of hanging. The game is the three
kicks and a name of the case three-kicks, whose input and expected output
it reuses: a line of its input at each prompt.
With --nonblocking the game's input is a pipe set non-blocking, as a crashed
program can leave a terminal: a read that finds nothing yet must still wait.
"""

import fcntl
import os
import selectors
import subprocess
import sys
import time

sys.path[:0] = [os.path.dirname(os.path.abspath(__file__)),
                os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib")]
import vasktest  # noqa: E402

CASE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cases",
                    "three-kicks")


def prompt_ends(expected, answers):
    """Returns the offsets in EXPECTED right after each prompt, in order:
    one ANSWER a turn, the last one the name."""
    ends, start = [], 0
    prompts = [vasktest.PROMPTS[0]] * (len(answers) - 1) + \
        [vasktest.PROMPTS[1]]
    for prompt in prompts:
        at = expected.index(prompt, start) + len(prompt)
        ends.append(at)
        start = at
    return ends


def read_until(proc, sel, got, size, deadline):
    """Reads the game's output into GOT until it holds SIZE bytes, the output
    ends, or DEADLINE passes; returns GOT."""
    while len(got) < size:
        left = deadline - time.monotonic()
        if left <= 0 or not sel.select(left):
            break
        chunk = os.read(proc.stdout.fileno(), 65536)
        if not chunk:
            break
        got += chunk
    return got


def main():
    parser = vasktest.arg_parser(__doc__)
    parser.add_argument("--nonblocking", action="store_true",
                        help="make the game's input a non-blocking pipe")
    args = parser.parse_args()
    wait = 5 * vasktest.slowdown(args)
    stdin_bytes, expected = vasktest.read_case(CASE)
    answers = stdin_bytes.splitlines()
    newline = b"\n"
    if args.crlf:
        expected, newline = vasktest.to_crlf(expected), b"\r\n"

    stdin = subprocess.PIPE
    if args.nonblocking:
        stdin, writer = os.pipe()
        fcntl.fcntl(stdin, fcntl.F_SETFL,
                    fcntl.fcntl(stdin, fcntl.F_GETFL) | os.O_NONBLOCK)
    proc = subprocess.Popen(vasktest.command(args.exe, args.emulator),
                            stdin=stdin, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, bufsize=0)
    if args.nonblocking:
        os.close(stdin)
        proc.stdin = os.fdopen(writer, "wb", buffering=0)
    sel = selectors.DefaultSelector()
    sel.register(proc.stdout, selectors.EVENT_READ)
    failures, got = [], b""
    try:
        for answer, end in zip(answers, prompt_ends(expected, answers)):
            started = time.monotonic()
            got = read_until(proc, sel, got, end, started + wait)
            if got != expected[:end] and expected.startswith(got):
                failures.append(
                    "before answering %r, waited %.1f s for the transcript "
                    "up to its prompt: %d of its %d bytes came, the prompt "
                    "was held back (a flush missing before the read?); the "
                    "last that came: %r" % (answer, time.monotonic() -
                                            started, len(got), end,
                                            got[-80:]))
                break
            if got != expected[:end]:
                failures.append(vasktest.fixture_differs(
                    CASE + ".out", vasktest.diff(expected[:end], got[:end],
                                                 "output up to a prompt")))
                break
            proc.stdin.write(answer + newline)
        proc.stdin.close()
        got = read_until(proc, sel, got, len(expected) + 1,
                         time.monotonic() + wait)
        if not failures and got != expected:
            failures.append(vasktest.fixture_differs(
                CASE + ".out", vasktest.diff(expected, got, "stdout")))
        try:
            proc.wait(wait)
        except subprocess.TimeoutExpired:
            failures.append("the game did not end after the name")
    finally:
        proc.kill()
        proc.wait()
        stderr = proc.stderr.read()
        proc.stderr.close()
        proc.stdout.close()
    if stderr:
        failures.append("standard error is not empty: %r" % stderr[:2000])
    if not failures and proc.returncode != 0:
        failures.append("exit status %d, expected 0" % proc.returncode)
    return vasktest.report(failures, "prompts through pipes")


if __name__ == "__main__":
    sys.exit(main())
