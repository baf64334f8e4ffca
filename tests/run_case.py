#!/usr/bin/env python3
"""Runs the game on one transcript case and compares its output byte for byte.

A case is a pair of files: NAME.in, fed to standard input, and NAME.out, the
exact standard output expected. An optional NAME.args holds command-line
arguments, one per line. Standard error must stay empty and the exit status
must be 0. With --crlf the expected newlines are those of a Windows text-mode
stream.
"""

import os
import sys

sys.path[:0] = [os.path.dirname(os.path.abspath(__file__)),
                os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib")]
import vasktest  # noqa: E402


def main():
    parser = vasktest.arg_parser(__doc__)
    parser.add_argument(
        "--stdin", choices=("file", "closed", "directory"), default="file",
        help="feed NAME.in (default), or start with standard input closed "
        "or reading a directory, which cannot be read")
    parser.add_argument("case", help="path of the case without extension")
    args = parser.parse_args()
    timeout = 10 * vasktest.slowdown(args)

    stdin_bytes, expected = vasktest.read_case(args.case)
    argv = vasktest.command(args.exe, args.emulator)
    if os.path.exists(args.case + ".args"):
        with open(args.case + ".args", encoding="utf-8") as f:
            argv += f.read().splitlines()
    if args.crlf:
        expected = vasktest.to_crlf(expected)

    name = os.path.basename(args.case)
    if args.stdin == "file":
        result = vasktest.run(argv, stdin_bytes, timeout)
    elif args.stdin == "directory":
        fd = os.open(os.path.dirname(os.path.abspath(args.case)), os.O_RDONLY)
        try:
            result = vasktest.run(argv, None, timeout, stdin=fd)
        finally:
            os.close(fd)
    else:
        # A descriptor that is not open at all, not merely at its end.
        result = vasktest.run(argv, None, timeout,
                              preexec_fn=lambda: os.close(0))

    if result is None:
        return vasktest.report(
            ["no end after %g s: the game hangs" % timeout], name)
    failures = vasktest.check_run(result, expected, args.case + ".out")
    return vasktest.report(failures, name)


if __name__ == "__main__":
    sys.exit(main())
