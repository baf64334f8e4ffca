#!/usr/bin/env python3
"""Plays the terminal's scenarios (tests/screens/, as terminal.py reads them)
on the web page in a browser, driven through tests/browser.mjs --remote,
and compares the screen with NAME.screen; or, at another window's size,
with the native game's on a pseudo-terminal of the page's columns and rows.

    page_screens.py --page PAGE --node NODE [--engine chromium|firefox|webkit]
                    [--served] [--again] tests/screens/NAME...
    page_screens.py --page PAGE --node NODE --exe GAME --view VIEW[,VIEW...]
                    [--inserted] [--whole VIEWS] tests/screens/NAME

--again plays again from the keyboard at the end and checks for a fresh
game. --view opens the page in a window VIEW (WIDTHxHEIGHT[@SCALE][,touch],
or a name from tools/windows.json); --inserted gives the text as an
on-screen keyboard inserts it; --whole names the windows where the whole
story must stay on the screen.
"""

import concurrent.futures
import json
import os
import select
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "lib")]
import fight  # noqa: E402
import terminal  # noqa: E402
import vasktest  # noqa: E402
from terminal import QUIET, Paste, Terminal, keystrokes, play  # noqa: E402

PAGES_AT_ONCE = 3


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


def scenarios(args):
    """Plays each scenario of ARGS.scenario (in each window of --view), a
    few pages at once, and compares its screen."""
    views = [None]
    if args.view:
        views = []
        for part in args.view.split(","):
            if part == "touch":
                views[-1] += ",touch"
            else:
                views.append(part)
    plays = [(view, name) for view in views for name in args.scenario]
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


def scenario(args, name, term, view):
    """Plays the scenario NAME on the page TERM (in the window VIEW) and
    compares its screen."""
    steps = keystrokes(name + ".keys")
    label = "terminal scenario " + os.path.basename(name) + (
        " in the window " + view if view else "")
    failures = play(term, steps, vasktest.slowdown(args))
    failures += term.failures
    actual = term.lines()
    if args.exe:
        # At another size than the screens': the reference is the game on
        # a pseudo-terminal of the page's columns and rows.
        hello = term.hello
        columns, rows = hello["cols"], hello["rows"]
        if (hello["font"] < 14 or hello["drawn"] < hello["font"]
                or hello["right"] > hello["width"]):
            failures.append("the terminal is not drawn at 14 px or more "
                            "within the window: %r" % hello)
        reference = Terminal([args.exe], columns, rows)
        failures += play(reference, steps, 1)
        if view in (args.whole or "").split(",") and len(actual) > rows:
            failures.append("the story (%d lines) does not stay on the "
                            "screen's %d rows" % (len(actual), rows))
        terminal.screen_faults(name, actual, failures, reference.lines(),
                               "the game on a terminal of %dx%d"
                               % (columns, rows))
    else:
        terminal.screen_faults(name, actual, failures)
    if args.again:
        first = (vasktest.TEXTS["intro"] + vasktest.first_turn()).decode()
        if term.fresh != [line.rstrip() for line in first.splitlines()]:
            failures.append("Play again (Enter) does not show a fresh game's "
                            "first screen (tests/texts.json's texts, by the "
                            "rules of %s): %r" % (fight.WHERE, term.fresh))
    return vasktest.report(failures, label)


def main():
    parser = vasktest.arg_parser(__doc__.splitlines()[1], exe_required=False)
    parser.add_argument("--page", required=True, help="the web page")
    parser.add_argument("--node", required=True,
                        help="the node that drives the page")
    parser.add_argument("--served", action="store_true",
                        help="open the page from a local web server")
    parser.add_argument("--view", help="the page's windows, with commas; "
                        "the screen is then held to --exe on a terminal of "
                        "the page's size")
    parser.add_argument("--inserted", action="store_true",
                        help="insert the page's text without key events")
    parser.add_argument("--engine", default="chromium",
                        help="the page's browser: chromium, firefox, webkit")
    parser.add_argument("--again", action="store_true",
                        help="then Play again, from the keyboard")
    parser.add_argument("--whole", metavar="VIEWS",
                        help="the windows of --view (with commas) on which "
                        "the whole story must stay on the page's screen")
    parser.add_argument("scenario", nargs="+",
                        help="tests/screens/NAME, without an extension; "
                        "several in turn in one browser")
    args = parser.parse_args()
    if args.exe and terminal.pyte is None:
        return vasktest.skip("needs the terminal emulator pyte")
    return scenarios(args)


if __name__ == "__main__":
    sys.exit(main())
