"""What the command-line oracles share: the tally of their checks and failures, and the one-port
Touchstone files of their own form (MHz, S in RI, against 50 ohm) that they write and read back.
"""

import sys


class Tally:
    """Counts the checks; a failed one is printed at once and makes the exit status 1."""

    def __init__(self):
        self.failures = []
        self.checks = 0

    def fail(self, what):
        self.failures.append(what)
        print("FAIL:", what)

    def check(self, ok, what):
        self.checks += 1
        if not ok:
            self.fail(what)

    def finish(self):
        print(f"{self.checks} checks, {len(self.failures)} failures")
        sys.exit(1 if self.failures else 0)


def write_s1p(path, frequencies, impedances, writer):
    """A file of the impedances at the frequencies (MHz), as S against 50 ohm in RI."""
    with open(path, "w") as out:
        out.write(f"! written by {writer}\n# MHz S RI R 50\n")
        for f, z in zip(frequencies, impedances):
            s = (z - 50) / (z + 50)
            out.write(f"{f!r} {s.real!r} {s.imag!r}\n")
    return path


def read_s1p(path):
    """The frequencies and S of a file written by write_s1p, as two numpy arrays."""
    import numpy as np

    f, s = [], []
    with open(path) as lines:
        for line in lines:
            if line.startswith(("!", "#")):
                continue
            a, b, c = (float(x) for x in line.split())
            f.append(a)
            s.append(complex(b, c))
    return np.array(f), np.array(s)


def measured_impedance(path):
    """Z(f) of a file written by write_s1p, S interpolated linearly in its real and imaginary
    parts as the program interpolates it; with the file's first and last frequency."""
    import numpy as np

    f, s = read_s1p(path)

    def at(fx):
        si = np.interp(fx, f, s.real) + 1j * np.interp(fx, f, s.imag)
        return 50 * (1 + si) / (1 - si)

    return at, f[0], f[-1]
