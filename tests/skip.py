#!/usr/bin/env python3
"""Stands in for a test that cannot run here: prints why and exits with the
code CTest reports as skipped, or fails where VASK_REQUIRE_WINDOWS_TESTS says
the test must run (as in CI)."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vasktest  # noqa: E402

print("skipped: " + " ".join(sys.argv[1:]))
if vasktest.env_flag("VASK_REQUIRE_WINDOWS_TESTS"):
    print("VASK_REQUIRE_WINDOWS_TESTS is set, so this counts as a failure")
    sys.exit(1)
sys.exit(vasktest.SKIP)
