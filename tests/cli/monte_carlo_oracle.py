#!/usr/bin/python3
"""An independent computation of velunor-calc's tolerance figures.

The draws are fully specified, so this script makes them again on its own: std::mt19937_64 as
the C++ standard defines it (written out here from its published parameters, checked against
the standard's required 10000th output), u = (next() >> 11) * 2**-53 and each part =
value * (1 + t * (2u - 1)), in the order c_generator, l, c_load, generator_side, load_side.
Each build's return loss comes from its own ladder walk from the load in numpy, with the
constant-Q parts X and |X|/Q. The figures must be those velunor-calc --json prints.

usage: monte_carlo_oracle.py VELUNOR_CALC
"""

import json
import math
import subprocess
import sys

try:
    import numpy as np
except ImportError:
    print("numpy is missing: install Debian's python3-numpy")
    sys.exit(77)

MASK = (1 << 64) - 1


class Mt19937_64:
    """The 64-bit Mersenne Twister of Matsumoto and Nishimura, as std::mt19937_64."""

    N, M = 312, 156
    A = 0xB5026F5AA96619E9
    U, D = 29, 0x5555555555555555
    S, B = 17, 0x71D67FFFEDA60000
    T, C = 37, 0xFFF7EEE000000000
    L = 43
    F = 6364136223846793005
    LOWER = (1 << 31) - 1
    UPPER = MASK & ~LOWER

    def __init__(self, seed):
        self.mt = [seed & MASK]
        for i in range(1, self.N):
            previous = self.mt[-1]
            self.mt.append((self.F * (previous ^ (previous >> 62)) + i) & MASK)
        self.index = self.N

    def twist(self):
        mt = self.mt
        for i in range(self.N):
            x = (mt[i] & self.UPPER) | (mt[(i + 1) % self.N] & self.LOWER)
            shifted = x >> 1
            if x & 1:
                shifted ^= self.A
            mt[i] = mt[(i + self.M) % self.N] ^ shifted
        self.index = 0

    def next(self):
        if self.index >= self.N:
            self.twist()
        y = self.mt[self.index]
        self.index += 1
        y ^= (y >> self.U) & self.D
        y ^= (y << self.S) & self.B
        y ^= (y << self.T) & self.C
        y ^= y >> self.L
        return y & MASK


def check_engine():
    engine = Mt19937_64(5489)
    for _ in range(9999):
        engine.next()
    value = engine.next()
    assert value == 9981545732273789042, value


PI = 3.141592654  # the program's constant, with which every reactance is formed
ORDER = ["c_generator", "l", "c_load", "generator_side", "load_side"]


def kind_of(report, element):
    if element in ("c_generator", "c_load"):
        return "capacitor"
    if element == "l":
        return "inductor"
    return report[element]["kind"]


def impedance(kind, value, f, q):
    """A part of value pF or uH at f MHz: reactance X and series resistance |X|/q."""
    if kind == "capacitor":
        x = -1e6 / (2 * PI * f * value)
    else:
        x = 2 * PI * f * value
    r = np.abs(x) / q
    return r + 1j * x


def return_loss(parts, values, zs, zl, f, ql, qc):
    """RL of builds: values[element] is an array of part values, one per build."""
    q = {"capacitor": qc, "inductor": ql}
    z = np.full(len(next(iter(values.values()))), zl, dtype=complex)
    # From the load to the generator's terminal: series, shunt, series, shunt, series.
    for element, shunt in (("load_side", False), ("c_load", True), ("l", False),
                           ("c_generator", True), ("generator_side", False)):
        if element not in values:
            continue
        kind = parts[element]
        part = impedance(kind, values[element], f, q[kind])
        z = 1 / (1 / z + 1 / part) if shunt else z + part
    gamma = np.abs((z - np.conj(zs)) / (z + zs))
    with np.errstate(divide="ignore"):
        return -20 * np.log10(gamma)


def run(calc, arguments):
    out = subprocess.run([calc, "--json"] + arguments, check=True, capture_output=True).stdout
    return json.loads(out)


def figures_of(report, builds, seed):
    build = report["build"]
    inputs = report["inputs"]
    zs = complex(float(inputs["re_zs"]), float(inputs["im_zs"]))
    zl = complex(float(inputs["re_zl"]), float(inputs["im_zl"]))
    f = float(inputs["f"])
    ql = math.inf if build["ql"] is None else build["ql"]
    qc = math.inf if build["qc"] is None else build["qc"]
    present = {p["element"]: p["standard"] for p in build["parts"]}
    order = [e for e in ORDER if e in present]
    kinds = {e: kind_of(report, e) for e in order}
    t = {e: (build["tolerance_c"] if kinds[e] == "capacitor" else build["tolerance_l"]) / 100
         for e in order}

    engine = Mt19937_64(seed)
    drawn = {e: np.empty(builds) for e in order}
    for b in range(builds):
        for e in order:
            u = (engine.next() >> 11) * 2.0 ** -53
            drawn[e][b] = present[e] * (1 + t[e] * (2 * u - 1))
    rl = return_loss(kinds, drawn, zs, zl, f, ql, qc)
    ranked = np.sort(rl)

    corners = {e: np.empty(2 ** len(order)) for e in order}
    for corner in range(2 ** len(order)):
        for i, e in enumerate(order):
            sign = 1 if (corner >> i) & 1 else -1
            corners[e][corner] = present[e] * (1 + sign * t[e])
    worst = float(np.min(return_loss(kinds, corners, zs, zl, f, ql, qc)))

    costs = []
    for e in order:
        alone = {o: np.full(2, present[o]) for o in order}
        alone[e] = np.array([present[e] * (1 + t[e]), present[e] * (1 - t[e])])
        costs.append(float(np.min(return_loss(kinds, alone, zs, zl, f, ql, qc))))
    most = order[costs.index(min(costs))]

    return {
        "builds": builds,
        "seed": seed,
        "yield_10db": float(np.count_nonzero(rl >= 10)) / builds,
        "yield_20db": float(np.count_nonzero(rl >= 20)) / builds,
        "rl_median_db": float(ranked[(builds + 1) // 2 - 1]),
        "rl_p5_db": float(ranked[-(-5 * builds // 100) - 1]),
        "worst_corner_db": worst,
        "most_sensitive": most,
    }


CASES = [
    # name, arguments, builds and seed as the oracle makes them
    ("start example E24 QL 100 QC 1000 5 %",
     ["--series", "E24", "--ql", "100", "--qc", "1000", "--tolerance-c", "5", "--tolerance-l",
      "5", "50", "30", "100", "70", "1"], 10000, 1),
    ("160 m whip, 1 %, lossy", ["--ql", "100", "--qc", "1000", "--tolerance-c", "1",
                                "--tolerance-l", "1", "--builds", "3000", "--seed", "12345",
                                "50", "0", "4", "-800", "1.85"], 3000, 12345),
    ("4:1 amplifier, capacitors only", ["--series", "E24", "--tolerance-c", "5", "--builds",
                                        "1000", "--seed", "18446744073709551615", "12.5", "0",
                                        "50", "0", "14"], 1000, 18446744073709551615),
    ("equal resistances, E12", ["--series", "E12", "--tolerance-c", "10", "--tolerance-l", "2",
                                "--builds", "1500", "--seed", "0", "50", "30", "50", "70", "1"],
     1500, 0),
    ("1000:1, inductors only, E96", ["--series-l", "E96", "--tolerance-l", "2", "--builds",
                                     "777", "--seed", "42", "5", "0", "5000", "0", "3.5"],
     777, 42),
]


def main():
    calc = sys.argv[1]
    check_engine()
    failures = 0
    for name, arguments, builds, seed in CASES:
        report = run(calc, arguments)
        expected = figures_of(report, builds, seed)
        build = report["build"]
        for key, value in expected.items():
            got = build[key]
            same = got == value if isinstance(value, (int, str)) else \
                math.isclose(got, value, rel_tol=1e-9, abs_tol=1e-12)
            if not same:
                failures += 1
                print(f"{name}: {key} is {got}, the oracle gives {value}")
        print(f"{name}: checked {len(expected)} figures")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
