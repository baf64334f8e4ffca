#!/usr/bin/env python3
"""Plays a scenario on a terminal of 80x24 and compares the screen a person
sees, scrollback included, with the expected one: the game on a
pseudo-terminal, or the Windows console under wine. The page plays the
same scenarios through page_screens.py, which takes its moves from here.

A scenario is tests/screens/NAME.keys, what the person types, and
NAME.screen, the whole screen afterwards as text (trailing spaces and
trailing empty lines dropped). Each line of NAME.keys is typed once the game
waits at a prompt and the screen has gone quiet. ^D stands for Ctrl-D, ^M
for Enter, ^? for Backspace and ^U for Ctrl-U; a line that does not end in
^D or ^M ends with Enter. A line that starts with ^V is pasted, with every
line after it, in one piece. The pseudo-terminal is rendered by pyte, a
terminal emulator, so echo, line wraps and cursor moves show as they would
on screen.

    terminal.py --exe GAME [--emulator wine] tests/screens/NAME...
    terminal.py --exe GAME --print tests/screens/NAME   # show the screen
"""

import fcntl
import os
import select
import struct
import sys
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "lib")]
import vasktest  # noqa: E402

try:
    import pyte
except ImportError:
    pyte = None

COLUMNS, ROWS = 80, 24
PROMPTS = tuple(p.decode().rstrip() for p in vasktest.PROMPTS)
ENTER = b"\r"  # what the Enter key sends, as on a real terminal
# On a terminal, a prompt with nothing written after it for this long is
# the game waiting for input.
QUIET = 0.15


class Paste(bytes):
    """A step's bytes that arrive at once, as a paste does."""


def keystrokes(path):
    """Returns the steps of the scenario's keys file: the bytes each sends."""
    steps = []
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for number, line in enumerate(lines):
        if line.startswith("^V"):
            pasted = [line[2:]] + lines[number + 1:]
            steps.append(Paste("".join(p + "\r" for p in pasted).encode()))
            break
        keys = (line.replace("^D", "\x04").replace("^M", "\r")
                .replace("^?", "\x7f").replace("^U", "\x15").encode())
        steps.append(keys if line.endswith(("^D", "^M")) else keys + ENTER)
    return steps


class Terminal:
    """The game on a pseudo-terminal, read into a terminal emulator."""

    def __init__(self, argv, columns=COLUMNS, rows=ROWS, paced=False):
        self.columns, self.rows, self.paced = columns, rows, paced
        self.screen = pyte.HistoryScreen(columns, rows, history=10000)
        self.screen.set_mode(pyte.modes.LNM)
        self.stream = pyte.ByteStream(self.screen)
        self.pid, self.fd = os.forkpty()
        if self.pid == 0:
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ,
                            struct.pack("HHHH", rows, columns, 0, 0))
                # A UTF-8 terminal, as terminal emulators set it up: erasing
                # a character erases all its bytes.
                attrs = termios.tcgetattr(0)
                attrs[0] |= getattr(termios, "IUTF8", 0o40000)
                termios.tcsetattr(0, termios.TCSANOW, attrs)
                os.execvp(argv[0], argv)
            finally:
                os._exit(127)
        self.status = None

    def pump(self, timeout):
        """Reads what the game wrote within TIMEOUT seconds; returns whether
        anything arrived."""
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.fd, 65536)
        except OSError:  # EIO: the game and all its helpers have gone
            data = b""
        if not data:
            self.reap(block=True)
            return False
        self.stream.feed(data)
        return True

    def reap(self, block=False):
        """Collects the game's exit status once it has ended."""
        if self.status is None:
            pid, status = os.waitpid(self.pid, 0 if block else os.WNOHANG)
            if pid:
                self.status = os.waitstatus_to_exitcode(status)
        return self.status

    def at_prompt(self):
        """Tells whether the cursor sits right after one of the prompts,
        which may have wrapped onto the rows above."""
        cursor, buffer = self.screen.cursor, self.screen.buffer
        above = max(len(p) for p in PROMPTS) // self.columns + 1
        left = "".join("".join(buffer[y][x].data for x in range(self.columns))
                       for y in range(max(0, cursor.y - above), cursor.y))
        left += "".join(buffer[cursor.y][x].data for x in range(cursor.x))
        return left.rstrip().endswith(PROMPTS)

    def type(self, keys, pace):
        """Types KEYS, all at once as the kernel's line discipline takes
        them; or, where the terminal is paced (wine's console reads a key
        that comes with others wrongly), one key at a time, each once the
        last one's echo has come (after PACE seconds for a key that echoes
        nothing). A paste comes all at once either way."""
        if isinstance(keys, Paste) or not self.paced:
            os.write(self.fd, keys)
            return
        for key in keys:
            os.write(self.fd, bytes([key]))
            self.pump(pace)

    def wait_prompt(self, quiet, deadline):
        """Waits until the game shows a prompt and has written nothing more
        for QUIET seconds; returns False when DEADLINE passes first. On a
        terminal a quiet prompt is all that tells that the game waits."""
        while time.monotonic() < deadline:
            if not self.pump(quiet):
                if self.reap() is not None:
                    return False
                if self.at_prompt():
                    return True
        return False

    def wait_end(self, deadline):
        """Reads until the game has ended and all it wrote is on the screen;
        returns False at DEADLINE. Helpers that wine leaves behind may hold
        the terminal open, so the game's own exit is what counts."""
        while time.monotonic() < deadline:
            if self.reap() is not None:
                while self.pump(0.05):
                    pass
                return True
            self.pump(0.05)
        return False

    def lines(self):
        """Returns the whole screen, scrollback first, as text lines."""
        def text(row):
            return "".join(row[x].data for x in range(self.columns)).rstrip()
        lines = [text(row) for row in self.screen.history.top]
        lines += [text(self.screen.buffer[y]) for y in range(self.rows)]
        while lines and not lines[-1]:
            lines.pop()
        return lines

    def kill(self):
        if self.status is None:
            try:
                os.kill(self.pid, 9)
            except ProcessLookupError:
                pass
            self.reap(block=True)
        os.close(self.fd)


def play(term, steps, slow):
    """Plays STEPS on the terminal TERM; returns failures."""
    quiet, wait = QUIET * slow, 5.0 * slow
    failures = []
    try:
        for number, step in enumerate(steps, 1):
            if not term.wait_prompt(quiet, time.monotonic() + wait):
                if term.status is not None:
                    failures.append(
                        "the game %s before step %d %r; the screen "
                        "ends:\n%s" % (vasktest.ended(term.status), number,
                                       step, vasktest.screen_end(
                                           term.lines())))
                    return failures
                failures.append(
                    "step %d %r: no prompt waiting for it after %g s; the "
                    "screen so far ends:\n%s" % (
                        number, step, wait,
                        vasktest.screen_end(term.lines())))
                return failures
            term.type(step, 0.5 * slow)
        if not term.wait_end(time.monotonic() + wait):
            failures.append("the game did not end %g s after the last step; "
                            "the screen ends:\n%s" % (
                                wait, vasktest.screen_end(term.lines())))
        elif term.status != 0:
            failures.append("the game %s, expected exit status 0"
                            % vasktest.ended(term.status))
    finally:
        term.kill()
    return failures


def shared_with_linux(name):
    """Tells whether the screen NAME is played on Linux too, whose terminal
    update-expected writes it from (tests/screens/README.md says)."""
    with open(os.path.join(HERE, "screens", "README.md"),
              encoding="utf-8") as f:
        for row in f:
            cells = [c.strip() for c in row.strip().strip("|").split("|")]
            if cells and cells[0] == "`%s`" % os.path.basename(name):
                return "Linux" not in cells[-1].split(", ")
    return True


def screen_faults(name, actual, failures, expected=None, what=None,
                  windows=False):
    """Puts the screen first among FAILURES where ACTUAL differs from
    EXPECTED (by default NAME.screen, a fixture update-expected writes; WHAT
    names another reference), whatever else failed: a text changed shows
    there, and the checks after it follow from it."""
    fixture = expected is None
    if fixture:
        with open(name + ".screen", encoding="utf-8") as f:
            expected = f.read().splitlines()
    if actual == expected:
        return
    shown = vasktest.diff_lines([line + "|" for line in expected],
                                [line + "|" for line in actual], "screen")
    if fixture and windows and shared_with_linux(name):
        # update-expected writes it from Linux: running it changes nothing.
        failures.insert(0, "the Windows console shows otherwise than %s, "
                        "which a Linux terminal shows:\n%s\nWhere the "
                        "Windows console cannot show this screen as Linux "
                        "does (a letter past ASCII, Ctrl-D, a paste), add "
                        "Windows to its row's 'Not played on' in "
                        "tests/screens/README.md; else the .exe is wrong." % (
                            vasktest.from_root(name + ".screen"), shown))
    elif fixture:
        failures.insert(0, vasktest.fixture_differs(name + ".screen", shown))
    else:
        failures.insert(0, "the screen differs from %s:\n%s" % (
            what, vasktest.once(shown)))


def scenario(args, name):
    """Plays the scenario NAME on a terminal of its own and compares its
    screen (or, with --print, shows it)."""
    steps = keystrokes(name + ".keys")
    term = Terminal(vasktest.command(args.exe, args.emulator),
                    paced=bool(args.emulator))
    failures = play(term, steps, vasktest.slowdown(args))
    actual = term.lines()
    label = "terminal scenario " + os.path.basename(name)
    if args.print:
        # For writing a new NAME.screen: what the terminal shows.
        print("\n".join(actual))
    else:
        screen_faults(name, actual, failures, windows=bool(args.emulator))
    return vasktest.report(failures, label)


def main():
    parser = vasktest.arg_parser(__doc__.splitlines()[1])
    parser.add_argument("--print", action="store_true",
                        help="print the screen instead of comparing it "
                        "(to write a new NAME.screen)")
    parser.add_argument("scenario", nargs="+",
                        help="tests/screens/NAME, without an extension")
    args = parser.parse_args()
    if pyte is None:
        return vasktest.skip("needs the terminal emulator pyte")
    try:
        os.close(os.openpty()[0])
    except OSError as error:
        return vasktest.skip("no pseudo-terminal here: %s" % error)
    return max(scenario(args, name) for name in args.scenario)


if __name__ == "__main__":
    sys.exit(main())
