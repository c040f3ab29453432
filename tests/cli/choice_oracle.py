#!/usr/bin/python3
"""velunor-calc's choice of the build, trim, stress, band yield and Touchstone file, judged by
computations made here and by programs no one here wrote.

usage: choice_oracle.py VELUNOR_CALC WORK_DIR

1. --optimise rl: every combination of the four standard values nearest each part on a log
   scale, enumerated here, each build's return loss from its own ladder walk; the program's
   build must be the best (and its nearest build the nearest values).
2. --trim: the trimmed part's best value by a one-dimensional search here (a dense scan refined
   by scipy), with the others as bought; with a tolerance the range of the drawn builds' best
   values and the yield once retuned, the draws made here (the engine of monte_carlo_oracle.py).
3. --band with a tolerance: each drawn build's worst return loss over the band by a dense
   sweep refined by scipy; the yields, median and 5th percentile.
4. --power: ngspice, driven at the stated available power, gives each part's peak voltage, RMS
   current and dissipation and the power into the load.
5. --s2p: scikit-rf reads the file; terminated by the load it gives --sweep's return loss at
   the sweep's frequencies within 1e-6 dB.
Prints one line per failure and exits 1 if any.
"""

import itertools
import json
import math
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from monte_carlo_oracle import Mt19937_64, check_engine, impedance, kind_of  # noqa: E402
from oracle_tally import Tally  # noqa: E402

import numpy as np  # noqa: E402

np.complex = complex  # scikit-rf 0.15.4 still uses the alias NumPy 1.24 removed
import skrf  # noqa: E402
from scipy.optimize import minimize_scalar  # noqa: E402

CALC, WORK = sys.argv[1], sys.argv[2]
os.makedirs(WORK, exist_ok=True)
tally = Tally()
fail = tally.fail
check = tally.check


def run(*arguments):
    p = subprocess.run([CALC, *arguments], capture_output=True)
    return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8")


def report_of(*arguments):
    code, out, err = run("--json", *arguments)
    assert code == 0, (arguments, err)
    return json.loads(out)


E_SERIES = {
    "E12": [1.0, 1.2, 1.5, 1.8, 2.2, 2.7, 3.3, 3.9, 4.7, 5.6, 6.8, 8.2],
    "E24": [1.0, 1.1, 1.2, 1.3, 1.5, 1.6, 1.8, 2.0, 2.2, 2.4, 2.7, 3.0, 3.3, 3.6, 3.9, 4.3,
            4.7, 5.1, 5.6, 6.2, 6.8, 7.5, 8.2, 9.1],
}


def four_nearest(ideal, series):
    """The four values of the series nearest ideal on a log scale, nearest first."""
    decade = math.floor(math.log10(ideal))
    values = [m * 10.0 ** d for d in range(decade - 2, decade + 3) for m in E_SERIES[series]]
    return sorted(values, key=lambda v: abs(math.log(v / ideal)))[:4]


def terminal(z, f, fx):
    """A terminal as the response models it: its reactance an inductor's or a capacitor's."""
    if z.imag > 0:
        return z.real + 1j * z.imag * fx / f
    if z.imag < 0:
        return z.real + 1j * z.imag * f / fx
    return z.real + 0j * fx


class Design:
    """The ladder of a report from the generator: (key, shunt, kind), and its terminals."""

    def __init__(self, report):
        inputs = report["inputs"]
        self.zs = complex(float(inputs["re_zs"]), float(inputs["im_zs"]))
        self.zl = complex(float(inputs["re_zl"]), float(inputs["im_zl"]))
        self.f = float(inputs["f"])
        build = report.get("build", {})
        self.ql = math.inf if build.get("ql") is None else build["ql"]
        self.qc = math.inf if build.get("qc") is None else build["qc"]
        network = report.get("network")
        if network and network["topology"] != "seed":
            self.ladder = [("element_%d" % (i + 1), e["position"] == "shunt", e["kind"])
                           for i, e in enumerate(network["elements"])]
        else:
            present = {p["element"] for p in build["parts"]}
            order = [("generator_side", False), ("c_generator", True), ("l", False),
                     ("c_load", True), ("load_side", False)]
            self.ladder = [(k, s, kind_of(report, k)) for k, s in order if k in present]

    def zin(self, values, fx):
        """Zin at fx; any value or fx may be an array."""
        z = terminal(self.zl, self.f, fx)
        for key, shunt, kind in reversed(self.ladder):
            part = impedance(kind, np.asarray(values[key], dtype=float), fx,
                             self.ql if kind == "inductor" else self.qc)
            z = 1 / (1 / z + 1 / part) if shunt else z + part
        return z

    def rls(self, values, fx=None):
        """The return loss in dB, an array where a value or fx is one."""
        fx = self.f if fx is None else fx
        zs = terminal(self.zs, self.f, fx)
        z = self.zin(values, fx)
        gamma = np.abs((z - np.conj(zs)) / (z + zs))
        with np.errstate(divide="ignore"):
            return -20 * np.log10(gamma)

    def rl(self, values, fx=None):
        return float(self.rls(values, fx))


def bought(report, key="parts"):
    return {p["element"]: p["standard"] for p in report["build"][key]}


def draws(report, builds, seed):
    """The drawn builds of the report's build, as monte_carlo_oracle.py makes them."""
    build = report["build"]
    parts = build["parts"]
    kinds = {p["element"]: ("capacitor" if p["unit"] == "pF" else "inductor") for p in parts}
    t = {e: (build["tolerance_c"] if k == "capacitor" else build["tolerance_l"]) / 100
         for e, k in kinds.items()}
    engine = Mt19937_64(seed)
    out = []
    for _ in range(builds):
        values = {}
        for p in parts:
            u = (engine.next() >> 11) * 2.0 ** -53
            values[p["element"]] = p["standard"] * (1 + t[p["element"]] * (2 * u - 1))
        out.append(values)
    return out


def best_trim(design, values, key):
    """The value of one part for the best RL at f, the others at values: a scan, refined."""
    v0 = values[key]
    trial = dict(values)

    def loss(log_value):
        trial[key] = math.exp(log_value)
        return -design.rl(trial)

    grid = np.linspace(math.log(v0) - math.log(4), math.log(v0) + math.log(4), 8001)
    trial[key] = np.exp(grid)
    at = int(np.argmax(design.rls(trial)))
    low, high = grid[max(at - 1, 0)], grid[min(at + 1, len(grid) - 1)]
    result = minimize_scalar(loss, bounds=(low, high), method="bounded",
                             options={"xatol": 1e-12})
    return math.exp(result.x), -result.fun


def rank(values, k):
    """The k-th smallest (k from 1)."""
    return sorted(values)[k - 1]


# 1. The optimised build against plain enumeration.
OPTIMISE = [
    # name, arguments, series of C, series of L, least RL the issue measured
    ("start example E24", ["--series", "E24", "50", "30", "100", "70", "1"], "E24", 42.6),
    ("start example E24 QL 100 QC 1000",
     ["--series", "E24", "--ql", "100", "--qc", "1000", "50", "30", "100", "70", "1"], "E24",
     35.23),
    ("12.5 to 50 ohm at 14 MHz, E12", ["--series", "E12", "12.5", "0", "50", "0", "14"], "E12",
     None),
    ("80 m whip E24", ["--series", "E24", "50", "0", "10", "-400", "3.6"], "E24", None),
    ("pi Q 5, E12, QL 80", ["--network", "pi", "--q", "5", "--series", "E12", "--ql", "80",
                            "12.5", "0", "50", "0", "14"], "E12", None),
]

print("design\tnearest RL at f [dB]\toptimised RL at f [dB]")
for name, arguments, series, least in OPTIMISE:
    report = report_of("--optimise", "rl", *arguments)
    design = Design(report)
    build = report["build"]
    ideal = {p["element"]: p["ideal"] for p in build["parts"]}
    nearest = bought(report)
    for p in build["nearest"]["parts"]:
        check(math.isclose(p["standard"], four_nearest(p["ideal"], series)[0], rel_tol=1e-12),
              f"{name}: the nearest value of {p['element']}")
    keys = list(ideal)
    best = max(itertools.product(*(four_nearest(ideal[k], series) for k in keys)),
               key=lambda c: design.rl(dict(zip(keys, c))))
    best_rl = design.rl(dict(zip(keys, best)))
    got = design.rl(nearest)
    check(math.isclose(got, build["return_loss_db"], rel_tol=1e-9),
          f"{name}: the build's RL {build['return_loss_db']} is its parts' {got}")
    check(math.isclose(best_rl, build["return_loss_db"], rel_tol=1e-9),
          f"{name}: optimised RL {build['return_loss_db']}, enumeration's best {best_rl}")
    for k, v in zip(keys, best):
        check(math.isclose(nearest[k], v, rel_tol=1e-12), f"{name}: {k} {nearest[k]} vs {v}")
    near_rl = design.rl({p["element"]: p["standard"] for p in build["nearest"]["parts"]})
    check(math.isclose(near_rl, build["nearest"]["return_loss_db"], rel_tol=1e-9),
          f"{name}: nearest RL")
    if least is not None:
        check(round(build["return_loss_db"], 2) >= least,
              f"{name}: {build['return_loss_db']} below {least}")
    print(f"{name}\t{build['nearest']['return_loss_db']:.2f}\t{build['return_loss_db']:.2f}")

# 2. The trim against a one-dimensional search.
TRIM = [
    ("80 m whip, load side, E24, 5 %", "load_side",
     ["--series", "E24", "--tolerance-c", "5", "--tolerance-l", "5", "--builds", "400",
      "50", "0", "10", "-400", "3.6"], 400, 1),
    ("start example, L, E24 QL 100, 2 %", "l",
     ["--series", "E24", "--ql", "100", "--tolerance-c", "2", "--tolerance-l", "2",
      "--builds", "300", "--seed", "7", "50", "30", "100", "70", "1"], 300, 7),
    ("T high-pass, element 2, E12", "element_2",
     ["--network", "t", "--highpass", "--q", "3", "--series", "E12", "50", "0", "200", "0",
      "145"], 0, 1),
    ("80 m whip, auto, E24, 5 %", "auto",
     ["--series", "E24", "--tolerance-c", "5", "--tolerance-l", "5", "--builds", "300",
      "50", "0", "10", "-400", "3.6"], 300, 1),
]


def trim_range(report, design, key, builds, seed):
    best = [best_trim(design, v, key)[0] for v in draws(report, builds, seed)]
    return rank(best, -(-25 * builds // 1000)), rank(best, -(-975 * builds // 1000)), best


for name, key, arguments, builds, seed in TRIM:
    report = report_of("--trim", key, *arguments)
    design = Design(report)
    trim = report["build"]["trim"]
    parts = bought(report)
    if key == "auto":
        # The part whose range is narrowest.
        ratios = {}
        for k, _, _ in design.ladder:
            low, high, _ = trim_range(report, design, k, builds, seed)
            ratios[k] = high / low
        key = min(ratios, key=ratios.get)
        check(trim["element"] == key, f"{name}: picks {trim['element']}, narrowest is {key}")
        code, out, _ = run("--trim", "auto", *arguments)
        check("Componente da regolare\t" in out and "Intervallo di regolazione\t" in out,
              f"{name}: the lines name the part and its range")
    value, best_rl = best_trim(design, parts, key)
    check(math.isclose(trim["value"], value, rel_tol=1e-6), f"{name}: {trim['value']} vs {value}")
    check(abs(trim["return_loss_db"] - best_rl) < 1e-6 or best_rl > 150,
          f"{name}: trimmed RL {trim['return_loss_db']} vs {best_rl}")
    if builds:
        low, high, best = trim_range(report, design, key, builds, seed)
        check(math.isclose(trim["range_low"], low, rel_tol=1e-6)
              and math.isclose(trim["range_high"], high, rel_tol=1e-6),
              f"{name}: range {trim['range_low']}..{trim['range_high']} vs {low}..{high}")
        passes = 0
        for values, b in zip(draws(report, builds, seed), best):
            values[key] = min(max(b, low), high)
            passes += design.rl(values) >= 20
        check(abs(trim["yield_20db"] * builds - passes) <= 1,
              f"{name}: retuned yield {trim['yield_20db']} vs {passes / builds}")

# 3. The band yield against a dense sweep of the same draws.
BAND = [
    ("start example E24 5 %, 0.95-1.05 MHz", "0.95:1.05",
     ["--optimise", "rl", "--series", "E24", "--tolerance-c", "5", "--tolerance-l", "5", "--builds", "300",
      "50", "30", "100", "70", "1"], 300, 1),
    ("12.5 to 50 ohm E12 QL 100 2 %, 13-15 MHz, band goal", "13:15",
     ["--optimise", "band", "--series", "E12", "--ql", "100", "--tolerance-c", "2",
      "--tolerance-l", "2", "--builds", "200", "--seed", "3", "12.5", "0", "50", "0", "14"],
     200, 3),
]
for name, band, arguments, builds, seed in BAND:
    report = report_of("--band", band, *arguments)
    design = Design(report)
    build = report["build"]
    low, high = (float(x) for x in band.split(":"))
    grid = np.geomspace(low, high, 4001)
    worst = []
    for values in draws(report, builds, seed):
        losses = design.rls(values, grid)
        at = int(np.argmin(losses))
        result = minimize_scalar(lambda fx: design.rl(values, fx), method="bounded",
                                 bounds=(grid[max(at - 1, 0)], grid[min(at + 1, len(grid) - 1)]),
                                 options={"xatol": 1e-12})
        worst.append(min(float(losses[at]), result.fun))
    for level, k in ((10, "band_yield_10db"), (20, "band_yield_20db")):
        passes = sum(w >= level for w in worst)
        check(abs(build[k] * builds - passes) <= sum(abs(w - level) < 1e-6 for w in worst),
              f"{name}: {k} {build[k]} vs {passes / builds}")
    check(abs(build["band_rl_median_db"] - rank(worst, (builds + 1) // 2)) < 1e-6,
          f"{name}: median {build['band_rl_median_db']} vs {rank(worst, (builds + 1) // 2)}")
    check(abs(build["band_rl_p5_db"] - rank(worst, -(-5 * builds // 100))) < 1e-6,
          f"{name}: 5th percentile {build['band_rl_p5_db']}")
    check(build["band_low_mhz"] == low and build["band_high_mhz"] == high, f"{name}: the band")

# 4. Each part's stress against ngspice.
NGSPICE = shutil.which("ngspice")
STRESS = [
    ("12.5 to 50 ohm at 14 MHz, 100 W", ["12.5", "0", "50", "0", "14"], 100),
    ("12.5 to 50 ohm, E24 QL 100 QC 1000, 100 W",
     ["--series", "E24", "--ql", "100", "--qc", "1000", "12.5", "0", "50", "0", "14"], 100),
    ("80 m whip trimmed at the load side, 100 W",
     ["--series", "E24", "--trim", "load_side", "50", "0", "10", "-400", "3.6"], 100),
    # The figures the window's panel is tested to show.
    ("start example E24, L trimmed, 100 W",
     ["--series", "E24", "--trim", "l", "50", "30", "100", "70", "1"], 100),
    ("T high-pass Q 3, E12 QL 80, 5 W",
     ["--network", "t", "--highpass", "--q", "3", "--series", "E12", "--ql", "80", "50", "0",
      "200", "0", "145"], 5),
]


def deck_of(design, values, power):
    """The ladder behind a source of open-circuit voltage sqrt(4 Rs P) RMS (its AC magnitude is
    the peak), each part behind a 0 V source that measures its current, a lossy part with its
    series resistor; each terminal a resistor with its reactance as an inductor or a capacitor."""
    f = design.f * 1e6
    w = 2 * math.pi * f
    lines = ["* stress", f"VS src 0 DC 0 AC {math.sqrt(8 * design.zs.real * power)!r}",
             f"RS src s {design.zs.real!r}"]
    if design.zs.imag > 0:
        lines.append(f"LS s n0 {design.zs.imag / w!r}")
    elif design.zs.imag < 0:
        lines.append(f"CS s n0 {-1 / (w * design.zs.imag)!r}")
    else:
        lines.append("VS0 s n0 0")
    node = 0
    for i, (key, shunt, kind) in enumerate(design.ladder):
        value = values[key]
        q = design.ql if kind == "inductor" else design.qc
        x = w * value * 1e-6 if kind == "inductor" else -1 / (w * value * 1e-12)
        start = f"n{node}"
        end = "0" if shunt else f"n{node + 1}"
        lines.append(f"VP{i} {start} a{i} 0")
        at = f"a{i}"
        if math.isfinite(q):
            lines.append(f"RP{i} a{i} r{i} {abs(x) / q!r}")
            at = f"r{i}"
        element = (f"L{i} {at} {end} {value * 1e-6!r}" if kind == "inductor"
                   else f"C{i} {at} {end} {value * 1e-12!r}")
        lines.append(element)
        if not shunt:
            node += 1
    load = f"n{node}"
    lines.append(f"RL {load} t {design.zl.real!r}")
    if design.zl.imag > 0:
        lines.append(f"LL t 0 {design.zl.imag / w!r}")
    elif design.zl.imag < 0:
        lines.append(f"CL t 0 {-1 / (w * design.zl.imag)!r}")
    else:
        lines.append("VT t 0 0")
    lines += [f".ac lin 1 {f!r} {f!r}", ".control", "run"]
    for i, (key, shunt, _) in enumerate(design.ladder):
        lines.append(f"let i{i} = mag(i(vp{i}))")
        lines.append(f"print i{i}")
    node = 0
    for i, (key, shunt, _) in enumerate(design.ladder):
        end = "0" if shunt else f"n{node + 1}"
        across = f"v(n{node})" if shunt else f"v(n{node}) - v({end})"
        lines.append(f"let v{i} = mag({across})")
        lines.append(f"print v{i}")
        if not shunt:
            node += 1
    lines += [f"let pload = mag(v({load}) - v(t))^2 / {design.zl.real!r} / 2", "print pload",
              "quit 0", ".endc", ".end"]
    return "\n".join(lines) + "\n"


def printed(output, name):
    for line in output.splitlines():
        if line.startswith(name + " = "):
            return float(line.split("=")[1])
    return None


if NGSPICE is None:
    print("ngspice not found: the stress figures are not judged (install Debian's ngspice)")
for name, arguments, power in STRESS if NGSPICE else []:
    report = report_of("--power", str(power), *arguments)
    design = Design(report) if "build" in report else None
    stress = report["stress"]
    if design is None:
        # The ideal design: its parts as shown, in pF and µH (a lossless real build takes them
        # as they are shown).
        build = {"parts": [{"element": e["element"]} for e in stress["parts"]]}
        report["build"] = build
        design = Design(report)
        values = {"c_generator": float(report["C"]), "c_load": float(report["C"]),
                  "l": float(report["L"])}
    else:
        values = bought(report)
        if "trim" in report["build"]:
            values[report["build"]["trim"]["element"]] = report["build"]["trim"]["value"]
    deck = deck_of(design, values, power)
    path = os.path.join(WORK, "stress.cir")
    with open(path, "w") as f:
        f.write(deck)
    out = subprocess.run([NGSPICE, "-b", path], capture_output=True).stdout.decode()
    check([e["element"] for e in stress["parts"]] == [k for k, _, _ in design.ladder],
          f"{name}: one entry per part from the generator")
    for i, (key, _, kind) in enumerate(design.ladder):
        part = stress["parts"][i]
        peak_i, peak_v = printed(out, f"i{i}"), printed(out, f"v{i}")
        if peak_i is None or peak_v is None:
            fail(f"{name}: ngspice printed no i{i} or v{i}:\n{out}")
            continue
        q = design.ql if kind == "inductor" else design.qc
        x = abs(complex(impedance(kind, values[key], design.f, q)).imag)
        r = x / q if math.isfinite(q) else 0
        check(math.isclose(part["current_rms_a"], peak_i / math.sqrt(2), rel_tol=1e-6),
              f"{name}: {key} current {part['current_rms_a']} vs {peak_i / math.sqrt(2)}")
        check(math.isclose(part["voltage_peak_v"], peak_v, rel_tol=1e-6),
              f"{name}: {key} voltage {part['voltage_peak_v']} vs {peak_v}")
        check(abs(part["dissipation_w"] - peak_i ** 2 / 2 * r) <= 1e-6 * max(1, power),
              f"{name}: {key} dissipation {part['dissipation_w']}")
    pload = printed(out, "pload")
    check(pload is not None and math.isclose(stress["load_w"], pload, rel_tol=1e-6),
          f"{name}: load power {stress['load_w']} vs {pload}")
    check(stress["available_w"] == power, f"{name}: available power")

# 5. The Touchstone file through scikit-rf, terminated by the load, against --sweep.
S2P = [
    # name, arguments, z0, the sweep's column of the file's network
    ("start example, ideal", ["50", "30", "100", "70", "1"], None, 1),
    ("start example, E24 QL 100 QC 1000, optimised",
     ["--series", "E24", "--ql", "100", "--qc", "1000", "--optimise", "rl", "50", "30", "100",
      "70", "1"], None, 2),
    ("80 m whip, 75 ohm reference", ["50", "0", "10", "-400", "3.6"], "75", 1),
    ("pi Q 5, E12 QL 50", ["--network", "pi", "--q", "5", "--series", "E12", "--ql", "50",
                           "12.5", "0", "50", "0", "14"], None, 3),
    ("T high-pass Q 3, 12.5 ohm reference", ["--network", "t", "--highpass", "--q", "3", "50",
                                             "0", "200", "0", "145"], "12.5", 1),
]
for number, (name, arguments, z0, column) in enumerate(S2P):
    path = os.path.join(WORK, f"network_{number}.s2p")
    extra = ["--z0", z0] if z0 else []
    code, out, err = run("--sweep", "--s2p", path, *extra, *arguments)
    check(code == 0, f"{name}: exit {code} {err}")
    network = skrf.Network(path)
    reference = float(z0) if z0 else 50.0
    check(np.allclose(network.z0, reference), f"{name}: z0 {network.z0[0]}")
    report = report_of(*arguments) if "--series" in arguments else report_of(
        "--optimise", "rl", *arguments)
    design = Design(report)
    rows = [line.split("\t") for line in out.splitlines() if not line.startswith("#")]
    check(len(rows) == len(network.f), f"{name}: {len(network.f)} points, sweep {len(rows)}")
    worst = 0.0
    for row, fx_hz, s in zip(rows, network.f, network.s):
        fx = float(row[0])
        check(math.isclose(fx_hz / 1e6, fx, rel_tol=1e-12), f"{name}: frequency {fx}")
        if not row[column]:
            continue
        zl = terminal(design.zl, design.f, fx)
        zs = terminal(design.zs, design.f, fx)
        gl = (zl - reference) / (zl + reference)
        gin = s[0, 0] + s[0, 1] * s[1, 0] * gl / (1 - s[1, 1] * gl)
        zin = reference * (1 + gin) / (1 - gin)
        gamma = abs((zin - zs.conjugate()) / (zin + zs))
        expected = float(row[column])
        if expected < 100:
            worst = max(worst, abs(-20 * math.log10(gamma) - expected))
        else:
            # Past 100 dB |Γ| is below 1e-5 and a few rounding errors of the S-parameters
            # move its decibels: |Γ| itself must agree.
            check(abs(gamma - 10 ** (-expected / 20)) < 1e-10, f"{name}: |Γ| at {fx}")
    check(worst < 1e-6, f"{name}: terminated RL off --sweep's by {worst} dB")

code, out, err = run("--s2p", os.path.join(WORK, "band.s2p"), "--band", "13:15", "12.5", "0",
                     "50", "0", "14")
network = skrf.Network(os.path.join(WORK, "band.s2p"))
check(code == 0 and len(network.f) == 201 and math.isclose(network.f[0], 13e6)
      and math.isclose(network.f[-1], 15e6), "--band: 201 points over the band")

check_engine()
tally.finish()
