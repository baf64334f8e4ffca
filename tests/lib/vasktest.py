"""Helpers shared by the test drivers: running the game and showing diffs."""

import argparse
import difflib
import fcntl
import hashlib
import itertools
import json
import os
import signal
import subprocess

import fight

# The driver exits with this when a test cannot run here; CTest reports it
# as skipped (SKIP_RETURN_CODE).
SKIP = 77

# The game's texts, by name, as bytes: tests/texts.json, which
# update-expected writes from the game and the transcript checker holds to
# every committed case. A turn's "{hero}" and "{hp}" stand for the
# fighters' hit points.
# The tests' folder, which holds the fixtures; this file is in its lib/.
TESTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
with open(os.path.join(TESTS, "texts.json"), encoding="utf-8") as _f:
    TEXTS = {name: text.encode() for name, text in json.load(_f).items()}
# The two prompts the game waits at: the last lines of a turn and of the
# farewell, each ending in a space.
PROMPTS = tuple(TEXTS[name].rsplit(b"\n", 1)[-1]
                for name in ("turn", "farewell"))


def turn(hp, hero=fight.HERO_HP):
    """Returns the turn that shows BadDude with HP hit points (and Vask with
    HERO)."""
    return TEXTS["turn"].replace(b"{hero}", str(hero).encode()).replace(
        b"{hp}", str(hp).encode())


def first_turn():
    """Returns the fight's first turn, as the rules start it."""
    return turn(fight.BADDUDE_HP)


# Where the game flushes: after each sentence of the introduction (the
# empty line after the second and the fourth with it), each hit-point line,
# each prompt, the line a prompt's end of input closes, an ending with its
# empty line, and the thanks. The fight's two opening lines (the last of
# TEXTS["intro"]), an action's two lines and the birthday line are not
# flushed: they leave with what follows them.
OPENING_LINES = 2


def game_writes(answers):
    """Returns the writes the game makes for ANSWERS (whole numbers, then
    perhaps the name, one a line; the input ends after them), each as
    (bytes, how many answers the game has read before it)."""
    intro = TEXTS["intro"].splitlines(keepends=True)
    writes = []
    for line in intro[:-OPENING_LINES]:
        if line == b"\n" and writes:
            writes[-1] = (writes[-1][0] + line, 0)
        else:
            writes.append((line, 0))
    state = {"pending": b"".join(intro[-OPENING_LINES:]), "read": 0}

    def write(data):
        writes.append((state["pending"] + data, state["read"]))
        state["pending"] = b""

    def show_turn(hero, hp):
        for line in turn(hp, hero).splitlines(keepends=True):
            write(line)

    choices = [int(a) for a in itertools.takewhile(
        lambda a: a.lstrip("+-").isdigit(), answers)]
    events, used = fight.fight(choices)
    hero, hp = fight.HERO_HP, fight.BADDUDE_HP
    for event in events:
        if event[0] == "turn":
            show_turn(hero, hp)
            state["read"] += 1
        elif event[0] in ("kick", "shot"):
            state["pending"] = TEXTS[event[0]]
            hero -= fight.SHOT_DAMAGE if event[0] == "shot" else 0
            hp -= fight.KICK_DAMAGE if event[0] == "kick" else 0
        else:
            write(TEXTS[event[0]])
    name = b""
    if events[-1][0] in ("best", "good"):
        name = answers[used].encode() if used < len(answers) else b""
    else:
        # The input ends at a prompt, whose line is closed.
        show_turn(hero, hp)
        write(b"\n")
    write(TEXTS["farewell"])
    state["read"] += 1
    write(TEXTS["thanks"] + name + b"\n")
    return writes


def read_case(path):
    """Returns (standard input, expected standard output) of the transcript
    case at PATH (without its .in or .out extension)."""
    with open(path + ".in", "rb") as f:
        stdin_bytes = f.read()
    with open(path + ".out", "rb") as f:
        return stdin_bytes, f.read()


def command(exe, emulator):
    """Returns the argument list that starts the game, under EMULATOR if set:
    a program, or a list of a program and its arguments."""
    if isinstance(emulator, str):
        emulator = [emulator] if emulator else []
    return list(emulator) + [exe]


def to_crlf(text):
    """Returns TEXT with every newline written the way a Windows text-mode
    stream writes it."""
    return text.replace(b"\n", b"\r\n")


def visible(line):
    """Returns LINE (bytes) as printable text with its end marked by '$', so
    trailing spaces, carriage returns and missing newlines show in a diff."""
    out = []
    for byte in line:
        ch = chr(byte)
        if ch == "\n":
            continue
        if ch == "\r":
            out.append("\\r")
        elif ch == "\t":
            out.append("\\t")
        elif ch == "\\":
            out.append("\\\\")
        elif 32 <= byte < 127:
            out.append(ch)
        else:
            out.append("\\x%02x" % byte)
    out.append("$" if line.endswith(b"\n") else "  (no newline)")
    return "".join(out)


def diff_lines(expected, actual, label):
    """Returns a unified diff of two lists of text lines."""
    return "\n".join(difflib.unified_diff(
        expected, actual, "expected " + label, "actual " + label,
        lineterm=""))


def diff(expected, actual, label):
    """Returns a unified diff of two byte strings, one shown line per line."""
    return diff_lines([visible(x) for x in expected.splitlines(keepends=True)],
                      [visible(x) for x in actual.splitlines(keepends=True)],
                      label)


def check_run(result, expected, fixture=None):
    """Returns a list of failures of a finished run against EXPECTED stdout
    (the fixture file FIXTURE holds it, if named): a byte diff, anything on
    standard error, and a non-zero exit status."""
    failures = []
    if result.stdout != expected:
        shown = diff(expected, result.stdout, "stdout")
        failures.append(fixture_differs(fixture, shown) if fixture else shown)
    if result.stderr:
        failures.append("standard error is not empty:\n" +
                        "\n".join(visible(x) for x in
                                  result.stderr.splitlines(keepends=True)))
    if result.returncode != 0:
        failures.append("the game %s, expected exit status 0"
                        % ended(result.returncode))
    return failures


def ended(returncode):
    """Returns how a process that ended with RETURNCODE (negative for a
    signal, as subprocess has it) ended, in words."""
    if returncode < 0:
        try:
            return "was killed by " + signal.Signals(-returncode).name
        except ValueError:
            return "was killed by signal %d" % -returncode
    return "exited with status %d" % returncode


def run(argv, stdin_bytes=None, timeout=10, **popen_args):
    """Runs ARGV to its end with STDIN_BYTES as its input (or as POPEN_ARGS
    say); returns the CompletedProcess, or None when it outlived TIMEOUT."""
    try:
        return subprocess.run(
            argv, input=stdin_bytes, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, timeout=timeout, **popen_args)
    except subprocess.TimeoutExpired:
        return None


def own_flags_only():
    """Returns the environment without a native build's compiler flags
    (a distribution's CXXFLAGS, say), for a build with another compiler."""
    return {name: value for name, value in os.environ.items()
            if name not in ("CFLAGS", "CXXFLAGS", "CPPFLAGS", "LDFLAGS")}


# The clone's root, where a contributor stands: the paths a failure names
# are taken from here.
ROOT = os.path.dirname(TESTS)
UPDATE = "cmake --build --preset dev --target update-expected"


def from_root(path):
    """Returns PATH as the contributor sees it, from the clone's root."""
    return os.path.relpath(os.path.abspath(path), ROOT)


def fixture_differs(path, shown):
    """Returns the failure of output that differs from the fixture at PATH:
    the diff SHOWN, where the fixture is, and how to mend it; in one line
    when another test of this run has shown the same changes."""
    first = shown_first(shown)
    if first:
        return ("the output differs from %s with the same changes as %s "
                "(shown there): run update-expected if they are meant"
                % (from_root(path), first))
    return ("the output differs from %s:\n%s\nIf the change is meant, run "
            "update-expected (%s), which also says when a rule of the fight "
            "changed without its model, tests/fight.json; else the game is "
            "wrong." % (from_root(path), shown, UPDATE))


def once(shown):
    """Returns the diff SHOWN, or a line naming the test that has shown the
    same changes already."""
    first = shown_first(shown)
    return "  (the same changes as %s shows)" % first if first else shown


def changed_lines(shown):
    """Returns the lines the diff SHOWN takes out and puts in, without their
    places and line ends: two outputs changed the same way (a text, on
    every platform) have the same."""
    return {line.replace("\\r", "") for line in shown.splitlines()
            if line[:1] in "+-" and line[:3] not in ("+++", "---")}


def shown_first(shown):
    """Returns the test of this run (VASK_DIFF_LOG notes them) that showed
    the same changes as the diff SHOWN, or None, noting this one: a text
    changed breaks every case on every platform the same way."""
    log = os.environ.get("VASK_DIFF_LOG")
    if not log:
        return None
    key = hashlib.sha256("\n".join(sorted(changed_lines(shown))).encode()) \
        .hexdigest()[:16]
    with open(log, "a+", encoding="utf-8") as f:
        fcntl.flock(f, fcntl.LOCK_EX)
        f.seek(0)
        for line in f:
            seen, _, test = line.rstrip("\n").partition(" ")
            if seen == key:
                return test
        f.write("%s %s\n" % (key, os.environ.get("VASK_TEST_NAME", "?")))
    return None


def screen_end(lines, rows=6):
    """Returns the last ROWS of the screen LINES, for a failure to show where
    the game stood (the screen's differences show in its own diff)."""
    above = len(lines) - rows
    return "\n".join((["(%d rows above)" % above] if above > 0 else []) +
                     list(lines[-rows:]))


def report(failures, what):
    """Prints FAILURES and returns the process exit code for them."""
    if not failures:
        return 0
    # In one write, so that reports made side by side do not mix.
    print("\n".join(["FAIL: " + what] + failures), flush=True)
    return 1


def skip(reason):
    """Reports the test as skipped for REASON, to the log that CTest prints
    after the tests, and returns the exit code for it (where every test must
    run, CTest counts that code as a failure)."""
    print("skipped: " + reason)
    log = os.environ.get("VASK_SKIP_LOG")
    if log:
        with open(log, "a", encoding="utf-8") as f:
            f.write("%s: %s\n" % (os.environ.get("VASK_TEST_NAME", "?"),
                                   reason))
    return SKIP


def arg_parser(description, exe_required=True):
    """Returns an argument parser with the options every driver takes."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--exe", required=exe_required,
                        help="the game to test")
    parser.add_argument("--emulator", action="append", default=[],
                        help="program that runs the game, such as wine; "
                        "again for each of its arguments")
    parser.add_argument("--crlf", action="store_true",
                        help="expect newlines as a Windows text-mode stream "
                        "writes them")
    return parser


def slowdown(args):
    """Returns how much longer than natively a run may take: an emulator
    such as wine starts a program far more slowly."""
    return 6 if args.emulator else 1
