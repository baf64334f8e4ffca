#!/usr/bin/env python3
"""Plays a game into a standard output that cannot be written.

The game must say so once on standard error, as GNU programs do
("vask-rpg: write error: REASON"), and exit with status 1, instead of
ending with status 0 as if the story had been told. A pipe closed by its
reader ends the game by SIGPIPE, as it ends any filter; where SIGPIPE is
ignored the failed write is an error like the others.

Then the game is made to fail at each of its writes in turn (a file that
may grow no further), with the answers read before that write given and
the input held open: the game must stop right there, status 1, the output
before it whole, and never wait for another answer; the last write, the
thanks, failing alone is status 1 too.
"""

import errno
import os
import resource
import signal
import subprocess
import sys
import tempfile

sys.path[:0] = [os.path.dirname(os.path.abspath(__file__)),
                os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib")]
import vasktest  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
INPUT = vasktest.read_case(os.path.join(HERE, "cases", "three-kicks"))[0]


def closed_pipe():
    """Returns the write end of a pipe whose reader has gone."""
    reader, writer = os.pipe()
    os.close(reader)
    return writer


# Each way of giving the game an output it cannot write: how to make that
# descriptor (None: leave it closed), whether SIGPIPE is ignored, and the
# reason the game must name (None: killed by SIGPIPE, nothing said). Windows
# has no SIGPIPE; wine's C library names a broken pipe after no errno of its
# own, so there any reason will do.
CASES = [
    ("a full device", lambda: os.open("/dev/full", os.O_WRONLY), False,
     os.strerror(28), os.strerror(28)),
    ("standard output closed", None, False, os.strerror(9), os.strerror(9)),
    ("a directory", lambda: os.open(HERE, os.O_RDONLY), False,
     os.strerror(9), os.strerror(9)),
    ("a closed pipe, SIGPIPE ignored", closed_pipe, True, os.strerror(32),
     ""),
    ("a closed pipe", closed_pipe, False, None, ""),
]


def play(argv, make_stdout, ignore_sigpipe, timeout):
    """Plays the three kicks with standard output from MAKE_STDOUT; returns
    the finished run, or None when it hung."""
    stdout = make_stdout() if make_stdout else None

    def child():
        if ignore_sigpipe:
            signal.signal(signal.SIGPIPE, signal.SIG_IGN)
        if stdout is None:
            os.close(1)

    try:
        return subprocess.run(argv, input=INPUT, stdout=stdout,
                              stderr=subprocess.PIPE, timeout=timeout,
                              preexec_fn=child)
    except subprocess.TimeoutExpired:
        return None
    finally:
        if stdout is not None:
            os.close(stdout)


def check(result, reason, windows):
    """Returns what is wrong with RESULT for a write that fails for REASON
    (None: the game is to die of SIGPIPE)."""
    if result is None:
        return ["the game hangs"]
    said = result.stderr
    if reason is None:
        if result.returncode == -signal.SIGPIPE and not said:
            return []
        return ["expected the game to end by SIGPIPE, silently; it exited "
                "with %d and wrote %r on standard error"
                % (result.returncode, said)]
    failures = []
    prefix = b"vask-rpg: write error: "
    newline = b"\r\n" if windows else b"\n"
    if reason:
        expected = prefix + reason.encode() + newline
        ok = said == expected
    else:
        expected = prefix + b"REASON" + newline
        ok = (said.startswith(prefix) and said.endswith(newline)
              and len(said) > len(prefix + newline)
              and said.count(b"\n") == 1)
    if not ok:
        failures.append("standard error is %r, expected %r" % (said, expected))
    if result.returncode != 1:
        failures.append("exit status %d, expected 1" % result.returncode)
    return failures


# Games whose every write is made to fail in turn: both endings.
GAMES = [["0", "1", "1", "1", "Sam"], ["1", "2", "Sam"]]


def fail_at(argv, answers, writes, number, timeout):
    """Plays ANSWERS with the write NUMBER of WRITES (the game's, with how
    many answers come before each) failing: the output may grow no further
    than the writes before it. Returns what is wrong."""
    limit = sum(len(data) for data, _ in writes[:number])
    given = "".join(a + "\n" for a in answers[:writes[number][1]])

    def child():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    with tempfile.TemporaryFile() as out:
        reader, writer = os.pipe()
        try:
            game = subprocess.Popen(argv, stdin=reader, stdout=out,
                                    stderr=subprocess.PIPE, preexec_fn=child)
            os.close(reader)
            os.write(writer, given.encode())
            # The input stays open: a game that missed the failure waits.
            try:
                _, said = game.communicate(timeout=timeout)
            except subprocess.TimeoutExpired:
                game.kill()
                game.communicate()
                return ["the game went on to wait for an answer instead of "
                        "stopping"]
        finally:
            os.close(writer)
        out.seek(0)
        written = out.read()
    result = subprocess.CompletedProcess(argv, game.returncode, b"", said)
    failures = check(result, os.strerror(errno.EFBIG), False)
    before = b"".join(data for data, _ in writes[:number])
    if written != before:
        failures.append("the output before it is not whole:\n" +
                        vasktest.diff(before, written, "output"))
    return failures


def every_write_failing(argv, timeout):
    """Makes each write of each game of GAMES fail in turn; returns what
    is wrong."""
    failures = []
    for answers in GAMES:
        writes = vasktest.game_writes(answers)
        for number, (data, _) in enumerate(writes):
            failures += ["the answers %s, write %d of %d (%r) failing: %s" % (
                " ".join(answers), number + 1, len(writes), data[:40], f)
                for f in fail_at(argv, answers, writes, number, timeout)]
    return failures


def main():
    args = vasktest.arg_parser(__doc__).parse_args()
    argv = vasktest.command(args.exe, args.emulator)
    windows = args.crlf
    failures = []
    for what, make_stdout, ignore_sigpipe, reason, windows_reason in CASES:
        result = play(argv, make_stdout, ignore_sigpipe,
                      10 * vasktest.slowdown(args))
        found = check(result, windows_reason if windows else reason, windows)
        failures += ["into %s: %s" % (what, f) for f in found]
    # Wine's console and files map the errors of neither the same way.
    if not windows:
        failures += every_write_failing(argv, 2 * vasktest.slowdown(args))
    return vasktest.report(failures, "write errors")


if __name__ == "__main__":
    sys.exit(main())
