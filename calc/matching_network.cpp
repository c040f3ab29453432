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

// Every value a run forms passes through here. A product or quotient beyond the range of a
// double can vanish again in a later step (1000000 / inf is 0) and leave a finite but wrong
// result, and one below the normal range has lost its precision; either puts the run out of
// range. The value itself is handed on unchanged.
class RangeCheck
{
public:
    double operator()(double value)
    {
        m_inRange = m_inRange && inRange(value);
        return value;
    }
    bool passed() const { return m_inRange; }

    /// Finite, and either zero or held to full precision.
    static bool inRange(double value)
    {
        return std::isfinite(value) && std::fpclassify(value) != FP_SUBNORMAL;
    }

private:
    bool m_inRange = true;
};

// A positive reactance is cancelled by a series capacitor, anything else by an inductor.
SeriesElement cancellingElement(double reactance, double frequencyMHz, RangeCheck &range)
{
    SeriesElement e;
    if (reactance > 0) {
        e.kind = ElementKind::Capacitor;
        e.value = range(1000000 / range(angular(frequencyMHz) * reactance));
        e.reactance = range(-(1000000 / range(angular(frequencyMHz) * e.value)));
    } else {
        e.kind = ElementKind::Inductor;
        e.value = range((-reactance) / angular(frequencyMHz));
        e.reactance = range(angular(frequencyMHz) * e.value);
    }
    return e;
}

// Walks the ladder from one end of the circuit to the other: the far cancelling element in
// series with the far impedance, shunt C, series L, shunt C, then the near cancelling element.
// A sum or reciprocal beyond the range of a double on the way reaches the result as a
// non-finite part (ParallelImpedance gives NaN for it), so checking the result covers the ladder.
Complex ladder(Complex farEnd, const SeriesElement &farElement, const SeriesElement &nearElement,
    const Design &d)
{
    Complex z {farEnd.re, farEnd.im + farElement.reactance};
    z = ParallelImpedance(z, {0, d.XC});
    z = {z.re, z.im + d.XL};
    z = ParallelImpedance(z, {0, d.XC});
    return {z.re, z.im + nearElement.reactance};
}

} // namespace

DesignOutcome designMatchingNetwork(const Inputs &in)
{
    if (!std::ranges::all_of(
            std::initializer_list<double> {in.reZs, in.imZs, in.reZL, in.imZL, in.frequencyMHz},
            RangeCheck::inRange))
        return {Limit::OutOfRange, {}};
    if (in.frequencyMHz == 0)
        return {Limit::ZeroFrequency, {}};
    if (in.reZs == 0 || in.reZL == 0 || std::signbit(in.reZs) != std::signbit(in.reZL))
        return {Limit::NonPositiveResistanceProduct, {}};

    const double f = in.frequencyMHz;
    RangeCheck range;
    range(angular(f));
    Design d;
    d.X0 = range(std::sqrt(range(in.reZs * in.reZL)));
    d.L = range(d.X0 / angular(f));
    d.C = range(1000000 / range(angular(f) * d.X0));
    d.XC = range(-1000000 / range(angular(f) * d.C));
    d.XL = range(angular(f) * d.L);
    d.generatorSide = cancellingElement(in.imZs, f, range);
    d.loadSide = cancellingElement(in.imZL, f, range);
    d.equalResistances = in.reZs == in.reZL;
    if (!d.equalResistances) {
        const MatchCheck m {
            ladder({in.reZL, in.imZL}, d.loadSide, d.generatorSide, d),
            ladder({in.reZs, in.imZs}, d.generatorSide, d.loadSide, d),
        };
        for (double part : {m.Zi.re, m.Zi.im, m.Zo.re, m.Zo.im})
            range(part);
        d.match = m;
    }

    // Nothing of a run beyond the range of a double may reach a result box, not even as a
    // finite value that an overflow on the way has made wrong: the run reports it instead.
    if (!range.passed())
        return {Limit::OutOfRange, {}};
    return {Limit::None, d};
}

} // namespace velunor::calc
