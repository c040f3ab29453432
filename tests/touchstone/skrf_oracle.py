#!/usr/bin/python3
"""velunor-calc --load/--source against scikit-rf, a Touchstone reader no one here wrote.

Usage: skrf_oracle.py VELUNOR_CALC WORK_DIR

1. The one-port files that Debian's python3-scikit-rf ships (real measurements): the points,
   the range and the impedance at chosen frequencies, S interpolated by scikit-rf.
2. Files written here for every unit x parameter x format, Touchstone 1.x and 2.0, with
   comments, a byte order mark, CRLF and points split over lines; and a sweep of two segments
   that meet at a repeated frequency, read by scikit-rf without the earlier point of the two. scikit-rf 0.15.4 reads S
   only: for Y and Z files it reads the same points written as S, and the Y or Z numbers are
   converted here, independently of the program.
3. The design from a file equals the design from the same numbers typed.
4. The return loss over the file against the cascade computed here with the interpolated load
   (and generator), within 0.01 dB; band edges outside the file's range are null.
Prints one line per failure and exits 1 if any.
"""

import cmath
import glob
import json
import math
import os
import random
import subprocess
import sys

import numpy as np

np.complex = complex  # scikit-rf 0.15.4 still uses the alias NumPy 1.24 removed
import skrf  # noqa: E402

CALC, WORK = sys.argv[1], sys.argv[2]
os.makedirs(WORK, exist_ok=True)
failures = []
checks = 0


def fail(what):
    failures.append(what)
    print("FAIL:", what)


def run(*arguments):
    p = subprocess.run([CALC, *arguments], capture_output=True)
    return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8")


def loaded(path, f_mhz, reference=50.0):
    """The JSON of a design against a 50-ohm generator with the load from path."""
    code, out, err = run("--json", "--load", path, "50", "0", repr(f_mhz))
    if not out:
        return code, None, err
    return code, json.loads(out), err


def close(a, b, rel=1e-9):
    return abs(a - b) <= rel * max(1.0, abs(a), abs(b))


def skrf_s_at(network, f_mhz):
    """S at f interpolated by scikit-rf: linear in the real and imaginary parts."""
    # The ends may differ from scikit-rf's by the last bit of the unit's conversion to Hz.
    f_hz = min(max(f_mhz * 1e6, network.f[0]), network.f[-1])
    new = network.interpolate(skrf.Frequency.from_f([f_hz], unit="hz"), kind="linear")
    return complex(new.s[0, 0, 0])


def z_of(s, reference):
    return reference * (1 + s) / (1 - s)


def check_impedances(label, path, network, reference, frequencies_mhz):
    global checks
    for f in frequencies_mhz:
        s = skrf_s_at(network, f)
        code, obj, err = loaded(path, f)
        checks += 1
        if abs(1 - s) < 1e-9 and "circuito aperto" in err:
            continue  # an open circuit, or as near one as the last bits go
        if obj is None or "load_file" not in obj:
            fail(f"{label} at {f} MHz: no load_file ({code}, {err!r})")
            continue
        z = z_of(s, reference)
        got = complex(obj["load_file"]["re"], obj["load_file"]["im"])
        # Compared as S, which the file holds; and as Z where 1 - S is not tiny, since Z there
        # magnifies the last bits of S.
        got_s = (got - reference) / (got + reference)
        if abs(got_s - s) > 1e-12 or (abs(1 - s) > 1e-3 and not (
                close(got.real, z.real) and close(got.imag, z.imag))):
            fail(f"{label} at {f} MHz: Z {got} but scikit-rf gives {z}")
        # The fields filled from the file read back as the same numbers.
        if float(obj["inputs"]["re_zl"]) != got.real or float(obj["inputs"]["im_zl"]) != got.imag:
            fail(f"{label} at {f} MHz: field texts {obj['inputs']} do not read back as {got}")


def check_range(label, path, network):
    """Points and range as scikit-rf reads them; gives the range for the next checks."""
    global checks
    checks += 1
    middle = (network.f[0] + network.f[-1]) / 2e6
    code, obj, err = loaded(path, middle)
    if "circuito aperto" in err and abs(1 - skrf_s_at(network, middle)) < 1e-9:
        # An open circuit at the middle: the range from scikit-rf, a hair inside.
        return network.f[0] / 1e6 * (1 + 1e-12), network.f[-1] / 1e6 * (1 - 1e-12)
    if obj is None or "load_file" not in obj:
        fail(f"{label}: not read ({code}, {err!r})")
        return None
    info = obj["load_file"]
    if info["points"] != len(network.f):
        fail(f"{label}: {info['points']} points, scikit-rf reads {len(network.f)}")
    if not close(info["f_min_mhz"], network.f[0] / 1e6, 1e-12) or not close(
            info["f_max_mhz"], network.f[-1] / 1e6, 1e-12):
        fail(f"{label}: range {info['f_min_mhz']}..{info['f_max_mhz']} MHz, scikit-rf "
             f"{network.f[0] / 1e6}..{network.f[-1] / 1e6}")
    return info["f_min_mhz"], info["f_max_mhz"]


def chosen_frequencies(network, low, high, rng):
    f = network.f / 1e6
    points = [low, high, float(f[len(f) // 2])]
    if len(f) > 1:
        points.append(float((f[0] + f[1]) / 2))
        points.append(float(f[-2] + (f[-1] - f[-2]) / 3))
    points += [low + (high - low) * rng.random() for _ in range(4)]
    return [p for p in points if low <= p <= high]


rng = random.Random(20261224)

# 1. The files scikit-rf ships.
base = os.path.dirname(skrf.__file__)
shipped = sorted(set(glob.glob(os.path.join(base, "data", "**", "*.s1p"), recursive=True)
                     + glob.glob(os.path.join(base, "io", "tests", "**", "*.s1p"),
                                 recursive=True)))
if len(shipped) < 10:
    fail(f"only {len(shipped)} one-port files found under {base}")
for path in shipped:
    network = skrf.Network(path)
    label = os.path.relpath(path, base)
    bounds = check_range(label, path, network)
    if bounds:
        # The option line's R; these files give 50 or leave it to the default, 50.
        check_impedances(label, path, network, 50.0, chosen_frequencies(network, *bounds, rng))

# 2. Files written here.
UNITS = {"Hz": 1e-6, "kHz": 1e-3, "MHz": 1.0, "GHz": 1e3}


def antenna(f_mhz):
    """A resonant antenna's impedance: 36 ohm at 3.75 MHz, a series RLC with a slow R."""
    w = 2 * math.pi * f_mhz * 1e6
    r = 36 * (f_mhz / 3.75) ** 2
    l, c = 12e-6, 1 / ((2 * math.pi * 3.75e6) ** 2 * 12e-6)
    return complex(r, w * l - 1 / (w * c))


def values_of(s, parameter, fmt, reference, version):
    if parameter == "S":
        v = s
    elif parameter == "Z":
        v = (1 + s) / (1 - s) * (reference if version == 2 else 1)
    else:
        v = (1 - s) / (1 + s) / (reference if version == 2 else 1)
    if fmt == "RI":
        return v.real, v.imag
    magnitude, degrees = abs(v), math.degrees(cmath.phase(v))
    if fmt == "MA":
        return magnitude, degrees
    return 20 * math.log10(magnitude), degrees


def write_file(path, freqs_mhz, s_values, unit, parameter, fmt, reference, version, variant):
    eol = "\r\n" if variant == "crlf" else "\n"
    lines = []
    if variant == "comments":
        lines += ["! Exported by a network analyser, misura del 24/12 \xe8 \xb0",
                  "!freq ReS ImS", ""]
    option = f"# {unit} {parameter} {fmt} R {reference!r}"
    if variant == "case":
        option = f"#  r {reference!r}   {fmt.lower()}  {unit.upper()} {parameter.lower()}"
    if version == 2:
        lines += ["[Version] 2.0", option, "[Number of Ports] 1",
                  f"[Number of Frequencies] {len(freqs_mhz)}", f"[Reference] {reference!r}",
                  "[Begin Information]", "a note [with brackets]", "[End Information]",
                  "[Network Data]"]
    else:
        lines.append(option)
    for f, s in zip(freqs_mhz, s_values):
        a, b = values_of(s, parameter, fmt, reference, version)
        number = repr(f / UNITS[unit])
        if variant == "split":
            lines += [number, f"  {a!r} ! the first value", "", f"{b!r}"]
        elif variant == "comments":
            lines.append(f"{number}\t{a!r}\t{b!r} ! a point")
        else:
            lines.append(f"{number} {a!r} {b!r}")
    if version == 2:
        lines.append("[End]")
    text = eol.join(lines) + eol
    data = text.encode("latin-1")
    if variant == "bom":
        data = b"\xef\xbb\xbf" + data
    with open(path, "wb") as out:
        out.write(data)


def write_skrf_file(path, freqs_mhz, s_values, reference):
    with open(path, "w") as out:
        out.write(f"# MHz S RI R {reference!r}\n")
        for f, s in zip(freqs_mhz, s_values):
            out.write(f"{f!r} {s.real!r} {s.imag!r}\n")


VARIANTS = ["plain", "comments", "bom", "split", "crlf", "case"]
# scikit-rf 0.15.4 stops at a byte order mark, at comments that are not UTF-8 and at an option
# line that gives R first: for those it reads the same points written plainly.
SKRF_READS = {"plain", "split", "crlf"}
EXTENSIONS = {"S": "s1p", "Y": "y1p", "Z": "z1p"}
freqs = [3.5 + 0.025 * i for i in range(21)]
case = 0
for version in (1, 2):
    for unit in UNITS:
        for parameter in ("S", "Y", "Z"):
            for fmt in ("RI", "MA", "DB"):
                variant = VARIANTS[case % len(VARIANTS)]
                reference = 50.0 if case % 2 == 0 else 75.0
                case += 1
                s_values = [(antenna(f) - reference) / (antenna(f) + reference) for f in freqs]
                name = f"v{version}-{unit}-{parameter}-{fmt}-{variant}"
                ours = os.path.join(WORK, name + (".ts" if version == 2 else
                                                  "." + EXTENSIONS[parameter]))
                theirs = os.path.join(WORK, name + "-as-s.s1p")
                write_file(ours, freqs, s_values, unit, parameter, fmt, reference, version,
                           variant)
                if parameter == "S" and version == 1 and variant in SKRF_READS:
                    theirs = ours  # scikit-rf reads this very file
                else:
                    write_skrf_file(theirs, freqs, s_values, reference)
                network = skrf.Network(theirs)
                bounds = check_range(name, ours, network)
                if bounds:
                    check_impedances(name, ours, network, reference,
                                     chosen_frequencies(network, *bounds, rng))

# 2b. Two segments of a sweep that meet at 3.75 MHz, the frequency written twice: the later
# point is kept. The first segment's last point is written off the curve; scikit-rf reads the
# file without it, and the two must agree everywhere, at the join too.
segments = os.path.join(WORK, "segments.s1p")
without_first = os.path.join(WORK, "segments-later-kept.s1p")
first = [3.5 + 0.025 * i for i in range(11)]
second = [3.75 + 0.025 * i for i in range(11)]
s_first = [(antenna(f) - 50) / (antenna(f) + 50) for f in first]
s_first[-1] = 0.9 * s_first[-1] + 0.05j  # the point the join drops
s_second = [(antenna(f) - 50) / (antenna(f) + 50) for f in second]
write_skrf_file(segments, first + second, s_first + s_second, 50.0)
write_skrf_file(without_first, first[:-1] + second, s_first[:-1] + s_second, 50.0)
network = skrf.Network(without_first)
bounds = check_range("segments", segments, network)
if bounds:
    check_impedances("segments", segments, network, 50.0,
                     [3.725, 3.74, 3.75, 3.76] + chosen_frequencies(network, *bounds, rng))

# 3. The design from a file equals the design from the numbers typed.
design_file = os.path.join(WORK, "v1-MHz-S-RI-plain.s1p")
write_file(design_file, freqs, [(antenna(f) - 50) / (antenna(f) + 50) for f in freqs], "MHz",
           "S", "RI", 50.0, 1, "plain")
RESPONSE_KEYS = {"return_loss_db", "band_10db_mhz", "band_20db_mhz", "band_10db_width_hz",
                 "band_20db_width_hz", "band_3db_mhz", "band_3db_width_hz", "loaded_q", "smith",
                 "load_file", "source_file"}
for f in (3.5, 3.61, 3.75, 3.9, 4.0):
    for mode in ("", "--json", "--spice"):
        checks += 1
        options = [mode] if mode else []
        code, out, err = run(*options, "--load", design_file, "75", "-20", repr(f))
        probe = json.loads(run("--json", "--load", design_file, "75", "-20", repr(f))[1])
        re_zl, im_zl = probe["inputs"]["re_zl"], probe["inputs"]["im_zl"]
        typed = run(*options, "75", "-20", re_zl, im_zl, repr(f))
        if mode == "--json":
            a, b = json.loads(out), json.loads(typed[1])
            a.get("units", {}).pop("load_file", None)
            a = {k: v for k, v in a.items() if k not in RESPONSE_KEYS}
            b = {k: v for k, v in b.items() if k not in RESPONSE_KEYS}
            same = a == b
        else:
            same = out == typed[1]
        if not same or code != typed[0] or err != typed[2]:
            fail(f"design {mode or 'summary'} at {f} MHz differs from typed {re_zl} {im_zl}")

# 4. The return loss over the file against the cascade computed here.


def reactance(kind, value, f_mhz):
    w = 2 * math.pi * f_mhz
    return w * value if kind == "inductor" else -1e6 / (w * value)


def terminal(typed_re, typed_im, f_design, f_mhz):
    """A generator or load known at f only: R with the L or C that gives Im at f."""
    if typed_im > 0:
        return complex(typed_re, typed_im * f_mhz / f_design)
    if typed_im < 0:
        return complex(typed_re, typed_im * f_design / f_mhz)
    return complex(typed_re, 0)


def parallel(a, b):
    return 1 / (1 / a + 1 / b)


def cascade_rl(obj, f_design, f_mhz, zs, zl):
    def series(side):
        value = float(obj[side]["text"])
        return 0 if value == 0 else 1j * reactance(obj[side]["kind"], value, f_mhz)
    z = zl + series("load_side")
    if obj["C"] != "0":
        xc = 1j * reactance("capacitor", float(obj["C"]), f_mhz)
        xl = 1j * reactance("inductor", float(obj["L"]), f_mhz)
        z = parallel(parallel(z, xc) + xl, xc)
    z = z + series("generator_side")
    gamma = abs((z - zs.conjugate()) / (z + zs))
    return -20 * math.log10(gamma) if gamma > 0 else math.inf


source_file = os.path.join(WORK, "source.s1p")
source_z = [complex(40 + 4 * (f - 3.5), 15 - 10 * (f - 3.5)) for f in freqs]
# The generator's file reaches a little wider than the load's: the common range is the load's.
source_freqs = [3.4] + freqs + [4.1]
source_z = [source_z[0]] + source_z + [source_z[-1]]
with open(source_file, "w") as out:
    out.write("# MHz Z RI R 50\n")
    for f, z in zip(source_freqs, source_z):
        out.write(f"{f!r} {z.real / 50!r} {z.imag / 50!r}\n")
load_network = skrf.Network(design_file)
with open(os.path.join(WORK, "source-as-s.s1p"), "w") as out:
    out.write("# MHz S RI R 50\n")
    for f, z in zip(source_freqs, source_z):
        s = (z - 50) / (z + 50)
        out.write(f"{f!r} {s.real!r} {s.imag!r}\n")
source_network = skrf.Network(os.path.join(WORK, "source-as-s.s1p"))

runs = [
    ("load", ["--load", design_file, "50", "30"], 3.75),
    ("load, capacitive generator", ["--load", design_file, "20", "-35"], 3.62),
    ("source", ["--source", source_file, "100", "70"], 3.8),
    ("both", ["--source", source_file, "--load", design_file], 3.7),
]
for label, arguments, f_design in runs:
    code, out, err = run("--json", *arguments, repr(f_design))
    obj = json.loads(out)
    typed = {k: float(v) for k, v in obj["inputs"].items()}

    def zs_at(f):
        if "source_file" in obj:
            return z_of(skrf_s_at(source_network, f), 50.0)
        return terminal(typed["re_zs"], typed["im_zs"], f_design, f)

    def zl_at(f):
        if "load_file" in obj:
            return z_of(skrf_s_at(load_network, f), 50.0)
        return terminal(typed["re_zl"], typed["im_zl"], f_design, f)

    files = [obj[key] for key in ("source_file", "load_file") if key in obj]
    low = max(info["f_min_mhz"] for info in files)
    high = min(info["f_max_mhz"] for info in files)
    code, out, err = run("--sweep", *arguments, repr(f_design))
    rows = [line.split("\t") for line in out.splitlines() if not line.startswith("#")]
    # The response window's points: more than an even sweep of 201, where the curve bends.
    if len(rows) < 201:
        fail(f"sweep {label}: {len(rows)} rows ({err!r})")
    for f_text, rl_text in rows:
        checks += 1
        f, rl = float(f_text), float(rl_text)
        if not (low <= f <= high):
            fail(f"sweep {label}: {f} MHz is outside the file's range")
        expected = cascade_rl(obj, f_design, f, zs_at(f), zl_at(f))
        if not (abs(rl - expected) <= 0.01 or (rl > 200 and expected > 200)):
            fail(f"sweep {label} at {f} MHz: RL {rl} dB, the cascade gives {expected} dB")
    checks += 1
    rl = obj["return_loss_db"]
    expected = cascade_rl(obj, f_design, f_design, zs_at(f_design), zl_at(f_design))
    if rl is not None and abs(rl - expected) > 0.01:
        fail(f"{label}: return_loss_db {rl}, the cascade gives {expected}")
    for key, level in (("band_10db_mhz", 10), ("band_20db_mhz", 20)):
        band = obj[key]
        if band is None:
            continue
        for edge, outside in zip(band, (low, high)):
            checks += 1
            if edge is None:
                # The band reaches past the file: the level holds up to the file's end.
                if cascade_rl(obj, f_design, outside, zs_at(outside), zl_at(outside)) < level:
                    fail(f"{label}: {key} edge null, but RL at {outside} MHz is below {level}")
                continue
            if not (low <= edge <= high):
                fail(f"{label}: {key} edge {edge} outside the file's range")
            at_edge = cascade_rl(obj, f_design, edge, zs_at(edge), zl_at(edge))
            if abs(at_edge - level) > 0.01:
                fail(f"{label}: {key} edge {edge} MHz has RL {at_edge} dB")

print(f"{checks} checks, {len(failures)} failures")
sys.exit(1 if failures else 0)
