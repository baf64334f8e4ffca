#!/usr/bin/env python3
"""Stands in for a group of tests that cannot even be built here: says why
and exits with the code CTest reports as skipped."""

import os
import sys

sys.path[:0] = [os.path.dirname(os.path.abspath(__file__)),
                os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib")]
import vasktest  # noqa: E402

sys.exit(vasktest.skip(" ".join(sys.argv[1:])))
