#!/usr/bin/env python3
"""Measures what the game costs, fed from a pipe, on release builds.

    python3 bench/bench.py [--runs N] [--turns N] [--name-mb N]

It builds the game as each package ships it (build/bench, each from its
package's preset: static as in the .tar.gz, dynamic as in the .deb, the .exe
where MinGW-w64 is installed) and the yardsticks of bench/transcript.c
linked the same ways, then reports the size of each, the wall time of a
whole short game against the yardsticks (timed by bench/spawntime.c), the
cost of a million turns that change nothing (time, write and read system
calls, peak memory), and peak memory for a short game and for a huge name.
Each figure the game must reach is printed with PASS or FAIL beside it, and
the script exits with status 1 if any fails. strace is needed for the
yardstick and the system call counts (Debian: apt-get install strace).
"""

import argparse
import datetime
import os
import platform
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build", "bench")
GAME = os.path.join(BUILD, "static", "vask-rpg")
DYNAMIC_GAME = os.path.join(BUILD, "dynamic", "vask-rpg")
WINDOWS_GAME = os.path.join(BUILD, "windows", "vask-rpg.exe")
# The yardsticks: the game's system calls, or its transcript in one write.
CALLS = os.path.join(BUILD, "calls-static")
DYNAMIC_CALLS = os.path.join(BUILD, "calls-dynamic")
ONCE = os.path.join(BUILD, "once-static")
DYNAMIC_ONCE = os.path.join(BUILD, "once-dynamic")
WINDOWS_ONCE = os.path.join(BUILD, "once.exe")
MAXRSS = os.path.join(BUILD, "maxrss")
SPAWNTIME = os.path.join(BUILD, "spawntime")
CASE = os.path.join(ROOT, "tests", "cases", "three-kicks")

verdicts = []


def figure(label, value, ok, limit):
    """Prints one measured figure with its verdict against LIMIT."""
    verdicts.append(ok)
    print("  %-44s %-22s %s  (%s)" % (label, value, "PASS" if ok else "FAIL",
                                      limit))


def c_literal(data):
    """Returns DATA as the lines of a C string literal."""
    lines = []
    for line in data.splitlines(keepends=True):
        body = "".join(chr(b) if 32 <= b < 127 and chr(b) not in '"\\?'
                       else "\\%03o" % b for b in line)
        lines.append('    "%s"\n' % body)
    return "".join(lines)


def game_steps(data):
    """Returns the static game's system calls on the input DATA, as the
    lengths of its writes and 0 for each read, taken with strace."""
    strace = shutil.which("strace")
    if not strace:
        sys.exit("strace is needed (Debian: apt-get install strace)")
    with tempfile.TemporaryDirectory() as tmp:
        log = os.path.join(tmp, "strace")
        play([strace, "-qq", "-e", "trace=read,write", "-o", log, GAME], data)
        steps = []
        with open(log) as f:
            for line in f:
                call = re.match(r"(read|write)\(([01]),.* = (\d+)$", line)
                if call and call.group(2) == ("0" if call.group(1) == "read"
                                              else "1"):
                    steps.append(0 if call.group(1) == "read"
                                 else int(call.group(3)))
    return steps


def cached(tree, name):
    """Returns the value of NAME in the CMake cache of TREE."""
    with open(os.path.join(tree, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith(name + ":"):
                return line.rstrip("\n").split("=", 1)[1]
    sys.exit("%s is not in %s's CMake cache" % (name, tree))


def build():
    """Builds the games as the packages ship them, the yardsticks linked the
    same ways (their transcript and system calls taken from the case they
    mirror and the game playing it) and the memory meter, into
    build/bench."""
    quiet = dict(stdout=subprocess.DEVNULL, check=True)
    mingw_gcc = None
    # Each configured by its package's own preset, so it is built exactly so;
    # the .exe only where its toolchain file finds the MinGW-w64 tools.
    for name, preset in (("static", "package-tgz"), ("dynamic", "package-deb"),
                         ("windows", "package-zip")):
        tree = os.path.join(BUILD, name)
        configure = subprocess.run(["cmake", "--preset", preset, "-B", tree,
                                    "-DBUILD_TESTING=OFF"], cwd=ROOT,
                                   stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL
                                   if name == "windows" else None)
        if name == "windows" and configure.returncode != 0:
            continue
        configure.check_returncode()
        subprocess.run(["cmake", "--build", tree], **quiet)
        if name == "windows":
            mingw_gcc = cached(tree, "VASK_MINGW_CXX")[:-len("g++")] + "gcc"
    stdin_bytes, expected = read_case()
    steps = game_steps(stdin_bytes)
    if sum(steps) != len(expected):
        sys.exit("the game's writes are not the short game's transcript")
    with open(os.path.join(BUILD, "transcript.inc"), "w") as f:
        f.write("static const char transcript[] =\n%s    ;\n"
                "static const size_t steps[] = {%s};\n"
                % (c_literal(expected), ", ".join(map(str, steps))))
    source = [os.path.join(ROOT, "bench", "transcript.c"), "-I", BUILD]
    cc = os.environ.get("CC") or shutil.which("cc") or "gcc"
    for out, flags in ((CALLS, ["-static", "-DSAME_CALLS"]),
                       (DYNAMIC_CALLS, ["-DSAME_CALLS"]),
                       (ONCE, ["-static"]), (DYNAMIC_ONCE, [])):
        subprocess.run([cc, "-O2", "-s", "-o", out] + flags + source,
                       check=True)
    if mingw_gcc:
        subprocess.run([mingw_gcc, "-O2", "-s", "-static",
                        "-o", WINDOWS_ONCE] + source, check=True)
    # Timed as a player has them, unpacked from a package: a file written in
    # one go maps faster than the linker's own output, whatever the program.
    for path in (GAME, DYNAMIC_GAME, CALLS, DYNAMIC_CALLS, ONCE,
                 DYNAMIC_ONCE):
        shutil.copyfile(path, path + ".tmp")
        shutil.copymode(path, path + ".tmp")
        os.replace(path + ".tmp", path)
    subprocess.run([cc, "-O2", "-o", SPAWNTIME,
                    os.path.join(ROOT, "bench", "spawntime.c")], check=True)
    # Static where it can be, so the meter's own memory is as small as it gets.
    meter = [cc, "-O2", "-o", MAXRSS, os.path.join(ROOT, "bench", "maxrss.c")]
    if subprocess.run(meter + ["-static"], stderr=subprocess.DEVNULL
                      ).returncode != 0:
        subprocess.run(meter, check=True)


def sizes():
    """Reports each shipped binary's size beside the yardstick's."""
    print("Size of each shipped binary (stripped) beside the minimal C "
          "program linked the same way:")
    for label, game, stick in (
            (".tar.gz game, static", GAME, ONCE),
            (".deb game, dynamic", DYNAMIC_GAME, DYNAMIC_ONCE),
            (".zip game, the .exe", WINDOWS_GAME, WINDOWS_ONCE)):
        if not os.path.exists(game):
            print("  %-44s (not built: no MinGW-w64)" % label)
            continue
        g, c = os.path.getsize(game), os.path.getsize(stick)
        value = "%d KiB (C: %d KiB)" % (g // 1024, c // 1024)
        if game == WINDOWS_GAME:
            figure(label, value, g <= 1000 * 1000, "at most 1 MB")
        else:
            print("  %-44s %s" % (label, value))
    print()


def play(argv, data, keep=False):
    """Runs ARGV with DATA on a pipe as its standard input, reading its
    output; returns (wall seconds, bytes written), or with KEEP (wall
    seconds, the output)."""
    in_r, in_w = os.pipe()
    out_r, out_w = os.pipe()
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=[
        (os.POSIX_SPAWN_DUP2, in_r, 0), (os.POSIX_SPAWN_DUP2, out_w, 1),
        (os.POSIX_SPAWN_CLOSE, in_w), (os.POSIX_SPAWN_CLOSE, out_r)])
    os.close(in_r)
    os.close(out_w)

    def feed():
        try:
            view = memoryview(data)
            while view:
                view = view[os.write(in_w, view[:1 << 20]):]
        except BrokenPipeError:
            pass  # the program stopped reading, as the yardstick never starts
        finally:
            os.close(in_w)
    writer = threading.Thread(target=feed)
    writer.start()
    written, kept = 0, []
    while True:
        chunk = os.read(out_r, 1 << 20)
        if not chunk:
            break
        written += len(chunk)
        if keep:
            kept.append(chunk)
    os.close(out_r)
    _, status = os.waitpid(pid, 0)
    wall = time.perf_counter() - start
    writer.join()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("%s exited with status %d" % (argv[0], status))
    return wall, b"".join(kept) if keep else written


def peak_kib(data):
    """Returns (peak resident memory in KiB, wall seconds, bytes written) of
    the game on the input DATA."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "kib")
        wall, written = play([MAXRSS, out, GAME], data)
        with open(out) as f:
            return int(f.read()), wall, written


def syscalls(data):
    """Returns {'read': n, 'write': n}: the system calls the game makes on
    DATA, counted by strace."""
    with tempfile.TemporaryDirectory() as tmp:
        log = os.path.join(tmp, "strace")
        play([shutil.which("strace"), "-f", "-c", "-e",
              "trace=read,write", "-o", log, GAME], data)
        with open(log) as f:
            counts = {}
            for line in f:
                cols = line.split()
                if len(cols) >= 5 and cols[-1] in ("read", "write"):
                    counts[cols[-1]] = int(cols[3])
    return counts


def short_game(runs):
    """Times the whole short game against the yardsticks linked the same
    way, in turn: the static game (.tar.gz) and the dynamic one (.deb)."""
    stdin_bytes, expected = read_case()
    print("A whole short game (three kicks and a name), process start "
          "included, %d runs of each in turn:" % runs)
    for label, exe, calls, once, limit in (
            ("static", GAME, CALLS, ONCE, 1.2),
            ("dynamic", DYNAMIC_GAME, DYNAMIC_CALLS, DYNAMIC_ONCE, None)):
        programs = (exe, calls, once)
        for _ in range(5):  # warm the page cache for all three
            for program in programs:
                if play([program], stdin_bytes, keep=True)[1] != expected:
                    sys.exit("%s does not write the short game's transcript"
                             % program)
        medians = subprocess.run(
            [SPAWNTIME, str(runs), CASE + ".in"] + list(programs),
            stdout=subprocess.PIPE, text=True, check=True).stdout.split()
        g, c, o = (int(ns) * 1e-9 for ns in medians)
        print("  %-44s %.3f ms" % ("game, %s, median wall time" % label,
                                   g * 1e3))
        print("  %-44s %.3f ms" % ("C, the game's system calls", c * 1e3))
        print("  %-44s %.3f ms" % ("C, the transcript in one write", o * 1e3))
        ratio = "game / C with the game's calls, %s" % label
        if limit:
            figure(ratio, "%.3f" % (g / c), g <= limit * c,
                   "at most %g" % limit)
        else:
            print("  %-44s %.3f" % (ratio, g / c))
        print("  %-44s %.3f" % ("game / C in one write, %s" % label, g / o))


def read_case():
    """Returns the short game's input and transcript, from its test case."""
    with open(CASE + ".in", "rb") as f, open(CASE + ".out", "rb") as g:
        return f.read(), g.read()


def idle_game(turns):
    """Returns the input of a game of TURNS turns: all but the last change
    nothing, the last is a 2, and a name follows."""
    return b"0\n" * (turns - 1) + b"2\nSam\n"


def idle_turns(turns):
    """Measures TURNS turns that change nothing, then a 2 and a name; returns
    the game's peak memory in KiB."""
    data = idle_game(turns + 1)
    print("%d turns that change nothing, then a 2 and a name (%d bytes of "
          "input):" % (turns, len(data)))
    wall, _ = play([GAME], data)
    print("  %-44s %.3f us" % ("wall time per turn", wall / turns * 1e6))
    if shutil.which("strace"):
        # The cost of one more idle turn: this game against a 10-turn one.
        many, few = syscalls(data), syscalls(idle_game(10))
        writes = (many["write"] - few["write"]) / (turns - 9)
        print("  %-44s %d" % ("write calls in all", many["write"]))
        figure("write calls per idle turn", "%.4f" % writes, writes <= 3,
               "at most 3")
        per_read = len(data) / max(many["read"], 1)
        figure("read calls", "%d (%.0f B each)" % (many["read"], per_read),
               per_read >= 1024, "at most one per 1 KiB of input")
    else:
        print("  (no strace: system calls not counted)")
        verdicts.append(False)
    return peak_kib(data)[0]


def memory(idle_rss, name_mb):
    """Compares peak memory of a 10-turn game, the idle turns and a huge
    name."""
    small_rss = peak_kib(idle_game(10))[0]
    print("Peak resident memory:")
    print("  %-44s %d KiB" % ("10-turn game", small_rss))
    figure("after the idle turns", "%d KiB" % idle_rss,
           idle_rss - small_rss <= 1024, "within 1 MiB of the 10-turn game")
    size = name_mb * 1000 * 1000
    name = b"2\n" + b"N" * size + b"\n"
    rss, wall, written = peak_kib(name)
    if written < size:
        sys.exit("the name was not written back whole")
    figure("%d MB name" % name_mb, "%d KiB (%.2fx)" % (rss, rss * 1024 / size),
           rss * 1024 < 3 * size, "under 3x the name's size")
    print("  %-44s %.2f s" % ("%d MB name, wall time" % name_mb, wall))


def machine():
    """Prints when and where the figures were taken."""
    cpu = ""
    try:
        with open("/proc/cpuinfo") as f:
            cpu = next((l.split(":", 1)[1].strip() for l in f
                        if l.startswith("model name")), "")
    except OSError:
        pass
    cxx = subprocess.run(["c++", "--version"], stdout=subprocess.PIPE,
                         text=True).stdout.splitlines()[0]
    print("Date:     %s" % datetime.datetime.now().strftime("%Y-%m-%d %H:%M"))
    print("Machine:  %s, %s, %d cores" % (platform.platform(), cpu or "?",
                                         os.cpu_count()))
    print("Compiler: %s" % cxx)
    print()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=1000)
    parser.add_argument("--turns", type=int, default=1000000)
    parser.add_argument("--name-mb", type=int, default=100)
    args = parser.parse_args()
    build()
    machine()
    sizes()
    short_game(max(args.runs, 30))
    idle_rss = idle_turns(args.turns)
    memory(idle_rss, args.name_mb)
    print()
    print("All figures met." if all(verdicts) else "Some figures are not met.")
    return 0 if all(verdicts) else 1


if __name__ == "__main__":
    sys.exit(main())
