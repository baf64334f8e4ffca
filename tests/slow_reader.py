#!/usr/bin/env python3
"""Plays a game into a non-blocking pipe that is read slowly.

A parent that shares its terminal or pipe in non-blocking mode hands the
game a standard output on which a write that finds the pipe full fails with
EAGAIN. The game must wait for the reader instead: every byte of a 2 MB name
arrives, nothing is said on standard error and the status is 0. The game is
the case shot-at-first-prompt with the name made long.
"""

import fcntl
import os
import subprocess
import sys
import threading
import time

sys.path[:0] = [os.path.dirname(os.path.abspath(__file__)),
                os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib")]
import vasktest  # noqa: E402

CASE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cases",
                    "shot-at-first-prompt")
NAME = b"Sam" * (2 * 1024 * 1024 // 3)
# Far smaller than the name and than a pipe's buffer: the game fills the
# pipe over and over while the reader sleeps.
PIECE = 4096
NAP = 0.0005


def main():
    args = vasktest.arg_parser(__doc__).parse_args()
    stdin, expected = vasktest.read_case(CASE)
    stdin = stdin.replace(b"Sam", NAME)
    expected = expected.replace(b"Sam", NAME)

    reader, writer = os.pipe()
    fcntl.fcntl(writer, fcntl.F_SETFL,
                fcntl.fcntl(writer, fcntl.F_GETFL) | os.O_NONBLOCK)
    proc = subprocess.Popen(vasktest.command(args.exe, args.emulator),
                            stdin=subprocess.PIPE, stdout=writer,
                            stderr=subprocess.PIPE)
    os.close(writer)
    # The input and standard error are drained beside the slow reader, so
    # neither can stall the game on a pipe of its own.
    errors = []
    feeder = threading.Thread(
        target=lambda: (proc.stdin.write(stdin), proc.stdin.close()))
    drainer = threading.Thread(target=lambda: errors.append(proc.stderr.read()))
    feeder.start()
    drainer.start()
    got = bytearray()
    deadline = time.monotonic() + 60 * vasktest.slowdown(args)
    while time.monotonic() < deadline:
        chunk = os.read(reader, PIECE)
        if not chunk:
            break
        got += chunk
        time.sleep(NAP)
    os.close(reader)
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    feeder.join()
    drainer.join()

    failures = []
    got = bytes(got)
    if got != expected:
        at = next((n for n, (a, b) in enumerate(zip(got, expected)) if a != b),
                  min(len(got), len(expected)))
        failures.append("%d of %d bytes arrived; they differ from byte %d on:"
                        "\n  expected %r\n  actual   %r"
                        % (len(got), len(expected), at,
                           expected[at:at + 60], got[at:at + 60]))
    if errors[0]:
        failures.append("standard error is not empty: %r" % errors[0][:500])
    if proc.returncode != 0:
        failures.append("exit status %d, expected 0" % proc.returncode)
    return vasktest.report(failures, "a non-blocking output read slowly")


if __name__ == "__main__":
    sys.exit(main())
