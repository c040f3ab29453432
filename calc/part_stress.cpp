/*
 * Finds what each part of a ladder bears at one frequency, and the S-parameters of the ladder
 * without its terminals. The stress walk assumes a load current, works back to the generator
 * voltage that would cause it, and scales everything to the available power, which holds because
 * the circuit is linear.
 */
#include "calc/part_stress.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace velunor::calc {

namespace {

using Z = std::complex<double>;

struct Flow
{
    Z across; // the voltage across the part
    Z through; // the current through it
    Z impedance;
};

} // namespace

StressFigures stressAt(const CircuitModel &model, double fMHz, double availableW)
{
    // One ampere into the load, walked back to the generator: each part's voltage and current.
    Z current = 1;
    const Z zl = toStdComplex(model.load(fMHz));
    Z voltage = zl * current;
    std::vector<Flow> flows(model.parts.size());
    // The index counts down from the last part to 0. A series part carries the running current and
    // adds to the voltage; a shunt part sees the running voltage and adds to the current.
    for (std::size_t i = model.parts.size(); i-- > 0;) {
        const LadderPart &part = model.parts[i];
        const Z z = toStdComplex(part.impedance(fMHz));
        if (part.position == Position::Series) {
            flows[i] = {z * current, current, z};
            voltage += z * current;
        } else {
            flows[i] = {voltage, voltage / z, z};
            current += voltage / z;
        }
    }
    const Z zs = toStdComplex(model.source(fMHz));
    const double emf = std::abs(voltage + zs * current);
    // With 50 Ω at both ends, no parts and 100 W available, emf is 100 V, the true voltage 141.4 V
    // and the scale 1.414, so loadW is 2 · 50 = 100 W.
    const double scale = std::sqrt(4 * zs.real() * availableW) / emf;

    StressFigures figures;
    figures.availableW = availableW;
    figures.loadW = scale * scale * zl.real();
    for (const Flow &flow : flows) {
        const double irms = std::abs(flow.through) * scale;
        figures.parts.push_back({std::numbers::sqrt2 * std::abs(flow.across) * scale, irms,
            irms * irms * flow.impedance.real()});
    }
    return figures;
}

std::array<Complex, 4> sParametersAt(const CircuitModel &model, double fxMHz, double z0)
{
    const TwoPort t = twoPortAt(model, fxMHz);
    const Z bz = t.b / z0;
    const Z cz = t.c * z0;
    const Z delta = t.a + bz + cz + t.d;
    return {fromStdComplex((t.a + bz - cz - t.d) / delta), fromStdComplex(Z(2) / delta),
        fromStdComplex(Z(2) * (t.a * t.d - t.b * t.c) / delta),
        fromStdComplex((-t.a + bz - cz + t.d) / delta)};
}

} // namespace velunor::calc
