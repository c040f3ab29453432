#!/usr/bin/python3
"""The real build over a measured load, against a cascade computed here.

A Touchstone file of an 80 m antenna is written here; velunor-calc builds the match from it
with standard values and lossy parts (--series, --ql, --qc, --load and --source). At every
frequency of --sweep, the load (and the generator, where measured) is the file's S
interpolated linearly in its real and imaginary parts between the two neighbouring points,
Z = R (1 + S) / (1 - S), and the build's return loss comes from an ABCD cascade of its parts
with the constant-Q resistances |X|/Q. At f the return loss, the transducer gain and the
efficiency of --json come from the same cascade, and the tolerance figures from the draws
of monte_carlo_oracle.py with the measured impedance at f. Every frequency of the sweep lies
inside the file's range.

usage: measured_build_oracle.py VELUNOR_CALC WORK_DIR
"""

import json
import math
import os
import subprocess
import sys

try:
    import numpy as np
except ImportError:
    print("numpy is missing: install Debian's python3-numpy")
    sys.exit(77)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import monte_carlo_oracle as draws  # noqa: E402
from oracle_tally import Tally, measured_impedance, write_s1p  # noqa: E402

PI = math.pi
CALC, WORK = sys.argv[1], sys.argv[2]
os.makedirs(WORK, exist_ok=True)
tally = Tally()
fail = tally.fail


def close(name, got, expected, tolerance):
    tally.check(got is not None and abs(got - expected) <= tolerance,
                f"{name}: velunor-calc gives {got}, the cascade {expected}")


# An antenna from 3.5 to 4.0 MHz: R from 40 to 90 ohm, X from -120 to +150 ohm, as S against
# 50 ohm in RI; and a generator file whose impedance wanders around 50 ohm.
def write_file(name, impedances, frequencies):
    return write_s1p(os.path.join(WORK, name), frequencies, impedances, "measured_build_oracle.py")


FREQUENCIES = [3.5 + 0.05 * i for i in range(11)]
ANTENNA = write_file("antenna.s1p", [complex(40 + 5 * i, -120 + 27 * i) for i in range(11)],
                     FREQUENCIES)
GENERATOR = write_file("generator.s1p",
                       [complex(50 + 3 * math.sin(i), 8 * math.cos(i)) for i in range(11)],
                       FREQUENCIES)


measured = measured_impedance


def typed_terminal(z, f0):
    """A terminal known at f0 only, as the response models it: R in series with L or C."""
    if z.imag > 0:
        return lambda fx: complex(z.real, z.imag / f0 * fx)
    if z.imag < 0:
        return lambda fx: complex(z.real, z.imag * f0 / fx)
    return lambda fx: complex(z.real, 0)


def series(z):
    return np.array([[1, z], [0, 1]], dtype=complex)


def shunt(z):
    return np.array([[1, 0], [1 / z, 1]], dtype=complex)


def operating(report, zs_at, zl_at, fx):
    """RL, 10 log10 GT and efficiency of the build at fx, from its ABCD cascade."""
    build = report["build"]
    q = {"capacitor": math.inf if build["qc"] is None else build["qc"],
         "inductor": math.inf if build["ql"] is None else build["ql"]}
    standard = {part["element"]: part["standard"] for part in build["parts"]}
    m = np.identity(2, dtype=complex)
    # From the generator's terminal to the load's; a wire is not in the parts.
    for element in ("generator_side", "c_generator", "l", "c_load", "load_side"):
        if element not in standard:
            continue
        kind = draws.kind_of(report, element)
        z = complex(draws.impedance(kind, standard[element], fx, q[kind]))
        m = m @ (shunt(z) if element in ("c_generator", "c_load") else series(z))
    (a, b), (c, d) = m
    zs, zl = zs_at(fx), zl_at(fx)
    zin = (a * zl + b) / (c * zl + d)
    gamma = abs((zin - zs.conjugate()) / (zin + zs))
    # A 1 V source: the terminal's voltage and current, and the load's through the inverse.
    i1 = 1 / (zs + zin)
    v1 = zin * i1
    v2, i2 = np.linalg.solve(m, np.array([v1, i1]))
    p_load = abs(i2) ** 2 * zl.real
    gain = p_load / (1 / (4 * zs.real))
    efficiency = p_load / (v1 * i1.conjugate()).real
    return -20 * math.log10(gamma), 10 * math.log10(gain), efficiency


def run(*arguments):
    p = subprocess.run([CALC, *arguments], capture_output=True)
    if p.returncode != 0:
        fail(f"{' '.join(arguments)}: exit {p.returncode}, {p.stderr.decode()}")
    return p.stdout.decode("utf-8")


CASES = [
    # name, the build's options, the measured sides and the typed values
    ("antenna, E24, QL 100, QC 1000",
     ["--series", "E24", "--ql", "100", "--qc", "1000", "--load", ANTENNA, "50", "0", "3.72"]),
    ("antenna at a file point, E12 capacitors, QL 60, against 50 - j20 ohm",
     ["--series-c", "E12", "--ql", "60", "--load", ANTENNA, "50", "-20", "3.8"]),
    ("generator and antenna measured, E96, QL 150, tolerances",
     ["--series", "E96", "--ql", "150", "--qc", "800", "--tolerance-c", "2", "--tolerance-l",
      "3", "--builds", "2000", "--seed", "5", "--source", GENERATOR, "--load", ANTENNA,
      "3.63"]),
]


def main():
    for name, arguments in CASES:
        report = json.loads(run("--json", *arguments))
        f0 = float(report["inputs"]["f"])
        zl_at, low, high = measured(ANTENNA)
        if "--source" in arguments:
            zs_at, _, _ = measured(GENERATOR)
        else:
            zs_at = typed_terminal(
                complex(float(report["inputs"]["re_zs"]), float(report["inputs"]["im_zs"])), f0)

        rl, gain, efficiency = operating(report, zs_at, zl_at, f0)
        close(f"{name}: return loss at f", report["build"]["return_loss_db"], rl, 1e-6)
        close(f"{name}: gain at f", report["build"]["gain_db"], gain, 1e-9)
        close(f"{name}: efficiency at f", report["build"]["efficiency"], efficiency, 1e-9)
        if "builds" in report["build"]:
            expected = draws.figures_of(report, report["build"]["builds"], report["build"]["seed"])
            for key, value in expected.items():
                got = report["build"][key]
                same = got == value if isinstance(value, (int, str)) else \
                    math.isclose(got, value, rel_tol=1e-9, abs_tol=1e-12)
                tally.check(same, f"{name}: {key} is {got}, the draws give {value}")

        rows = [line.split("\t") for line in run("--sweep", *arguments).splitlines()
                if not line.startswith("#")]
        if not rows:
            fail(f"{name}: no sweep")
        for row in rows:
            fx = float(row[0])
            if not low <= fx <= high:
                fail(f"{name}: {fx} MHz is outside the file's {low}-{high} MHz")
                continue
            expected, _, _ = operating(report, zs_at, zl_at, fx)
            close(f"{name}: return loss at {fx} MHz", float(row[2]), expected, 1e-6)
        print(f"{name}: {len(rows)} frequencies from {rows[0][0]} to {rows[-1][0]} MHz")
    tally.finish()


if __name__ == "__main__":
    main()
