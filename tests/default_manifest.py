#!/usr/bin/env python3
"""Builds the .exe with a MinGW-w64 toolchain that ships default-manifest.o,
as MSYS2, winlibs and TDM do, and checks that its only resources are still
the icon image and the group icon MAIN.

GCC links default-manifest.o from its own search path, which it searches
after every -B folder given on the command line. The fake toolchain here is
Debian's, wrapped so that it adds a folder holding such an object at the
end of each command line, where a toolchain's own folders come. A plain
program linked with it first shows that the object does get in.

    default_manifest.py --cmake cmake --source . --ico resources/vask-rpg.ico \
        --cxx x86_64-w64-mingw32-g++ --windres x86_64-w64-mingw32-windres
"""

import argparse
import os
import stat
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "lib")]
import pe_resources  # noqa: E402
import vasktest  # noqa: E402

RT_MANIFEST = 24
MANIFEST = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <trustInfo xmlns="urn:schemas-microsoft-com:asm.v3">
    <security><requestedPrivileges>
      <requestedExecutionLevel level="asInvoker"/>
    </requestedPrivileges></security>
  </trustInfo>
</assembly>
"""


def fake_toolchain(root, cxx, windres):
    """Makes ROOT/bin with the compiler CXX wrapped and ROOT/lib with a
    default-manifest.o made by WINDRES; returns the wrapped compiler."""
    lib, bin_dir = os.path.join(root, "lib"), os.path.join(root, "bin")
    os.makedirs(lib)
    os.makedirs(bin_dir)
    with open(os.path.join(lib, "manifest.xml"), "w") as f:
        f.write(MANIFEST)
    with open(os.path.join(lib, "manifest.rc"), "w") as f:
        f.write('1 24 "manifest.xml"\n')
    subprocess.run([windres, "-O", "coff", "-I", lib,
                    os.path.join(lib, "manifest.rc"),
                    os.path.join(lib, "default-manifest.o")], check=True)
    wrapper = os.path.join(bin_dir, os.path.basename(cxx))
    with open(wrapper, "w") as f:
        f.write('#!/bin/sh\nexec "%s" "$@" "-B%s/"\n' % (cxx, lib))
    os.chmod(wrapper, stat.S_IRWXU)
    return wrapper


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--ico", required=True)
    parser.add_argument("--cxx", required=True)
    parser.add_argument("--windres", required=True)
    args = parser.parse_args()
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        cxx = fake_toolchain(os.path.join(tmp, "toolchain"), args.cxx,
                             args.windres)
        hello = os.path.join(tmp, "hello.cpp")
        with open(hello, "w") as f:
            f.write("int main() { return 0; }\n")
        subprocess.run([cxx, hello, "-o", os.path.join(tmp, "hello.exe")],
                       check=True, env=vasktest.own_flags_only())
        with open(os.path.join(tmp, "hello.exe"), "rb") as f:
            if RT_MANIFEST not in pe_resources.resources(f.read())[1]:
                failures.append("the fake toolchain links no manifest into "
                                "a plain program, so it proves nothing")
        build = os.path.join(tmp, "build")
        for argv in ([args.cmake, "-S", args.source, "-B", build,
                      "--toolchain",
                      os.path.join(args.source, "cmake", "toolchains",
                                   "windows.cmake"),
                      "-DBUILD_TESTING=OFF", "-DVASK_MINGW_CXX=" + cxx,
                      "-DVASK_MINGW_WINDRES=" + args.windres],
                     [args.cmake, "--build", build]):
            run = subprocess.run(argv, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT,
                                 env=vasktest.own_flags_only())
            if run.returncode != 0:
                return vasktest.report([run.stdout.decode(errors="replace")],
                                       " ".join(argv[:2]))
        with open(os.path.join(build, "vask-rpg.exe"), "rb") as f:
            exe = f.read()
        with open(args.ico, "rb") as f:
            failures += pe_resources.faults(exe, f.read())
    return vasktest.report(failures, "the .exe with a default manifest in "
                           "the toolchain")


if __name__ == "__main__":
    sys.exit(main())
