#!/usr/bin/python3
"""Every test of the suite has an ASCII name, so that any terminal, log and -R pattern can hold it."""

import subprocess
import sys

ctest, build = sys.argv[1], sys.argv[2]
listing = subprocess.run([ctest, "--test-dir", build, "-N"], capture_output=True,
                         check=True).stdout.decode("utf-8", errors="replace")
names = [line for line in listing.splitlines() if line.strip().startswith("Test ")]
bad = [line.strip() for line in names if not line.isascii()]
print("\n".join(bad) if bad else "%d test names, all ASCII" % len(names))
sys.exit(1 if bad or not names else 0)
