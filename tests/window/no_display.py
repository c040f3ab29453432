#!/usr/bin/python3
"""Without a display the program ends at once with a short Italian message and status 1: for
xcb asked by QT_QPA_PLATFORM and no DISPLAY, and for no platform asked and neither DISPLAY nor
WAYLAND_DISPLAY. Never Qt's abort and its advice to reinstall."""

import os
import subprocess
import sys

program = sys.argv[1]
expected = ("velunor: nessuno schermo raggiungibile: avvia il programma in una sessione grafica "
            "(DISPLAY o WAYLAND_DISPLAY).\n")
base = {k: v for k, v in os.environ.items()
        if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR")}
failures = []
for name, extra in (("xcb", {"QT_QPA_PLATFORM": "xcb"}), ("none asked", {}),
                    ("wayland then xcb", {"QT_QPA_PLATFORM": "wayland;xcb"})):
    run = subprocess.run([program], env=dict(base, **extra), capture_output=True, timeout=60)
    err = run.stderr.decode("utf-8", errors="replace")
    if run.returncode != 1 or err != expected:
        failures.append("%s: status %d, standard error %r" % (name, run.returncode, err))
print("\n".join(failures) if failures else "refused with the message, status 1")
sys.exit(1 if failures else 0)
