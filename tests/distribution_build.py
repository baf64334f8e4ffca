#!/usr/bin/env python3
"""Builds the game as a distribution does and checks it took what it was
given: a plain configure with the build type None and the distribution's
flags in CXXFLAGS, CPPFLAGS and LDFLAGS (as debhelper hands them over) must
compile and link with every one of them, link against the system's
libraries rather than statically, and give a game that plays. With
--toolchain, the same for a cross build, its game played under --emulator.

    distribution_build.py --cmake CMAKE --source SOURCE_DIR --machine x86_64
    distribution_build.py ... --machine aarch64 --toolchain FILE \
        --emulator qemu-aarch64 --emulator -L --emulator /usr/aarch64-linux-gnu
"""

import os
import shlex
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "lib")]
import elf  # noqa: E402
import vasktest  # noqa: E402

# Debian 12's dpkg-buildflags with hardening=+all, less the prefix maps
# (they name the builder's folder), the same on every architecture.
FLAGS = {
    "CXXFLAGS": "-g -O2 -fstack-protector-strong -Wformat "
                "-Werror=format-security",
    "CPPFLAGS": "-Wdate-time -D_FORTIFY_SOURCE=2",
    "LDFLAGS": "-Wl,-z,relro -Wl,-z,now",
}
# What newer distributions (Debian 13, Fedora) add for the machine the game
# is built for: no compiler takes another machine's.
MACHINE_FLAGS = {
    "x86_64": "-fcf-protection",
    "aarch64": "-mbranch-protection=standard",
}


def flags_for(machine):
    """Returns the distribution's flags for a build for MACHINE."""
    flags = dict(FLAGS)
    if machine in MACHINE_FLAGS:
        flags["CXXFLAGS"] += " " + MACHINE_FLAGS[machine]
    return flags


def main():
    parser = vasktest.arg_parser(__doc__.splitlines()[0], exe_required=False)
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--machine", required=True,
                        help="the machine the game is built for (uname -m)")
    parser.add_argument("--toolchain", help="a cross build's toolchain file")
    args = parser.parse_args()
    failures = []
    flags = flags_for(args.machine)
    env = dict(vasktest.own_flags_only(), **flags)
    for name in ("CMAKE_BUILD_TYPE", "CMAKE_GENERATOR"):
        env.pop(name, None)
    cross = ["--toolchain", args.toolchain] if args.toolchain else []
    with tempfile.TemporaryDirectory() as build:
        configure = vasktest.run(
            [args.cmake, "-S", args.source, "-B", build,
             "-DCMAKE_BUILD_TYPE=None", "-DBUILD_TESTING=OFF"] + cross,
            timeout=120, env=env)
        made = configure and configure.returncode == 0 and vasktest.run(
            [args.cmake, "--build", build, "--verbose"], timeout=300,
            env=env)
        if not made or made.returncode != 0:
            run = made or configure
            return vasktest.report(
                ["the build failed:\n" + (run.stdout + run.stderr).decode(
                    errors="replace") if run else "the build hangs"],
                "a distribution's build")
        said = made.stdout.decode(errors="replace").splitlines()
        compiles = [line for line in said if " -c " in line]
        links = [line for line in said if " -o vask-rpg " in line
                 or line.endswith(" -o vask-rpg")]
        for variable, lines in (("CXXFLAGS", compiles),
                                ("CPPFLAGS", compiles),
                                ("LDFLAGS", links)):
            for flag in shlex.split(flags[variable]):
                missing = [line for line in lines
                           if flag not in shlex.split(line)]
                if not lines or missing:
                    failures.append("%s from %s is not on the command "
                                    "line:\n%s" % (flag, variable,
                                                   "\n".join(missing or
                                                             ["(none)"])))
        if any("-static" in shlex.split(line) for line in links):
            failures.append("the game is linked with -static:\n" +
                            "\n".join(links))
        game = os.path.join(build, "vask-rpg")
        if elf.elf_interpreter(game) is None:
            failures.append("the game is fully static; a distribution's "
                            "build must link against the system's libraries")
        case = os.path.join(HERE, "cases", "three-kicks")
        stdin_bytes, expected = vasktest.read_case(case)
        result = vasktest.run(vasktest.command(game, args.emulator),
                              stdin_bytes, timeout=10 * vasktest.slowdown(args))
        if result is None:
            failures.append("the game hangs")
        else:
            failures += vasktest.check_run(result, expected, case + ".out")
    return vasktest.report(failures, "a distribution's build")


if __name__ == "__main__":
    sys.exit(main())
