#!/usr/bin/env python3
"""Starts or stops the wine that runs the Windows tests: `start` makes the
prefix named by WINEPREFIX, starts a persistent wine server and boots the
prefix once; `stop` ends the server. Every stream is detached, so no helper
process that wine leaves behind holds a test's pipes open. The wine and the
wineserver are the ones CMake found (--wine, --wineserver).

    wine_prefix.py start|stop --wine WINE --wineserver WINESERVER
"""

import argparse
import os
import subprocess
import sys

QUIET = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
             stderr=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("action", choices=("start", "stop"))
    parser.add_argument("--wine", required=True)
    parser.add_argument("--wineserver", required=True)
    args = parser.parse_args()
    if args.action == "stop":
        subprocess.run([args.wineserver, "-k"], **QUIET)
        return 0
    os.makedirs(os.environ["WINEPREFIX"], exist_ok=True)
    # A server left running for the shared prefix (by an earlier run or
    # another build tree) serves just as well.
    subprocess.run([args.wineserver, "-p"], **QUIET)
    boot = subprocess.run([args.wine, "wineboot"], timeout=600, **QUIET)
    if boot.returncode != 0:
        print("wine wineboot failed with status %d" % boot.returncode)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
