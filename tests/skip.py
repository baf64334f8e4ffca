#!/usr/bin/env python3
"""Stands in for a group of tests that cannot even be built here: says why
and exits with the code CTest reports as skipped."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vasktest  # noqa: E402

sys.exit(vasktest.skip(" ".join(sys.argv[1:])))
