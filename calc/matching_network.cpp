#include "calc/matching_network.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace velunor::calc {

namespace {

// The angular factor is formed anew at every use, 2·PI first, as the design rules ask.
double angular(double frequencyMHz)
{
    return (2 * PI) * frequencyMHz;
}

// A positive reactance is cancelled by a series capacitor, anything else by an inductor.
SeriesElement cancellingElement(double reactance, double frequencyMHz)
{
    SeriesElement e;
    if (reactance > 0) {
        e.kind = ElementKind::Capacitor;
        e.value = 1000000 / (angular(frequencyMHz) * reactance);
        e.reactance = -(1000000 / (angular(frequencyMHz) * e.value));
    } else {
        e.kind = ElementKind::Inductor;
        e.value = (-reactance) / angular(frequencyMHz);
        e.reactance = angular(frequencyMHz) * e.value;
    }
    return e;
}

// Walks the ladder from one end of the circuit to the other: the far cancelling element in
// series with the far impedance, shunt C, series L, shunt C, then the near cancelling element.
Complex ladder(Complex farEnd, const SeriesElement &farElement, const SeriesElement &nearElement,
    const Design &d)
{
    Complex z {farEnd.re, farEnd.im + farElement.reactance};
    z = ParallelImpedance(z, {0, d.XC});
    z = {z.re, z.im + d.XL};
    z = ParallelImpedance(z, {0, d.XC});
    return {z.re, z.im + nearElement.reactance};
}

bool allFinite(std::initializer_list<double> values)
{
    return std::ranges::all_of(values, [](double v) { return std::isfinite(v); });
}

bool isFinite(const Design &d)
{
    const SeriesElement &g = d.generatorSide;
    const SeriesElement &l = d.loadSide;
    if (!allFinite({d.X0, d.L, d.C, d.XC, d.XL, g.value, g.reactance, l.value, l.reactance}))
        return false;
    if (!d.match)
        return true;
    const MatchCheck &m = *d.match;
    return allFinite({m.Zi.re, m.Zi.im, m.Zo.re, m.Zo.im});
}

} // namespace

DesignOutcome designMatchingNetwork(const Inputs &in)
{
    if (!allFinite({in.reZs, in.imZs, in.reZL, in.imZL, in.frequencyMHz}))
        return {Limit::OutOfRange, {}};
    if (in.frequencyMHz == 0)
        return {Limit::ZeroFrequency, {}};
    if (in.reZs == 0 || in.reZL == 0 || std::signbit(in.reZs) != std::signbit(in.reZL))
        return {Limit::NonPositiveResistanceProduct, {}};

    const double f = in.frequencyMHz;
    Design d;
    d.X0 = std::sqrt(in.reZs * in.reZL);
    d.L = d.X0 / angular(f);
    d.C = 1000000 / (angular(f) * d.X0);
    d.XC = -1000000 / (angular(f) * d.C);
    d.XL = angular(f) * d.L;
    d.generatorSide = cancellingElement(in.imZs, f);
    d.loadSide = cancellingElement(in.imZL, f);
    d.equalResistances = in.reZs == in.reZL;
    if (!d.equalResistances) {
        d.match = MatchCheck {
            ladder({in.reZL, in.imZL}, d.loadSide, d.generatorSide, d),
            ladder({in.reZs, in.imZs}, d.generatorSide, d.loadSide, d),
        };
    }

    // Underflow or overflow anywhere (a product of two tiny resistances, a huge frequency)
    // would put "inf" or "nan" in a result box; report it instead.
    if (!isFinite(d))
        return {Limit::OutOfRange, {}};
    return {Limit::None, d};
}

} // namespace velunor::calc
