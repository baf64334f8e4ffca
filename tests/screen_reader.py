#!/usr/bin/env python3
"""Plays two games on the page as a blind player does, with a real screen
reader: Orca over AT-SPI, in Firefox or Chromium on a virtual X display of
its own, the keys given to the X server (xdotool), what Orca says read
from its debug log (it speaks with no voice here).

At the start of each game, the first and the one after Enter on Play
again, Orca must say the answer field and go into its focus mode, so that
the answers typed reach the game and never become Orca's own keys; each
game's story must be heard whole, each line as often as the game writes
it, in order; and the live region's name is never said before what it
adds.

    screen_reader.py --page PAGE --engine firefox|chromium
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "lib")]
import vasktest  # noqa: E402

# How long Orca may take to say what is awaited, on a busy machine (a
# browser starting there takes the longest: twice as long).
WAIT = 60
BROWSERS = {"firefox": ("firefox-esr", "firefox"),
            "chromium": ("chromium", "chromium-browser")}
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
FIELD = "Your answer to the game entry."
# The games: three kicks and a name, then, after Play again, a shot.
GAMES = [["1", "1", "1", "Sam"], ["2", "Sam"]]
SPOKEN = re.compile(r" - SPEECH OUTPUT: '(.*?)'\s*\{", re.S)
# What Orca says when the keys typed are its own: browse mode's moves.
ORCA_KEYS = ("Wrapping to", "heading level", "No more headings")


class Session:
    """Xvfb, a session bus, the accessibility bus and Orca, in ROOT (open
    starts them, close ends them)."""

    def __init__(self, root):
        self.root, self.procs, self.env = root, [], {}
        # Orca's log, written to a terminal, which it writes a line at a
        # time (to a file it would hold them back): read as it comes.
        self.log, self.tty = os.openpty()
        self.said = b""
        self.reader = threading.Thread(target=self.read_log, daemon=True)
        self.reader.start()

    def read_log(self):
        """Keeps all Orca writes to its log."""
        while True:
            try:
                data = os.read(self.log, 65536)
            except OSError:
                return
            if not data:
                return
            self.said += data

    def open(self):
        root = self.root
        home = os.path.join(root, "home")
        os.makedirs(home)
        # A home of its own: Orca's settings, the buses' and speech's
        # sockets, the browser's files.
        self.env = {name: value for name, value in os.environ.items()
                    if not name.startswith(("XDG_", "DBUS_", "AT_SPI"))}
        self.env.update(HOME=home, GNOME_ACCESSIBILITY="1")
        reader, writer = os.pipe()
        self.start(["Xvfb", "-displayfd", str(writer), "-screen", "0",
                    "1280x1024x24", "-nolisten", "tcp"], pass_fds=(writer,))
        os.close(writer)
        with os.fdopen(reader) as f:
            self.env["DISPLAY"] = ":" + f.readline().strip()
        said = subprocess.run(["dbus-launch", "--sh-syntax"], env=self.env,
                              stdout=subprocess.PIPE, check=True).stdout
        # DBUS_SESSION_BUS_ADDRESS='...'; DBUS_SESSION_BUS_PID=N;
        for name, value in re.findall(rb"(\w+)='?([^';\n]*)'?;", said):
            self.env[name.decode()] = value.decode()
        self.start([BUS_LAUNCHER, "--launch-immediately"])
        # On a busy machine the accessibility bus may not answer Orca's
        # first call ("cannot connect to the Desktop"): it is started again.
        deadline = time.monotonic() + WAIT
        while True:
            orca = self.start(["orca", "--debug", "--debug-file=" +
                               os.ttyname(self.tty)])
            while orca.poll() is None and time.monotonic() < deadline and \
                    not any("Screen reader on." in s for s in self.spoken()):
                time.sleep(0.1)
            if orca.poll() is None or time.monotonic() >= deadline:
                break
            self.procs.remove(orca)
            time.sleep(0.5)
        if not self.heard_after(0, "Screen reader on."):
            with open(os.path.join(root, "orca.out"), errors="replace") as f:
                raise RuntimeError("Orca did not start: " + f.read()[-2000:])
        os.close(self.tty)

    def start(self, argv, **args):
        """Starts ARGV in the session, its output to a log of its own;
        returns the process."""
        out = open(os.path.join(self.root, os.path.basename(argv[0]) +
                                ".out"), "wb")
        # A process group of its own, so that what it starts (the
        # accessibility bus's daemon, a browser's processes) ends with it.
        proc = subprocess.Popen(argv, env=self.env, stdout=out,
                                stderr=subprocess.STDOUT,
                                start_new_session=True, **args)
        out.close()
        self.procs.append(proc)
        return proc

    def spoken(self):
        """Returns all Orca has said so far, in order."""
        return SPOKEN.findall(self.said.decode(errors="replace")
                              .replace("\r\n", "\n"))

    def heard_after(self, since, *texts, wait=WAIT):
        """Waits until Orca, after its first SINCE sayings, has said each of
        TEXTS in order; returns whether it did within WAIT seconds."""
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline:
            said = self.spoken()[since:]
            at = 0
            for text in texts:
                at = next((n + 1 for n in range(at, len(said))
                           if text in said[n]), None)
                if at is None:
                    break
            else:
                return True
            time.sleep(0.1)
        return False

    def keys(self, *names):
        """Presses each key of NAMES, as xdotool names them."""
        for name in names:
            subprocess.run(["xdotool", "key", "--delay", "80", name],
                           env=self.env, check=True)

    def close(self):
        for proc in reversed(self.procs):
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            proc.wait()
        os.close(self.log)
        if "DBUS_SESSION_BUS_PID" in self.env:
            subprocess.run(["kill", self.env["DBUS_SESSION_BUS_PID"]],
                           stderr=subprocess.DEVNULL)


def browser_argv(engine, profile):
    """Returns the command that starts ENGINE on an empty page, with a fresh
    PROFILE, or None where that browser is not installed."""
    found = next((shutil.which(n) for n in BROWSERS[engine]
                  if shutil.which(n)), None)
    if not found:
        return None
    url = "about:blank"
    os.makedirs(profile, exist_ok=True)
    if engine == "firefox":
        return [found, "--no-remote", "--profile", profile, url]
    # As root, Chromium starts only without its sandbox.
    root = ["--no-sandbox"] if os.geteuid() == 0 else []
    return [found] + root + [
        "--user-data-dir=" + profile, "--no-first-run",
        "--disable-background-networking", "--disable-component-update",
        "--disable-sync", "--force-renderer-accessibility",
        "--window-position=0,0", "--window-size=1200,900", url]


def story(answers):
    """Returns the lines the game writes for ANSWERS, as the live region
    hears them: each write's lines, the prompts apart."""
    lines = []
    for data, _ in vasktest.game_writes(answers):
        lines += [line.strip() for line in data.decode().split("\n")
                  if line.strip()]
    return lines


def play(session, since, answers, failures, which):
    """Plays ANSWERS once Orca, after its first SINCE sayings (those before
    the key that started the game), has said the field in focus mode; the
    story must be heard whole, in order, each line as often as written."""
    if not session.heard_after(since, FIELD, "Focus mode"):
        failures.append("%s: Orca did not say the answer field and its "
                        "focus mode; it said: %s" % (
                            which, session.spoken()[since:][-12:]))
        return
    # Each answer once its prompt has been heard, as a player waits for it.
    prompts = [p.decode().strip() for p in vasktest.PROMPTS]
    for number, answer in enumerate(answers):
        prompt = prompts[1] if number == len(answers) - 1 else prompts[0]
        if not session.heard_after(since, *[prompts[0]] * number + [prompt]):
            failures.append("%s: the prompt for %r was never heard; Orca "
                            "said: %s" % (which, answer,
                                          session.spoken()[since:][-12:]))
            return
        session.keys(*(list(answer) if answer.isdigit() else
                       ["shift+" + answer[0]] + list(answer[1:])), "Return")
    thanks = vasktest.TEXTS["thanks"].decode() + answers[-1]
    if not session.heard_after(since, thanks):
        failures.append("%s: the thanks %r was never heard; Orca said: %s"
                        % (which, thanks, session.spoken()[since:][-12:]))
    said = session.spoken()[since:]
    taken = [s for s in said if any(k in s for k in ORCA_KEYS)]
    if taken:
        failures.append("%s: the answers became Orca's own keys: %s"
                        % (which, taken))
    heard = "\n".join(said)
    at = 0
    for line in story(answers):
        found = heard.find(line, at)
        if found < 0:
            failures.append("%s: %r was not heard (in order); Orca said: %s"
                            % (which, line, said))
            break
        at = found + len(line)
    for line in set(story(answers)):
        if heard.count(line) != story(answers).count(line):
            failures.append("%s: %r was heard %d times, written %d" % (
                which, line, heard.count(line), story(answers).count(line)))
    if "The story so far" in heard:
        failures.append("%s: the live region's name is said" % which)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", required=True)
    parser.add_argument("--engine", choices=sorted(BROWSERS), required=True)
    args = parser.parse_args()
    for tool in ("Xvfb", "dbus-launch", "orca", "xdotool"):
        if not shutil.which(tool):
            return vasktest.skip("needs %s (Debian: orca, at-spi2-core, "
                                 "dbus-x11, xdotool, xvfb)" % tool)
    if not os.path.exists(BUS_LAUNCHER):
        return vasktest.skip("needs AT-SPI's bus (Debian: at-spi2-core)")
    # Orca runs once a user (CTest runs these tests one at a time).
    if subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                      stdout=subprocess.DEVNULL).returncode == 0:
        return vasktest.skip("an Orca of this user is running already")
    failures = []
    with tempfile.TemporaryDirectory() as root:
        argv = browser_argv(args.engine, os.path.join(root, "profile"))
        if argv is None:
            return vasktest.skip("needs " + BROWSERS[args.engine][0])
        session = Session(root)
        try:
            session.open()
            session.start(argv)
            # The page is opened once Orca reads the browser, as a player
            # opens it: a page that spoke before its browser was read
            # would not be heard. Without a window manager the keyboard
            # goes where the pointer is: it is taken out of the browser's
            # window and back in, which gives the window the focus again,
            # until Orca has said it (on a busy machine the browser's first
            # focus may come before it is read).
            deadline = time.monotonic() + 2 * WAIT
            while True:
                for spot in (("1270", "1010"), ("400", "300")):
                    subprocess.run(["xdotool", "mousemove", *spot],
                                   env=session.env, check=True)
                # Anything said after Orca's own start is the browser read.
                if session.heard_after(0, "Screen reader on.", "", wait=5):
                    break
                if time.monotonic() > deadline:
                    raise RuntimeError("Orca never read the browser's "
                                       "window; it said: %s" %
                                       session.spoken()[-10:])
            session.keys("ctrl+l")
            subprocess.run(["xdotool", "type", "--delay", "5", "file://" +
                            os.path.abspath(args.page)], env=session.env,
                           check=True)
            first = len(session.spoken())
            session.keys("Return")
            play(session, first, GAMES[0], failures, "the first game")
            if not session.heard_after(first, "Play again"):
                failures.append("Play again was never said")
            again = len(session.spoken())
            session.keys("Return")
            play(session, again, GAMES[1], failures, "after Play again")
        except (RuntimeError, OSError, subprocess.SubprocessError) as error:
            failures.append(str(error))
        finally:
            session.close()
    return vasktest.report(failures, "a screen reader's games, in " +
                           args.engine)


if __name__ == "__main__":
    sys.exit(main())
