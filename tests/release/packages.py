#!/usr/bin/env python3
"""Checks a release package the way the person who unpacks it meets it.

    packages.py --kind deb|tgz|zip --package FILE --version V --case CASE
                contents --expected tests/packages/KIND.list
    packages.py ... plays [--emulator wine --ico resources/vask-rpg.ico]
    packages.py ... lintian

contents: the members, with their modes and owners, are exactly those of
the expected list (@VERSION@ standing for the version); for the .deb also
its control fields. plays: the game unpacked from the package plays the
transcript case CASE (under wine for the .exe, with CR LF), and is built as
it should be: the .tar.gz's game fully static, the .exe with its icon and
nothing else, a PE time stamp of 0 and CR LF texts. lintian: lintian finds
nothing at all, not even an informational or pedantic tag (the hardening
a Debian build has is one), with no override.
"""

import argparse
import difflib
import gzip
import os
import re
import shutil
import stat
import struct
import subprocess
import sys
import tarfile
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.dirname(HERE)
sys.path[:0] = [TESTS, os.path.join(TESTS, "lib")]
import pe_resources  # noqa: E402
import vasktest  # noqa: E402
from elf import elf_faults, elf_interpreter  # noqa: E402

# The DLLs every Windows has, which the .exe may import.
WINDOWS_DLLS = {"kernel32.dll", "msvcrt.dll", "user32.dll", "advapi32.dll"}

# The .deb's control fields: each must match its pattern whole.
CONTROL = {
    "Package": r"vask-rpg",
    "Version": r"@VERSION@",
    "Architecture": r"@ARCH@",
    # Set in packaging.cmake; lintian checks their values.
    "Section": r"\S+",
    "Priority": r"\S+",
    "Maintainer": r"[^<>]+ <[^<>@ ]+@[^<>@ ]+\.[a-z]+>",
    # Computed from the binary's symbols, each with its lowest version.
    "Depends": r"libc6 \(>= [\d.]+\), libgcc-s1 \(>= [\d.]+\), "
               r"libstdc\+\+6 \(>= [\d.]+\)",
    "Installed-Size": r"\d+",
    "Description": r"birthday fight game for the terminal\n"
                   r"( [^\n]{1,79}\n){2,}",
}


def run(argv, **kwargs):
    """Runs ARGV; returns its standard output, or raises with its errors."""
    result = subprocess.run(argv, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, **kwargs)
    if result.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (
            " ".join(argv), result.returncode,
            result.stderr.decode(errors="replace")))
    return result.stdout.decode()


def members(kind, path):
    """Returns the package's members as 'mode owner/group name' lines."""
    if kind == "deb":
        lines = []
        for line in run(["dpkg-deb", "-c", path]).splitlines():
            cols = line.split(None, 5)
            lines.append("%s %s %s" % (cols[0], cols[1], cols[5]))
        return lines
    if kind == "tgz":
        with tarfile.open(path) as tar:
            return ["%s %s/%s %s" % (stat.filemode(m.mode | (
                0o40000 if m.isdir() else 0o100000)), m.uname, m.gname,
                m.name + ("/" if m.isdir() else "")) for m in tar]
    with zipfile.ZipFile(path) as archive:
        return ["%s %s" % (stat.filemode(info.external_attr >> 16),
                           info.filename) for info in archive.infolist()]


def contents(args):
    """Compares the members (and the .deb's fields) with the expected."""
    with open(args.expected, encoding="utf-8") as f:
        expected = (f.read().replace("@VERSION@", args.version)
                    .replace("@MACHINE@", args.machine).splitlines())
    actual = members(args.kind, args.package)
    failures = []
    if actual != expected:
        failures.append("the members differ from %s:\n%s" % (
            os.path.basename(args.expected), "\n".join(difflib.unified_diff(
                expected, actual, "expected", "actual", lineterm=""))))
    if args.kind == "deb":
        fields = run(["dpkg-deb", "-f", args.package])
        found = dict(re.findall(r"^([\w-]+): (.*(?:\n .*)*)", fields, re.M))
        for name, pattern in CONTROL.items():
            pattern = pattern.replace("@VERSION@", re.escape(args.version))
            pattern = pattern.replace("@ARCH@", re.escape(args.deb_arch))
            value = found.pop(name, None)
            if value is None or not re.fullmatch(pattern, value + "\n"
                                                 if name == "Description"
                                                 else value):
                failures.append("control field %s is %r, expected /%s/"
                                % (name, value, pattern))
        if found:
            failures.append("unexpected control fields: %r" % found)
        failures += libc_faults(args.package, fields)
    return failures


def libc_faults(package, fields):
    """Returns what is wrong with the libc6 the .deb asks for: it must be
    the newest C library version the game's symbols need, no newer (an
    older system that has those symbols can install it) and no older."""
    with tempfile.TemporaryDirectory() as root:
        run(["dpkg", "-x", package, root])
        needs = run(["readelf", "-W", "-V", os.path.join(
            root, "usr", "games", "vask-rpg")])
    versions = [tuple(int(n) for n in v.split("."))
                for v in re.findall(r"Name: GLIBC_([\d.]+) ", needs)]
    if not versions:
        return ["the game needs no versioned symbol of the C library"]
    newest = ".".join(str(n) for n in max(versions))
    asked = re.search(r"^Depends: .*\blibc6 \(>= ([\d.]+)\)", fields, re.M)
    if not asked or asked.group(1) != newest:
        return ["the .deb asks for libc6 %s, the game needs GLIBC_%s" % (
            "(>= %s)" % asked.group(1) if asked else "unversioned", newest)]
    return []


def gzip_faults(path):
    """Returns what is wrong with a gzipped file for Debian: it must be
    compressed at -9, with no file name and no time stamp (gzip -9n)."""
    with open(path, "rb") as f:
        head = f.read(10)
    flags, mtime, extra = head[3], struct.unpack_from("<I", head, 4)[0], head[8]
    if flags & 0x08 or mtime or extra != 2:
        return ["%s is not gzipped with -9n (flags %d, time %d, level "
                "byte %d)" % (os.path.basename(path), flags, mtime, extra)]
    gzip.open(path).read()
    return []


def plays(args):
    """Unpacks the package and plays the case with the game from it."""
    stdin_bytes, expected = vasktest.read_case(args.case)
    failures = []
    with tempfile.TemporaryDirectory() as root:
        if args.kind == "deb":
            run(["dpkg", "-x", args.package, root])
            game = os.path.join(root, "usr", "games", "vask-rpg")
            for name in ("usr/share/man/man6/vask-rpg.6.gz",
                         "usr/share/doc/vask-rpg/changelog.gz",
                         "usr/share/doc/vask-rpg/NEWS.gz"):
                failures += gzip_faults(os.path.join(root, name))
        elif args.kind == "tgz":
            with tarfile.open(args.package) as tar:
                tar.extractall(root)
            top = "vask-rpg-%s-Linux-%s" % (args.version, args.machine)
            game = os.path.join(root, top, "bin", "vask-rpg")
            interpreter = elf_interpreter(game)
            if interpreter:
                failures.append("the game is not fully static: it asks "
                                "for %s" % interpreter)
        else:
            with zipfile.ZipFile(args.package) as archive:
                archive.extractall(root)
            top = os.path.join(root, "vask-rpg-%s-win64" % args.version)
            game = os.path.join(top, "vask-rpg.exe")
            os.chmod(game, 0o755)
            expected = vasktest.to_crlf(expected)
            failures += exe_faults(game, args.ico)
            for text in ("README.txt", "LICENSE.txt"):
                with open(os.path.join(top, text), "rb") as f:
                    body = f.read()
                if body.count(b"\n") != body.count(b"\r\n"):
                    failures.append(text + " does not end its lines in CR LF")
        if args.kind != "zip":
            failures += elf_faults(game, args.machine)
        result = vasktest.run(vasktest.command(game, args.emulator),
                              stdin_bytes, 10 * vasktest.slowdown(args))
        if result is None:
            failures.append("the packaged game hangs")
        else:
            failures += vasktest.check_run(result, expected,
                                              args.case + ".out")
    return failures


def exe_faults(exe, ico):
    """Returns what is wrong with the packaged .exe: its resources, and a
    PE time stamp that is not 0 (the clock would leak in)."""
    with open(exe, "rb") as f:
        data = f.read()
    with open(ico, "rb") as f:
        failures = pe_resources.faults(data, f.read())
    stamp = pe_resources.pe_layout(data)[1]
    if stamp:
        failures.append("the PE time stamp is %d, expected 0" % stamp)
    # A double-click must work with no DLL beside the .exe: only Windows'
    # own may be imported.
    dlls = pe_resources.imported_dlls(data)
    foreign = [d for d in dlls if d.lower() not in WINDOWS_DLLS]
    if foreign:
        failures.append("the .exe needs DLLs that Windows does not ship: %s"
                        % ", ".join(foreign))
    return failures


def lintian(args):
    """Runs lintian on the .deb; any tag it shows fails."""
    if not shutil.which("lintian"):
        return ["lintian is not installed (Debian: lintian)"]
    result = subprocess.run(
        ["lintian", "--fail-on", "error,warning,info,pedantic",
         "--no-override", "--display-info", "--pedantic", args.package],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    print(result.stdout.decode(errors="replace"))
    return [] if result.returncode == 0 else ["lintian found faults"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kind", choices=("deb", "tgz", "zip"),
                        required=True)
    parser.add_argument("--package", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--case", required=True)
    parser.add_argument("check", choices=("contents", "plays", "lintian"))
    parser.add_argument("--expected")
    parser.add_argument("--machine", default="x86_64",
                        help="the processor the game is built for")
    parser.add_argument("--deb-arch", default="amd64",
                        help="Debian's name for it")
    parser.add_argument("--emulator", action="append", default=[],
                        help="program that runs the game (wine, qemu); "
                        "again for each of its arguments")
    parser.add_argument("--ico")
    args = parser.parse_args()
    try:
        failures = {"contents": contents, "plays": plays,
                    "lintian": lintian}[args.check](args)
    except (RuntimeError, OSError, ValueError, tarfile.TarError,
            zipfile.BadZipFile) as error:
        failures = [str(error)]
    return vasktest.report(failures, "%s of %s" % (
        args.check, os.path.basename(args.package)))


if __name__ == "__main__":
    sys.exit(main())
