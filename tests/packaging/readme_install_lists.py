#!/usr/bin/python3
"""The README names every package scripts/install-deps installs, for building and for the tests."""

import re
import sys

script, readme = sys.argv[1], sys.argv[2]
with open(script, encoding="utf-8") as source:
    text = source.read()
packages = set()
for block in re.findall(r"packages\+?=\((.*?)\)", text, re.S):
    packages |= {word for word in block.split() if not word.startswith(("$", '"'))}
with open(readme, encoding="utf-8") as source:
    words = set(re.findall(r"[a-z0-9][a-z0-9.+-]*[a-z0-9+]", source.read()))
missing = sorted(packages - words)
print("the README lacks: " + ", ".join(missing) if missing else "%d packages named" % len(packages))
sys.exit(1 if missing or not packages else 0)
