#!/usr/bin/env python3
"""Plays a scenario on a terminal of 80x24 and compares the screen a person
sees, scrollback included, with the expected one: the one runner of the
screens, for the game on a pseudo-terminal, the Windows console under wine
and the web page in a browser.

A scenario is tests/screens/NAME.keys, what the person types, and
NAME.screen, the whole screen afterwards as text (trailing spaces and
trailing empty lines dropped). Each line of NAME.keys is typed once the game
waits at a prompt and the screen has gone quiet. ^D stands for Ctrl-D, ^M
for Enter, ^? for Backspace and ^U for Ctrl-U; a line that does not end in
^D or ^M ends with Enter. A line that starts with ^V is pasted, with every
line after it, in one piece. The pseudo-terminal is rendered by pyte, a
terminal emulator, so echo, line wraps and cursor moves show as they would
on screen; the page is driven through tests/browser.mjs --remote.

    terminal.py --exe GAME [--emulator wine] tests/screens/NAME
    terminal.py --page PAGE --node NODE [--engine chromium|firefox|webkit]
                [--served] [--again] tests/screens/NAME
    terminal.py --page PAGE --node NODE --exe GAME --view VIEW [--inserted]
                [--whole] tests/screens/NAME
    terminal.py --exe GAME --writes     # the writes match a pipe's
    terminal.py --exe GAME --print tests/screens/NAME   # show the screen

--again plays again from the keyboard at the end and checks for a fresh
game. --view opens the page in a window VIEW (WIDTHxHEIGHT[@SCALE][,touch],
or a name from tools/windows.json) and holds its screen to GAME's on a
pseudo-terminal of the page's columns and rows; --inserted gives the text
as an on-screen keyboard inserts it; --whole wants the whole story on the
screen.

With --writes the game plays the same short game under strace on a terminal
and through a pipe, and must make the very same write calls on both: the
birthday line leaves with the name prompt, and an idle turn costs 3 writes.
"""

import concurrent.futures
import fcntl
import json
import os
import re
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import fight  # noqa: E402
import vasktest  # noqa: E402

try:
    import pyte
except ImportError:
    pyte = None

COLUMNS, ROWS = 80, 24
PAGES_AT_ONCE = 3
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


class Browser:
    """The web page in a browser, driven by browser.mjs --remote, with the
    moves of a Terminal. FAILURES holds what the page itself did wrong (a
    page error, a request) once it is killed."""

    def __init__(self, node, page, served, view=None, inserted=False,
                 engine="chromium", again=False):
        argv = [node, os.path.join(HERE, "browser.mjs"), "--remote",
                "--page", page, "--engine", engine] + (
                    ["--served"] if served else []) + (
                    ["--view", view] if view else [])
        self.inserted, self.again, self.fresh = inserted, again, None
        self.proc = subprocess.Popen(argv, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)
        self.status = None
        self.final, self.failures = None, []
        self.hello = self.ask()

    def ask(self, **move):
        """Sends MOVE (none: only reads) and returns the answer."""
        if move:
            self.proc.stdin.write(json.dumps(move) + "\n")
            self.proc.stdin.flush()
        # Never a hang: a browser that stops answering fails the test.
        if not select.select([self.proc.stdout], [], [], 60)[0]:
            self.proc.kill()
            raise RuntimeError("browser.mjs --remote gave no answer in 60 s")
        line = self.proc.stdout.readline()
        if not line:
            raise RuntimeError("browser.mjs --remote ended")
        return json.loads(line)

    def wait(self, deadline):
        """Waits until the game waits for input or has ended, as the page
        tells; returns which ("prompt", "ended"), or None at DEADLINE."""
        ms = max(1, int((deadline - time.monotonic()) * 1000))
        answer = self.ask(op="wait", ms=ms)
        if answer["ended"] and self.status is None:
            self.status = answer["status"]
        return answer["waiting"]

    def reap(self):
        return self.status

    def wait_prompt(self, quiet, deadline):
        """Waits until the game waits for input at a prompt (QUIET is a
        terminal's measure: the page says when the game waits)."""
        return self.wait(deadline) == "prompt"

    def wait_end(self, deadline):
        return self.wait(deadline) == "ended"

    def type(self, keys, pace):
        if isinstance(keys, Paste):
            self.ask(op="paste", text=keys.decode())
        else:
            self.ask(op="type", text=keys.decode(), inserted=self.inserted)

    def lines(self):
        if self.final is None:
            return self.ask(op="lines")["lines"]
        return self.final

    def kill(self):
        if self.final is None:
            self.final = self.lines()
            if self.again and self.status is not None:
                # Play again, from the keyboard: a fresh game's first prompt.
                self.ask(op="again")
                self.status = None
                if self.wait_prompt(QUIET, time.monotonic() + 10):
                    self.fresh = self.ask(op="lines")["lines"]
            self.failures = self.ask(op="done")["failures"]

    def next_page(self, view=None):
        """Opens the page afresh in the same browser (at the window VIEW,
        else the first one's), for the next scenario."""
        self.hello = self.ask(op="fresh", **({"view": view} if view else {}))
        self.status, self.final, self.fresh, self.failures = (None, None,
                                                              None, [])

    def close(self):
        """Closes the browser; returns what the page did wrong last."""
        failures = self.ask(op="finish")["failures"]
        self.proc.stdin.close()
        self.proc.wait()
        return failures


def play(term, steps, slow):
    """Plays STEPS on the terminal TERM; returns failures."""
    quiet, wait = QUIET * slow, 5.0 * slow
    failures = []
    try:
        for number, step in enumerate(steps, 1):
            if not term.wait_prompt(quiet, time.monotonic() + wait):
                if term.status is not None:
                    failures.append(
                        "the game ended (status %d) before step %d %r; the "
                        "screen:\n%s" % (term.status, number, step,
                                         "\n".join(term.lines())))
                    return failures
                failures.append(
                    "step %d %r: no prompt waiting for it after %g s; the "
                    "screen so far:\n%s" % (number, step, wait,
                                            "\n".join(term.lines())))
                return failures
            term.type(step, 0.5 * slow)
        if not term.wait_end(time.monotonic() + wait):
            failures.append("the game did not end %g s after the last step; "
                            "the screen:\n%s" % (wait,
                                                 "\n".join(term.lines())))
        elif term.status != 0:
            failures.append("exit status %d, expected 0" % term.status)
    finally:
        term.kill()
    return failures


def scenarios(args):
    """Plays each scenario of ARGS.scenario (in each window of --view) and
    compares its screen."""
    names = args.scenario
    if not names:
        return vasktest.report(["no scenario named"], "terminal scenarios")
    if not args.page:
        return max(scenario(args, name) for name in names)
    views = [None]
    if args.view:
        views = []
        for part in args.view.split(","):
            if part == "touch":
                views[-1] += ",touch"
            else:
                views.append(part)
    plays = [(view, name) for view in views for name in names]
    # A few pages at once, each in a browser of its own: most of a game's
    # time is spent waiting.
    together = min(PAGES_AT_ONCE, len(plays))
    with concurrent.futures.ThreadPoolExecutor(together) as pool:
        return max(pool.map(lambda at: play_on_page(args, plays[at::together]),
                            range(together)))


def play_on_page(args, plays):
    """Plays each (view, scenario) of PLAYS in turn in one browser, a fresh
    page each; returns the exit status for them."""
    term = Browser(args.node, args.page, args.served, plays[0][0],
                   args.inserted, args.engine, args.again)
    if "skip" in term.hello:
        return vasktest.skip(term.hello["skip"])
    status = 0
    try:
        for number, (view, name) in enumerate(plays):
            if number:
                term.next_page(view)
            status = max(status, scenario(args, name, term, view))
    finally:
        leftover = term.close()
    if leftover:
        status = max(status, vasktest.report(leftover, "the page"))
    return status


def scenario(args, name, term=None, view=None):
    """Plays the scenario NAME and compares its screen, on the page TERM (in
    the window VIEW) or else a terminal of its own."""
    steps = keystrokes(name + ".keys")
    expected = []  # from NAME.screen, unless --view or --print say otherwise
    if not args.print and not (args.page and args.exe):
        with open(name + ".screen", encoding="utf-8") as f:
            expected = f.read().splitlines()
    label = os.path.basename(name) + (" in the window " + view if view
                                      else "")
    slow = vasktest.slowdown(args)
    if term is None:
        term = Terminal(vasktest.command(args.exe, args.emulator),
                        paced=bool(args.emulator))
    failures = play(term, steps, slow)
    failures += term.failures if args.page else []
    actual = term.lines()
    if args.page and args.exe:
        # At another size than the screens': the reference is the game on
        # a pseudo-terminal of the page's columns and rows.
        columns, rows = term.hello["cols"], term.hello["rows"]
        hello = term.hello
        if (hello["font"] < 14 or hello["drawn"] < hello["font"]
                or hello["right"] > hello["width"]):
            failures.append("the terminal is not drawn at 14 px or more "
                            "within the window: %r" % hello)
        reference = Terminal([args.exe], columns, rows)
        failures += play(reference, steps, 1)
        expected = reference.lines()
        if view in (args.whole or "").split(",") and len(actual) > rows:
            failures.append("the story (%d lines) does not stay on the "
                            "screen's %d rows" % (len(actual), rows))
        what = "the game on a terminal of %dx%d" % (columns, rows)
    else:
        what = os.path.basename(name) + ".screen"
    if args.print:
        # For writing a new NAME.screen: what the terminal shows.
        print("\n".join(actual))
        return vasktest.report(failures, "terminal scenario " + label)
    # The screen first, whatever else failed: a text changed without its
    # fixtures shows there, and the checks after it follow from it.
    if actual != expected:
        shown = vasktest.diff_lines([line + "|" for line in expected],
                                    [line + "|" for line in actual], "screen")
        if args.page and args.exe:
            failures.insert(0, "the screen differs from %s:\n%s" % (
                what, vasktest.once(shown)))
        else:
            failures.insert(0, vasktest.fixture_differs(name + ".screen",
                                                        shown))
    if args.again:
        first = (vasktest.TEXTS["intro"] + vasktest.first_turn()).decode()
        if term.fresh != [line.rstrip() for line in first.splitlines()]:
            failures.append("Play again (Enter) does not show a fresh game's "
                            "first screen (tests/texts.json's texts, by the "
                            "rules of %s): %r" % (fight.WHERE, term.fresh))
    return vasktest.report(failures, "terminal scenario " + label)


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
    parser = vasktest.arg_parser(__doc__.splitlines()[0], exe_required=False)
    parser.add_argument("--writes", action="store_true",
                        help="compare the write calls with a pipe's")
    parser.add_argument("--page", help="play the web page PAGE instead")
    parser.add_argument("--node", help="the node that drives the page")
    parser.add_argument("--served", action="store_true",
                        help="open the page from a local web server")
    parser.add_argument("--view", help="the page's window: WIDTHxHEIGHT"
                        "[@SCALE][,touch] or a name; the screen is then held "
                        "to --exe on a terminal of the page's size; several, "
                        "with commas, are played in turn")
    parser.add_argument("--inserted", action="store_true",
                        help="insert the page's text without key events")
    parser.add_argument("--engine", default="chromium",
                        help="the page's browser: chromium, firefox, webkit")
    parser.add_argument("--again", action="store_true",
                        help="then Play again, from the keyboard")
    parser.add_argument("--whole", metavar="VIEWS",
                        help="the windows of --view (with commas) on which "
                        "the whole story must stay on the page's screen")
    parser.add_argument("--print", action="store_true",
                        help="print the screen instead of comparing it "
                        "(to write a new NAME.screen)")
    parser.add_argument("scenario", nargs="*",
                        help="tests/screens/NAME, without an extension; on "
                        "the page, several in turn in one browser")
    args = parser.parse_args()
    if args.page and not args.exe:
        return scenarios(args)
    if not args.exe:
        parser.error("--exe or --page is needed")
    if pyte is None:
        return vasktest.skip("needs the terminal emulator pyte")
    try:
        os.close(os.openpty()[0])
    except OSError as error:
        return vasktest.skip("no pseudo-terminal here: %s" % error)
    if args.writes:
        return write_calls(args)
    return scenarios(args)


if __name__ == "__main__":
    sys.exit(main())
