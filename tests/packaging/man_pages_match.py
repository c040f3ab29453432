#!/usr/bin/python3
"""The Italian velunor-calc page says what the English one says: every key, column and file
name the English page writes in snake_case or in bold is in the Italian page too, the Italian
page sends no one to the English one, and none of its words is split across lines."""

import os
import re
import subprocess
import sys

english, italian = sys.argv[1], sys.argv[2]


def names(source):
    words = set(re.findall(r"\b[a-z][a-z0-9]*(?:_[a-z0-9]+)+\b", source))
    words |= set(re.findall(r"\\fB([A-Za-z][A-Za-z0-9_]*)\\f[RP]", source))
    words |= set(re.findall(r"^\.BR? ([A-Za-z][A-Za-z0-9_]*)\s*$", source, re.M))
    return words


def text(path):
    with open(path, encoding="utf-8") as page:
        return page.read()


failures = []
missing = sorted(names(text(english)) - names(text(italian)))
if missing:
    failures.append("the Italian page lacks: " + ", ".join(missing))
if "pagina inglese" in text(italian):
    failures.append("the Italian page sends the reader to the English one")
environment = dict(os.environ, LC_ALL="C")
for page in (italian,):
    for width in (60, 72, 80, 100, 120):
        environment["MANWIDTH"] = str(width)
        shown = subprocess.run(["man", "-E", "UTF-8", "-l", page], env=environment,
                               capture_output=True, check=True).stdout.decode("utf-8")
        # A hyphenation point is U+2010, written as its bytes' escapes under the C locale.
        split = re.findall(r"\w(?:\u2010|\\xe2\\x80\\x90)\n\s*\w+", shown)
        if split:
            failures.append(f"{page} at {width} columns splits {split[:3]}")
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("the Italian page names every key and column of the English one")
