#!/usr/bin/python3
"""The band designs of velunor-calc --band, against a sweep and an optimiser written here.

For a table of loads (short whips, a small loop, an 80 m dipole from a Touchstone file written
here, an amplifier input, a 10:1 ratio over 20 %) velunor-calc --json --band F1:F2 --network best
ranks its band designs. For every design:
- the worst return loss it reports lies within 0.01 dB of a dense sweep (20001 frequencies) of
  its elements computed here, the load modelled as the response models it (a typed load: R in
  series with the L or C of its reactance at f; the file: S interpolated linearly in its real and
  imaginary parts), the reactances with the program's PI = 3.141592654;
- the load's tuned Q and the Bode-Fano bound agree with those computed here (a central
  difference of the load model, the tuning reactance's slope |X0|/f0), and no design passes the
  bound;
- scipy's differential evolution (fixed seed), on the same ladder of element positions and
  kinds, over the logarithms of the values within two decades of velunor-calc's, minimising the
  largest |Gamma| on 64 frequencies of the band, does not beat velunor-calc's worst return loss
  (both swept densely) by more than 0.5 dB.
Then: two runs give the same bytes; the 160 m whip over the seed's own 10 dB band; a lossy build
over the band against a lossy sweep; the refusals and their exit codes.

usage: band_design_oracle.py VELUNOR_CALC WORK_DIR
"""

import json
import math
import os
import subprocess
import sys

try:
    import numpy as np
    from scipy.optimize import differential_evolution
except ImportError:
    print("numpy or scipy is missing: install Debian's python3-numpy and python3-scipy")
    sys.exit(77)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from oracle_tally import Tally, measured_impedance, write_s1p  # noqa: E402

CALC, WORK = sys.argv[1], sys.argv[2]
os.makedirs(WORK, exist_ok=True)
PROGRAM_PI = 3.141592654
tally = Tally()
fail = tally.fail


def check(name, ok):
    tally.check(ok, name)


def run(*arguments):
    return subprocess.run([CALC, *[str(a) for a in arguments]], capture_output=True)


# An 80 m dipole: a series R, L, C resonant at 3.65 MHz, R rising with f, as S against 50 ohm.
def dipole_impedance(f):
    return complex(65 * (f / 3.65) ** 2, 1800 * (f / 3.65 - 3.65 / f))


DIPOLE = write_s1p(os.path.join(WORK, "dipole80.s1p"), [3.4 + 0.01 * i for i in range(51)],
                   [dipole_impedance(3.4 + 0.01 * i) for i in range(51)],
                   "band_design_oracle.py, an 80 m dipole")


def measured_load(path):
    return measured_impedance(path)[0]


def typed_load(re, im, f0):
    def at(fx):
        fx = np.asarray(fx, dtype=float)
        if im > 0:
            return re + 1j * im * fx / f0
        if im < 0:
            return re + 1j * im * f0 / fx
        return re + 0j * fx

    return at


def reflection(elements, values, load_at, fx, q_inductor=math.inf, q_capacitor=math.inf):
    """|Gamma| at the frequencies fx (MHz) of the ladder, folded from the load; values in pF
    and uH, shape (..., n) against fx of shape (m,): the result has shape (..., m)."""
    w = 2 * PROGRAM_PI * np.asarray(fx)
    z = np.broadcast_to(load_at(fx), np.shape(values)[:-1] + (len(w),)).astype(complex)
    for k in reversed(range(len(elements))):
        position, kind = elements[k]
        v = np.asarray(values)[..., k, None]
        if kind == "inductor":
            x = w * v
            part = 1j * x + x / q_inductor
        else:
            x = -1e6 / (w * v)
            part = 1j * x + np.abs(x) / q_capacitor
        z = z + part if position == "series" else 1 / (1 / z + 1 / part)
    return np.abs((z - 50) / (z + 50))


def worst_db(elements, values, load_at, low, high, points=20001, **losses):
    fx = np.linspace(low, high, points)
    g = reflection(elements, np.asarray(values), load_at, fx, **losses)
    i = int(np.argmax(g))
    return -20 * math.log10(g[i]), fx[i]


def tuned_q(load_at, low, high):
    f0 = (low + high) / 2
    h = 1e-6 * f0
    z0 = complex(load_at(f0))
    slope = (complex(load_at(f0 + h)) - complex(load_at(f0 - h))) / (2 * h)
    return f0 * abs(slope + 1j * abs(z0.imag) / f0) / (2 * z0.real)


def evolved_db(elements, values, load_at, low, high):
    """The worst return loss that differential evolution reaches on the same ladder."""
    grid = np.linspace(low, high, 64)
    centre = np.log10(values)

    def objective(logs):  # logs: (n, population) as scipy's vectorized form passes them
        v = 10 ** np.asarray(logs).T
        return reflection(elements, v, load_at, grid).max(axis=-1)

    bounds = [(c - 2, c + 2) for c in centre]
    result = differential_evolution(objective, bounds, seed=1, popsize=25, maxiter=600,
                                    tol=1e-10, polish=False, vectorized=True,
                                    updating="deferred")
    return worst_db(elements, 10 ** result.x, load_at, low, high)[0]


LOADS = [
    # name, the values (generator 50 ohm), the band, the load model
    ("whip 80 m", ["50", "0", "10", "-500", "3.6"], (3.5, 3.7), typed_load(10, -500, 3.6)),
    ("small loop", ["50", "0", "0.5", "200", "7.1"], (7.0, 7.2), typed_load(0.5, 200, 7.1)),
    ("dipole80.s1p", ["--load", DIPOLE, "50", "0", "3.65"], (3.5, 3.8), measured_load(DIPOLE)),
    ("amplifier input", ["50", "0", "2.5", "1.5", "145"], (140, 150), typed_load(2.5, 1.5, 145)),
    ("10:1 over 20 %", ["50", "0", "500", "-100", "10"], (9, 11), typed_load(500, -100, 10)),
]

# The 160 m whip over the seed's own 10 dB band, as its --json gives it.
whip = run("--json", "50", "0", "4", "-800", "1.85")
whip_band = tuple(json.loads(whip.stdout)["band_10db_mhz"])
LOADS.insert(0, ("whip 160 m", ["50", "0", "4", "-800", "1.85"], whip_band,
                 typed_load(4, -800, 1.85)))

print("load\ttopology\tworst RL dB\tDE dB\tratio")
for name, values, (low, high), load_at in LOADS:
    band = f"{low!r}:{high!r}"
    p = run("--json", "--band", band, "--network", "best", *values)
    check(f"{name}: exit {p.returncode}, {p.stderr!r}", p.returncode == 0)
    if p.returncode != 0:
        continue
    report = json.loads(p.stdout)
    q = tuned_q(load_at, low, high)
    bound = 20 * math.log10(math.e) * math.pi / (q * (high - low) / ((low + high) / 2))
    designs = report["band_designs"]
    check(f"{name}: five designs", len(designs) == 5)
    check(f"{name}: the best first", report["network"] == designs[0]["network"])
    previous = math.inf
    for design in designs:
        net, match = design["network"], design["band_match"]
        label = f"{name} {net['topology']}"
        elements = [(e["position"], e["kind"]) for e in net["elements"]]
        si = np.array([e["value"] for e in net["elements"]])
        values_pf_uh = np.where([k == "capacitor" for _, k in elements], si * 1e12, si * 1e6)
        swept, _ = worst_db(elements, values_pf_uh, load_at, low, high)
        worst = match["worst_rl_db"]
        check(f"{label}: worst {worst} against the sweep's {swept}",
              worst <= swept + 1e-6 and worst >= swept - 0.01)
        check(f"{label}: ranked", worst <= previous)
        previous = worst
        check(f"{label}: band {match['low_mhz']}:{match['high_mhz']}",
              match["low_mhz"] == low and match["high_mhz"] == high)
        check(f"{label}: load Q {match['load_q']} against {q}",
              abs(match["load_q"] - q) <= 1e-4 * q)
        check(f"{label}: bound {match['bode_fano_db']} against {bound}",
              abs(match["bode_fano_db"] - bound) <= 1e-4 * bound)
        check(f"{label}: ratio {match['ratio']}",
              abs(match["ratio"] - worst / match["bode_fano_db"]) <= 1e-12
              and match["ratio"] <= 1)
        check(f"{label}: within the bound", worst <= bound)
        evolved = evolved_db(elements, values_pf_uh, load_at, low, high)
        check(f"{label}: {worst} dB, differential evolution {evolved} dB",
              worst >= evolved - 0.5)
        print(f"{name}\t{net['topology']}\t{worst:.3f}\t{evolved:.3f}\t{match['ratio']:.3f}")

# The seed's pi over its own 10 dB band reaches 0.24 of the bound; the ladders clearly more.
whip_arguments = ["--band", f"{whip_band[0]!r}:{whip_band[1]!r}", "50", "0", "4", "-800", "1.85"]
seed = json.loads(run("--json", "--network", "seed", *whip_arguments).stdout)["band_match"]
check(f"seed ratio {seed['ratio']}", abs(seed["ratio"] - 0.24) < 0.005)
check(f"seed worst {seed['worst_rl_db']}", abs(seed["worst_rl_db"] - 10) < 0.01)
for topology in ("ladder2", "ladder3"):
    ladder = json.loads(run("--json", "--network", topology, *whip_arguments).stdout)
    check(f"{topology} on the whip: ratio {ladder['band_match']['ratio']}",
          ladder["band_match"]["ratio"] > 1.5 * seed["ratio"])
print(f"whip 160 m seed\t{seed['worst_rl_db']:.3f}\t\t{seed['ratio']:.3f}")

# The same bytes from two runs.
first = run("--json", "--band", "3.5:3.8", "--network", "best", "--load", DIPOLE, "50", "0", "3.65")
second = run("--json", "--band", "3.5:3.8", "--network", "best", "--load", DIPOLE, "50", "0",
             "3.65")
check("two runs, the same bytes", first.stdout == second.stdout and first.returncode == 0)
# --compare over a band is the ranked list of every band design, as --network best.
compared = run("--json", "--band", "3.5:3.8", "--compare", "--load", DIPOLE, "50", "0", "3.65")
check("--band --compare is --network best", compared.stdout == first.stdout
      and compared.returncode == 0)

# A lossy build over the band: its worst return loss against a sweep with the parts' losses.
# Where the parts' loss takes the build past the lossless bound, it is said so.
LOSSY = [
    (["--network", "ladder2", "--ql", "3", "--qc", "200", "--band", "3.5:3.7", "50", "0",
      "10", "-500", "3.6"], typed_load(10, -500, 3.6), (3.5, 3.7), 3, 200, False),
    (["--network", "ladder2", "--ql", "30", "--qc", "200", "--band", "3.5:3.7", "50", "0",
      "10", "-500", "3.6"], typed_load(10, -500, 3.6), (3.5, 3.7), 30, 200, True),
    (["--network", "l", "--ql", "20", "--qc", "20", "--band", "7.0:7.2", "50", "0", "0.5", "200",
      "7.1"], typed_load(0.5, 200, 7.1), (7.0, 7.2), 20, 20, True),
]
for arguments, load_at, (low, high), ql, qc, past in LOSSY:
    report = json.loads(run("--json", *arguments).stdout)
    build = report["band_match"]["build"]
    elements = [(e["position"], e["kind"]) for e in report["network"]["elements"]]
    si = np.array([e["value"] for e in report["network"]["elements"]])
    v = np.where([k == "capacitor" for _, k in elements], si * 1e12, si * 1e6)
    swept, _ = worst_db(elements, v, load_at, low, high, q_inductor=ql, q_capacitor=qc)
    check(f"lossy build {build['worst_rl_db']} against {swept}",
          build["worst_rl_db"] <= swept + 1e-6 and build["worst_rl_db"] >= swept - 0.01)
    check(f"lossy build: ratio {build['ratio']}, past the limit {build['past_limit']}",
          build["past_limit"] == past and (build["ratio"] > 1) == past)
    summary = run(*arguments).stdout.decode()
    check(f"{arguments}: a build past the limit is said so",
          ("supera il limite di Bode" in summary) == past)

# --sweep: the band and as much again on each side, the return loss of the best design (and of
# the build) against the cascade; --spice: ngspice's return loss at f against the network's.
ARGS = ["--band", "3.5:3.7", "--network", "ladder2", "50", "0", "10", "-500", "3.6"]
report = json.loads(run("--json", *ARGS).stdout)
elements = [(e["position"], e["kind"]) for e in report["network"]["elements"]]
si = np.array([e["value"] for e in report["network"]["elements"]])
v = np.where([k == "capacitor" for _, k in elements], si * 1e12, si * 1e6)
rows = [line.split("\t") for line in run("--sweep", "--ql", "40", *ARGS).stdout.decode()
        .splitlines()]
check("sweep header", rows[0] == ["# f_mhz", "return_loss_db", "build_return_loss_db"])
f = np.array([float(r[0]) for r in rows[1:]])
check(f"sweep range {f[0]}..{f[-1]}, {len(f)} rows",
      abs(f[0] - 3.3) < 1e-12 and abs(f[-1] - 3.9) < 1e-12 and len(f) == 401)
load = typed_load(10, -500, 3.6)
ideal = -20 * np.log10(reflection(elements, v, load, f))
lossy = -20 * np.log10(reflection(elements, v, load, f, q_inductor=40))
check("sweep return loss", np.allclose([float(r[1]) for r in rows[1:]], ideal, atol=1e-9))
check("sweep build column", np.allclose([float(r[2]) for r in rows[1:]], lossy, atol=1e-9))
deck = os.path.join(WORK, "band.cir")
with open(deck, "wb") as out:
    out.write(run("--spice", *ARGS).stdout)
try:
    spice = subprocess.run(["ngspice", "-b", deck], capture_output=True, text=True).stdout
    rl = [float(line.split("=")[1]) for line in spice.splitlines() if line.startswith("rl_db")]
    check(f"ngspice rl_db {rl} against {report['network']['return_loss_db']}",
          len(rl) == 1 and abs(rl[0] - report["network"]["return_loss_db"]) < 1e-6)
except FileNotFoundError:
    print("ngspice is missing: the deck is not run")

# Refusals: a refused design exits 1, a usage error 2, each with its Italian message.
REFUSALS = [
    (["--band", "3.8:3.5", "50", "0", "10", "-500", "3.6"], 1, "vuota"),
    (["--band", "3.6:3.6", "50", "0", "10", "-500", "3.6"], 1, "vuota"),
    (["--band", "3.7:3.9", "50", "0", "10", "-500", "3.6"], 1, "non contiene"),
    (["--band", "3.3:3.8", "--load", DIPOLE, "50", "0", "3.65"], 1, "esce dall'intervallo"),
    (["--json", "--band", "3.7:3.9", "50", "0", "10", "-500", "3.6"], 1, "non contiene"),
    (["--band", "3.5-3.8", "50", "0", "10", "-500", "3.6"], 2, "F1:F2"),
    (["--band", "3.5:x", "50", "0", "10", "-500", "3.6"], 2, "F1:F2"),
    (["--band", "3.5:3.7", "--network", "ladder4", "50", "0", "10", "-500", "3.6"], 2, "ladder4"),
    (["--network", "ladder2", "50", "0", "10", "-500", "3.6"], 2, "ladder2"),
    (["--band", "3.5:3.7", "--q", "10", "50", "0", "10", "-500", "3.6"], 2, "--band"),
    (["--band", "3.5:3.7", "--compare", "--network", "pi", "50", "0", "10", "-500", "3.6"], 2,
     "--band"),
    (["--batch", "--band", "3.5:3.7"], 2, "--band"),
    (["--band", "3.5:3.7", "50", "0", "-10", "-500", "3.6"], 1, ""),
]
for arguments, code, words in REFUSALS:
    p = run(*arguments)
    check(f"{arguments}: exit {p.returncode} (wanted {code}), {p.stderr.decode()!r}",
          p.returncode == code and words in p.stderr.decode())
    if "--json" in arguments:
        check(f"{arguments}: the message in the object",
              words in json.loads(p.stdout).get("band_error", ""))

tally.finish()
