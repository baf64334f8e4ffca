#!/usr/bin/env python3
"""Stands in for a test that cannot run here: prints why and exits with the
code CTest reports as skipped, or fails where VASK_REQUIRE_ALL_TESTS says
every test must run (as in CI)."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vasktest  # noqa: E402

sys.exit(vasktest.skip(" ".join(sys.argv[1:])))
