#!/usr/bin/env python3
"""Feeds the game seeded random inputs and checks every run ends well.

Each input mixes numbers, signs, letters, random bytes and every kind of
whitespace, and is cut off at a random point. Every run must end within a
time limit with exit status 0, nothing on standard error, and a transcript
that keeps the game's rules: it begins with the introduction, BadDude's hit
points only fall by 2 after a kick, a shot always ends in the Best ending,
the third kick in the Good ending, and the farewell closes the output.
"""

import base64
import concurrent.futures
import json
import os
import random
import re
import subprocess
import sys

sys.path[:0] = [os.path.dirname(os.path.abspath(__file__)),
                os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib")]
import fight  # noqa: E402
import vasktest  # noqa: E402

T = vasktest.TEXTS
INTRO = T["intro"]
TURN = re.compile(re.escape(T["turn"]).replace(re.escape(b"{hero}"),
                                                rb"(-?\d+)")
                  .replace(re.escape(b"{hp}"), rb"(-?\d+)"))
KICK, SHOT, BEST, GOOD = T["kick"], T["shot"], T["best"], T["good"]
FAREWELL = re.compile(re.escape(T["farewell"] + T["thanks"]) +
                      rb"[^ \t\n\r\v\f]*\n")

# Faults that a game text changed without tests/texts.json shows as, and
# those a rule changed without the model shows as.
TEXT_FAULTS = ("the output does not begin", "expected a turn",
               "the farewell does not close")
TEXT_HINT = ("If a game text changed on purpose, run update-expected (cmake "
             "--build --preset dev --target update-expected): see "
             "HACKING.md, 'a game text'.")
RULE_FAULTS = ("Vask's HP shows", "BadDude's HP shows", "no Good ending",
               "no Best ending", "an ending after")
RULE_HINT = ("The transcripts break a rule of the fight as %s holds it: if a "
             "rule changed on purpose, change it there too, then run "
             "update-expected (HACKING.md, 'a rule of the fight')."
             % fight.WHERE)

PIECES = [b"1", b"2", b"0", b"3", b"-1", b"+1", b"01", b"002", b"+", b"-",
          b"99999999999", b"-2147483649", b"2147483647", b"kick", b"x",
          b"1abc", b"0x1A", b"Sam", b"Sam Smith"]
SPACES = [b" ", b"\t", b"\n", b"\r\n", b"\v", b"\f", b"\r", b"  \n\n"]


def make_input(rng):
    """Returns one random input, cut off at a random point."""
    parts = []
    for _ in range(rng.randint(0, 14)):
        roll = rng.random()
        if roll < 0.6:
            parts.append(rng.choice(PIECES))
        elif roll < 0.8:
            parts.append(bytes(rng.randrange(256)
                               for _ in range(rng.randint(1, 8))))
        parts.append(rng.choice(SPACES))
    data = b"".join(parts)
    return data[:rng.randint(0, len(data))]


def transcript_faults(out):
    """Returns what breaks the game's rules in the transcript OUT, or ''."""
    if not out.startswith(INTRO):
        return "the output does not begin with the introduction"
    pos, hero, baddude = len(INTRO), fight.HERO_HP, fight.BADDUDE_HP
    while True:
        turn = TURN.match(out, pos)
        if not turn:
            return "expected a turn at offset %d" % pos
        for who, shown, want in (("Vask", turn.group(1), hero),
                                 ("BadDude", turn.group(2), baddude)):
            if int(shown) != want:
                return "%s's HP shows %s, expected %d" % (
                    who, shown.decode(), want)
        pos = turn.end()
        if out.startswith(SHOT, pos):
            pos, hero = pos + len(SHOT), hero - fight.SHOT_DAMAGE
        elif out.startswith(KICK, pos):
            pos, baddude = pos + len(KICK), baddude - fight.KICK_DAMAGE
        elif out.startswith(b"\n", pos):
            pos += 1  # the input ended at this prompt
            break
        ending = BEST if hero <= 0 else GOOD if baddude <= 0 else None
        if ending is None:
            if out.startswith(BEST, pos) or out.startswith(GOOD, pos):
                return "an ending after a turn that leaves both standing"
            continue
        if not out.startswith(ending, pos):
            return "no %s ending when its fighter is down" % (
                "Best" if ending is BEST else "Good")
        pos += len(ending)
        break
    if not FAREWELL.fullmatch(out, pos):
        return "the farewell does not close the output (offset %d)" % pos
    return ""


def judge(result, timeout, crlf):
    """Returns a description of what went wrong in the run RESULT."""
    if result is None:
        return "no end after %g s" % timeout
    if result.returncode != 0:
        return "exit status %d, %d bytes out, standard error %r" % (
            result.returncode, len(result.stdout), result.stderr[:300])
    if result.stderr:
        return "standard error: %r" % result.stderr[:300]
    out = result.stdout.replace(b"\r\n", b"\n") if crlf else result.stdout
    return transcript_faults(out)


def run_batch(argv, inputs, timeout):
    """Plays every input in one process of the page's host (its --batch);
    returns a run for each, as vasktest.run would."""
    data = json.dumps([base64.b64encode(d).decode() for d in inputs])
    whole = vasktest.run(argv[:-1] + ["--batch", argv[-1]], data.encode(),
                         timeout * len(inputs))
    if whole is None or whole.returncode != 0:
        sys.exit(vasktest.report(["the batch did not end well: %r" % (
            whole and whole.stderr[-300:])], "random inputs"))
    runs = []
    for one in json.loads(whole.stdout):
        if one.get("error") == "timeout":
            runs.append(None)
            continue
        status = one.get("status")
        runs.append(subprocess.CompletedProcess(
            argv, 1 if status is None else status,
            base64.b64decode(one["stdout"]),
            one.get("error", "").encode()))
    return runs


def main():
    parser = vasktest.arg_parser(__doc__)
    parser.add_argument("--seed", type=int, default=20261222)
    parser.add_argument("--count", type=int, default=300)
    parser.add_argument("--batch", action="store_true",
                        help="play every input in one process of the "
                        "page's host (tools/run-host.mjs --batch)")
    args = parser.parse_args()
    count = args.count
    timeout = 5 * vasktest.slowdown(args)
    rng = random.Random(args.seed)
    inputs = [make_input(rng) for _ in range(count)]
    argv = vasktest.command(args.exe, args.emulator)
    # The faults by kind (offsets and counts aside), each said once with
    # its first input: a text changed breaks every input the same way.
    kinds = {}
    if args.batch:
        runs = run_batch(argv, inputs, timeout)
    else:
        # Eight games at once: under wine or qemu each spends most of its
        # time starting.
        with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
            runs = list(pool.map(lambda d: vasktest.run(argv, d, timeout),
                                 inputs))
    for number, (data, run) in enumerate(zip(inputs, runs)):
        fault = judge(run, timeout, args.crlf)
        if fault:
            kinds.setdefault(re.sub(r"\d+", "N", fault), []).append(
                "input %d (seed %d) %r: %s"
                % (number, args.seed, data, fault))
    failures = ["%d of %d inputs: %s" % (len(runs), count, runs[0])
                for runs in kinds.values()]
    if any(kind.startswith(TEXT_FAULTS) for kind in kinds):
        failures.append(TEXT_HINT)
    if any(kind.startswith(RULE_FAULTS) for kind in kinds):
        failures.append(RULE_HINT)
    return vasktest.report(failures, "%d random inputs" % count)


if __name__ == "__main__":
    sys.exit(main())
