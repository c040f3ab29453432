#!/usr/bin/python3
"""Every option velunor-calc --help names is in the synopsis of both velunor-calc pages."""

import re
import subprocess
import sys

program, pages = sys.argv[1], sys.argv[2:]
usage = subprocess.run([program, "--help"], capture_output=True, check=True).stdout.decode()
# The options are the words the usage lines and the option list begin with; "ngspice -b" in a
# description is not one of them.
options = set(re.findall(r"(?<![\w-])(--[a-z][a-z-]*)", usage))
options |= set(re.findall(r"^  (-[a-zA-Z]),", usage, re.M))
failures = []
for page in pages:
    with open(page, encoding="utf-8") as source:
        text = re.sub(r"\\f[BIRP]", " ", source.read().replace("\\-", "-"))
    synopsis = re.search(r"^\.SH (?:SYNOPSIS|SINTESI)\n(.*?)^\.SH ", text, re.M | re.S)
    if not synopsis:
        failures.append(page + ": no synopsis")
        continue
    shown = set(re.findall(r"(?<![\w-])(--?[a-zA-Z][a-zA-Z-]*)", synopsis.group(1)))
    missing = sorted(options - shown)
    if missing:
        failures.append(page + ": the synopsis lacks " + ", ".join(missing))
print("\n".join(failures) if failures else "%d options in every synopsis" % len(options))
sys.exit(1 if failures else 0)
