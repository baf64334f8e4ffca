#!/usr/bin/env python3
"""Rewrites every expected output that the game itself produces, from the
built native game, and says what changed; review it with git diff, as any
snapshot tool's update. Run it as a build target:

    cmake --build --preset dev --target update-expected

It writes the transcript cases' .out (tests/cases/, and tests/windows-cases/
as the native game plays their input once Windows' text mode has read it:
CR LF as LF, Ctrl-Z its end), the terminal screens (tests/screens/*.screen;
those only the Windows console shows with the .exe under wine, where it is
built), and tests/texts.json, the texts every other test takes. Inputs
(.in, .keys) are written by hand, and so is the model of the fight,
tests/fight.json: the texts are found in the game's output by its rules,
so a rule changed in the game alone stops here, naming the model.

With --check it is the test expected-outputs: it writes nothing, compares
tests/texts.json and the cases with the game, and shows each kind of
difference once; the tests that compare with those files run after it
passes, so that a changed text fails once, not once per case and platform.
"""

import argparse
import json
import os
import re
import subprocess
import sys

# The tests' folder, whose fixtures this rewrites, beside this one.
HERE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                    "tests")
sys.path.insert(0, os.path.join(HERE, "lib"))
import fight  # noqa: E402
import vasktest  # noqa: E402


class RuleMismatch(Exception):
    """The game's output does not follow the model of the fight."""


class GameFailed(Exception):
    """The game did not play an input cleanly, so nothing can be written."""


# How long one game may take (--timeout); a game takes milliseconds.
TIMEOUT = 10


def play(exe, stdin_bytes, args=(), where=None):
    """Returns what the game writes for STDIN_BYTES, the input WHERE names
    (a case's file)."""
    what = where or "the input %r (finding the texts)" % stdin_bytes
    result = vasktest.run([exe] + list(args), stdin_bytes, timeout=TIMEOUT)
    if result is None:
        raise GameFailed("the game did not finish within %g s on %s"
                         % (TIMEOUT, what))
    if result.returncode != 0:
        raise GameFailed("the game %s on %s" % (
            vasktest.ended(result.returncode), what))
    if result.stderr:
        raise GameFailed("the game wrote %r on standard error on %s"
                         % (result.stderr[:300], what))
    return result.stdout


def collector(changed):
    """Returns put(path, data), which notes in CHANGED (path, old, new, the
    file's full path) where PATH holds other bytes than DATA; nothing is
    written until every game has played (write_all)."""
    def put(path, data):
        old = held(path)
        if old != data:
            changed.append((vasktest.from_root(path), old, data, path))
    return put


def write_all(changed):
    """Writes every change of CHANGED, each file whole: a new version beside
    it, then renamed over it."""
    for _, _, data, path in changed:
        temporary = path + ".new"
        with open(temporary, "wb") as f:
            f.write(data)
        os.replace(temporary, path)


def held(path):
    """Returns what PATH holds, or None where it is not there."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def summary(changed):
    """Returns the differences of CHANGED ((path, old, new) each), every
    kind shown once: the diff of the file that has the most of them, then
    of each file with a change not shown yet; the others are named."""
    diffs = [(path, vasktest.diff(old or b"", new, path))
             for path, old, new, _ in changed]
    diffs.sort(key=lambda d: -len(vasktest.changed_lines(d[1])))
    shown, seen, named = [], set(), []
    for path, diff in diffs:
        if vasktest.changed_lines(diff) - seen:
            seen |= vasktest.changed_lines(diff)
            shown.append(diff)
        else:
            named.append(path)
    if named:
        shown.append("The same changes in: " + ", ".join(sorted(named)))
    return "\n".join(shown)


def story(out, texts):
    """Returns what the transcript OUT tells, by the texts TEXTS: the
    kicks, the ending, and the name written back."""
    # A screen wraps long lines and drops trailing spaces: the endings by
    # their first line, the name to its line's end.
    ending = next((name for name in ("good", "best")
                   if texts[name].split(b"\n")[0].rstrip() in out), None)
    name = out.rpartition(texts["thanks"].rstrip())[2].split(b"\n")[0] \
        .strip() if texts["thanks"].rstrip() in out else None
    return out.count(texts["kick"].rstrip().split(b"\n")[-1]), ending, name


def told(tale):
    """Returns the story TALE in words."""
    kicks, ending, name = tale
    return "%d kick%s, %s, the name %s" % (
        kicks, "" if kicks == 1 else "s",
        "the %s ending" % ending.title() if ending else "no ending",
        repr(name.decode(errors="replace")) if name is not None else
        "not asked")


def stories_changed(changed, old, new):
    """Returns the cases of CHANGED whose story changed (another ending, or
    another name read: the kicks left over once fewer win), by the texts
    OLD and NEW: their input may no longer do what its name says."""
    notes = []
    for path, before, after, _ in changed:
        if path.endswith((".out", ".screen")) and before is not None and \
                story(before, old)[1:] != story(after, new)[1:]:
            base, kind = os.path.splitext(path)
            notes.append("%s%s: %s, now %s" % (
                base, {".out": ".in", ".screen": ".keys"}[kind],
                told(story(before, old)), told(story(after, new))))
    return notes


def cases(exe, put):
    """The transcript cases, native and Windows."""
    for folder, windows in (("cases", False), ("windows-cases", True)):
        directory = os.path.join(HERE, folder)
        for name in sorted(os.listdir(directory)):
            if not name.endswith(".in"):
                continue
            base = os.path.join(directory, name[:-3])
            with open(base + ".in", "rb") as f:
                stdin_bytes = f.read()
            if windows:
                # What a Windows text-mode stream reads of it.
                stdin_bytes = stdin_bytes.split(b"\x1a")[0].replace(
                    b"\r\n", b"\n")
            argv = []
            if os.path.exists(base + ".args"):
                with open(base + ".args", encoding="utf-8") as f:
                    argv = f.read().splitlines()
            put(base + ".out", play(exe, stdin_bytes, argv,
                                    vasktest.from_root(base + ".in")))


def screens(args, put, skipped, stuck):
    """The terminal screens, from terminal.py --print; notes in STUCK the
    screens whose keys the game plays to its end before their last step (a
    rule changed); raises GameFailed where the game crashed or hung."""
    linux = [s for s in args.linux_screens.split(",") if s]
    windows_only = [s for s in args.windows_screens.split(",")
                    if s and s not in linux]
    for name, extra in [(s, ["--exe", args.exe]) for s in linux] + \
            [(s, ["--exe", args.windows_exe or "", "--emulator",
                  args.wine or ""]) for s in windows_only]:
        if "" in extra:
            skipped.append("tests/screens/%s.screen (the Windows console "
                           "alone shows it: it needs the .exe and wine)"
                           % name)
            continue
        base = os.path.join(HERE, "screens", name)
        keys = vasktest.from_root(base + ".keys")
        env = dict(os.environ, WINEDEBUG="-all")
        if args.wine_prefix:
            env["WINEPREFIX"] = args.wine_prefix
        limit = 12 * TIMEOUT
        try:
            shown = subprocess.run(
                [sys.executable, os.path.join(HERE, "terminal.py"),
                 "--print"] + extra + [base], stdout=subprocess.PIPE,
                stderr=subprocess.PIPE, timeout=limit, env=env)
        except subprocess.TimeoutExpired:
            raise GameFailed("the game did not finish within %g s on %s"
                             % (limit, keys)) from None
        if shown.returncode == 0:
            put(base + ".screen", shown.stdout)
            continue
        said = (shown.stdout + shown.stderr).decode(errors="replace")
        if shown.returncode == vasktest.SKIP:
            raise GameFailed("%s cannot be played here: %s" % (
                keys, said.strip().splitlines()[-1].replace("skipped: ", "")))
        why = next((line.split(";")[0] for line in said.splitlines()
                    if line.startswith(("the ", "step ", "exit "))),
                   said.strip().splitlines()[-1] if said.strip() else
                   "terminal.py " + vasktest.ended(shown.returncode))
        # The game ended well before the keys did: they no longer fit the
        # game. Anything else is the game's fault.
        if why.startswith("the game exited with status 0 before"):
            stuck.append("%s: %s" % (keys, why))
        else:
            raise GameFailed("on %s: %s" % (
                keys, why.replace(", expected exit status 0", "")))


def split_by_old(block, first, second, names):
    """Splits BLOCK, the texts FIRST and SECOND (as texts.json last held
    them) one after the other, where one of them is still as it was."""
    if block.startswith(first):
        return first, block[len(first):]
    if block.endswith(second):
        return block[:-len(second)], second
    raise RuntimeError("%s and %s both changed, and the game writes them "
                       "together: set them in tests/texts.json by hand, so "
                       "that %r is the two joined" % (names + (block,)))


def number_at(text, number, avoid=None):
    """Returns where NUMBER (whole) stands in TEXT, outside AVOID (a span),
    if it stands there once; else None."""
    spots = [m.start() for m in re.finditer(
        r"(?<!\d)%d(?!\d)" % number, text)
        if avoid is None or not avoid[0] <= m.start() < avoid[1]]
    return spots[0] if len(spots) == 1 else None


def texts(exe, old):
    """Returns the texts, found in the game's output by the model's rules.
    OLD is texts.json as it was, to split the two pairs of texts the game
    always writes together."""
    idle = next(n for n in range(100) if n not in (fight.KICK, fight.SHOT))
    line = lambda *answers: b"".join(b"%d\n" % a for a in answers)  # noqa
    ended = play(exe, b"")
    # An idle answer repeats the first turn: its length, then its place.
    again = play(exe, line(idle))
    size = len(again) - len(ended)
    start = next((i for i in range(len(ended)) if size > 0 and
                  again[i:i + size] == again[i + size:i + 2 * size]), None)
    if start is None:
        raise RuntimeError("an idle answer (%d) did not repeat the first "
                           "turn" % idle)
    intro, first = ended[:start], ended[start:start + size]
    # The input's end at a prompt, then the farewell and an empty name.
    closing = ended[start + size:]
    if not closing.startswith(b"\n"):
        raise RuntimeError("the game does not end the prompt's line when "
                           "the input ends there")
    farewell, thanks = split_by_old(closing[1:-1], old["farewell"],
                                    old["thanks"], ("farewell", "thanks"))
    # A kick, and the turn after it, by an idle answer again.
    kicked = play(exe, line(fight.KICK))[start + size:]
    kicked_idle = play(exe, line(fight.KICK, idle))[start + size:]
    after = len(kicked_idle) - len(kicked)
    if after <= 0:
        raise RuntimeError("a kick ended the fight")
    kick = kicked[:len(kicked) - after - len(closing)]
    second = kicked[len(kick):len(kick) + after]
    # BadDude's hit points: where the first two turns differ, as the model
    # has them.
    hp = fight.BADDUDE_HP
    at = number_at(first.decode(), hp)
    now, then = str(hp).encode(), str(hp - fight.KICK_DAMAGE).encode()
    if at is None or second != first[:at] + then + first[at + len(now):]:
        raise RuleMismatch(
            "the first turn does not show BadDude's %d hit points, or a kick "
            "does not take him to %d: %r, then %r" % (
                hp, hp - fight.KICK_DAMAGE, first, second))
    hero = number_at(first.decode(), fight.HERO_HP, (at, at + len(str(hp))))
    if hero is None:
        raise RuleMismatch("the first turn does not show Vask's %d hit "
                           "points once: %r" % (fight.HERO_HP, first))
    marks = sorted([(hero, len(str(fight.HERO_HP)), "{hero}"),
                    (at, len(str(hp)), "{hp}")])
    turn = first.decode()
    for spot, length, mark in reversed(marks):
        turn = turn[:spot] + mark + turn[spot + length:]
    shown = lambda hp_now: turn.replace(  # noqa
        "{hero}", str(fight.HERO_HP)).replace("{hp}", str(hp_now)).encode()
    # The shot and the Best ending, written together.
    shot_best = play(exe, line(fight.SHOT))[start + size:-len(closing) + 1]
    shot, best = split_by_old(shot_best, old["shot"], old["best"],
                              ("shot", "best"))
    # The Good ending, after the kicks that win by the rules.
    wins = fight.kicks_to_win()
    won = play(exe, line(*[fight.KICK] * wins))
    fought = intro + b"".join(shown(hp - n * fight.KICK_DAMAGE) + kick
                              for n in range(wins))
    if not won.startswith(fought) or not won.endswith(closing[1:]):
        raise RuleMismatch("%d kicks do not win as the model says:\n%s" % (
            wins, vasktest.diff(fought + b"...", won, "the game")))
    good = won[len(fought):-len(closing) + 1]
    found = {"intro": intro, "turn": turn.encode(), "kick": kick,
             "shot": shot, "best": best, "good": good,
             "farewell": farewell, "thanks": thanks}
    return {name: found[name].decode() for name in old}


def failed(text, check):
    """Prints TEXT, a failure, and returns 1; as the CHECK, has CTest say
    its first and last lines again after its list of the tests that wait
    for it (VASK_FIRST_LOG), which did not run."""
    print(text)
    log = os.environ.get("VASK_FIRST_LOG")
    if log and check:
        lines = text.splitlines()
        with open(log, "w", encoding="utf-8") as f:
            f.write("The tests marked Not Run wait for expected-outputs, "
                    "which failed:\n  %s\n  %s\n" % (lines[0][:300],
                                                    lines[-1]))
    return 1


def main():
    global TIMEOUT  # pylint: disable=global-statement
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", required=True, help="the native game")
    parser.add_argument("--check", action="store_true",
                        help="write nothing: say what differs from the game "
                        "in tests/texts.json and the cases, and fail if "
                        "anything does (the screens' own tests check them)")
    parser.add_argument("--linux-screens", default="")
    parser.add_argument("--windows-screens", default="")
    parser.add_argument("--windows-exe")
    parser.add_argument("--wine")
    parser.add_argument("--wine-prefix", help="the tests' wine prefix")
    parser.add_argument("--timeout", type=float, default=TIMEOUT,
                        help="seconds a game may take (default %(default)s)")
    args = parser.parse_args()
    TIMEOUT = args.timeout
    name = "expected-outputs" if args.check else "update-expected"
    changed, skipped, stuck = [], [], []
    put = collector(changed)
    path = os.path.join(HERE, "texts.json")
    with open(path, encoding="utf-8") as f:
        old = json.load(f)
    # Every game is played before anything is written: a game that fails on
    # one input leaves the whole tree as it was.
    nothing = "" if args.check else "; nothing was written"
    try:
        found = texts(args.exe, {k: v.encode() for k, v in old.items()})
        put(path, (json.dumps(found, indent=2, ensure_ascii=False) +
                   "\n").encode())
        cases(args.exe, put)
        if not args.check:
            screens(args, put, skipped, stuck)
    except RuleMismatch as error:
        return failed(
            "%s: the game breaks a rule of the fight as %s holds it: %s.\n"
            "If the rule changed on purpose, change %s too (HACKING.md, "
            "'a rule of the fight'), then run update-expected (%s)%s." % (
                name, fight.WHERE, error, fight.WHERE, vasktest.UPDATE,
                nothing), args.check)
    except (GameFailed, RuntimeError) as error:
        return failed("%s: %s%s." % (name, error, nothing), args.check)
    if args.check:
        if not changed:
            return 0
        return failed(
            "expected-outputs: %d file%s differ%s from what the game writes "
            "now:\n%s\nIf the change is meant, run update-expected (%s) and "
            "review it with git diff; else the game is wrong. The tests that "
            "compare with these files wait for them to agree." % (
                len(changed), "" if len(changed) == 1 else "s",
                "s" if len(changed) == 1 else "", summary(changed),
                vasktest.UPDATE), True)
    notes = stories_changed(changed, {k: v.encode() for k, v in old.items()},
                            {k: v.encode() for k, v in found.items()})
    if notes:
        print("update-expected: these inputs tell another story than "
              "before; check that each still does what its line in its "
              "folder's README.md says (else rewrite it and run "
              "update-expected again):\n  " +
              "\n  ".join(notes))
    if stuck:
        print("update-expected: these screens' keys do not play to their "
              "end in the game now; rewrite them and run update-expected "
              "again (nothing was written):\n  " + "\n  ".join(stuck))
        return 1
    write_all(changed)
    rewritten = [p for p, before, _, _ in changed if before is not None]
    made = [p for p, before, _, _ in changed if before is None]
    if rewritten:
        print("update-expected: %d file%s rewritten from the game (review "
              "them with git diff):\n  %s" % (
                  len(rewritten), "" if len(rewritten) == 1 else "s",
                  "\n  ".join(rewritten)))
    if made:
        print("update-expected: %d new file%s written from the game (git "
              "diff does not show %s: read it, then git add it):\n  %s"
              % (len(made), "" if len(made) == 1 else "s",
                 "it" if len(made) == 1 else "them", "\n  ".join(made)))
    if not changed:
        print("update-expected: every expected output is the game's already")
    for what in skipped:
        print("update-expected: left as it was: " + what)
    return 0


if __name__ == "__main__":
    sys.exit(main())
