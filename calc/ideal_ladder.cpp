#include "calc/ideal_ladder.h"

#include "calc/matching_network.h"

#include <algorithm>
#include <array>
#include <limits>

namespace velunor::calc {

namespace {

// The generator or the load: a fixed resistance in series with the element that gives its
// imaginary part at the design frequency, an inductance for a positive one (its reactance
// grows with frequency), a capacitance for a negative one (it falls), nothing for zero.
Reactance terminalReactance(Complex atDesign, double designMHz, FrequencyUnit unit)
{
    const bool relative = unit == FrequencyUnit::DesignFrequency;
    if (atDesign.im > 0)
        return {relative ? atDesign.im : atDesign.im / designMHz, 0};
    if (atDesign.im < 0)
        return {0, relative ? atDesign.im : atDesign.im * designMHz};
    return {};
}

// A cancelling element of value 0 is a plain wire, whatever its kind. Relative to f, the
// angular factor is that of f, formed first as the design formed it.
Reactance seriesReactance(const BuiltElement &element, double designMHz, FrequencyUnit unit)
{
    if (element.value == 0)
        return {};
    const double angular = unit == FrequencyUnit::MHz ? angularPerMHz : angularPerMHz * designMHz;
    if (element.kind == ElementKind::Capacitor)
        return {0, -1000000 / (angular * element.value)};
    return {angular * element.value, 0};
}

// Finite, and either zero or held to full precision.
bool inRange(double value)
{
    const double size = std::fabs(value);
    return size == 0
        || (size >= std::numeric_limits<double>::min()
            && size <= std::numeric_limits<double>::max());
}

} // namespace

Ladder ladderOf(const BuiltCircuit &circuit, FrequencyUnit unit)
{
    const double f = circuit.frequencyMHz;
    Ladder ladder;
    ladder.unit = unit;
    ladder.loadResistance = circuit.ZL.re;
    ladder.load
        = terminalReactance(circuit.ZL, f, unit) + seriesReactance(circuit.loadCanceller, f, unit);
    if (circuit.capacitancePF && circuit.inductanceUH) {
        ladder.hasPi = true;
        const double angular = unit == FrequencyUnit::MHz ? angularPerMHz : angularPerMHz * f;
        ladder.shuntSusceptance = angular * *circuit.capacitancePF / 1000000;
        ladder.seriesReactance = angular * *circuit.inductanceUH;
    }
    ladder.generatorCanceller = seriesReactance(circuit.generatorCanceller, f, unit);
    ladder.sourceResistance = circuit.Zs.re;
    ladder.source = terminalReactance(circuit.Zs, f, unit) + ladder.generatorCanceller;
    return ladder;
}

bool coefficientsInRange(const Ladder &ladder)
{
    const std::array coefficients {ladder.loadResistance, ladder.load.grows, ladder.load.falls,
        ladder.shuntSusceptance, ladder.seriesReactance, ladder.generatorCanceller.grows,
        ladder.generatorCanceller.falls, ladder.sourceResistance, ladder.source.grows,
        ladder.source.falls};
    bool all = true;
    for (const double c : coefficients)
        all = all && inRange(c);
    return all;
}

Ladder analysisLadder(const BuiltCircuit &circuit)
{
    Ladder ladder = ladderOf(circuit, FrequencyUnit::MHz);
    if (!coefficientsInRange(ladder))
        ladder = ladderOf(circuit, FrequencyUnit::DesignFrequency);
    return ladder;
}

namespace {

// Bounds on the size (the larger part) of the numerator and denominator after each step of the
// ladder, over a range of frequencies, and whether every step so far stays in range, with a
// margin for the rounding of the bounds themselves.
struct SizeBounds
{
    double low = 0;
    double high = 0;
    bool inRange = true;
    void scale(double atLeast, double atMost)
    {
        low *= atLeast;
        high *= atMost;
        inRange = inRange && low > 0x1p+10 * smallestInRange && high < 0x1p-10 * largestInRange;
    }
};

} // namespace

// Every coefficient is largest in size at the highest frequency.
bool staysInRange(const Ladder &ladder, double low, double high)
{
    // The load, (R·t + j·X·t)/t: its size is at least t.
    const double load = std::fabs(ladder.load.grows) * high * high + std::fabs(ladder.load.falls);
    SizeBounds size {low, larger(larger(std::fabs(ladder.loadResistance) * high, load), high)};
    size.scale(1, 1);
    // A step that adds c times one of the two to the other multiplies the size by at most
    // 1 + |c| and at least 1/(1 + |c|).
    if (ladder.hasPi) {
        const double shunt = 1 + std::fabs(ladder.shuntSusceptance) * high;
        const double series = 1 + std::fabs(ladder.seriesReactance) * high;
        size.scale(1 / shunt, shunt);
        size.scale(1 / series, series);
        size.scale(1 / shunt, shunt);
    }
    // The numerator times t, then N and D = n ∓ Rs·d + j·L·d: each of their parts is at most
    // 1 + Rs + |L| times the size before, and as d = (D − N)/(2·Rs) and n = (N + D)/2 − j·L·d,
    // the size before is at most (1 + Rs + |L|)/Rs times theirs.
    const double loop
        = std::fabs(ladder.source.grows) * high * high + std::fabs(ladder.source.falls);
    const double rs = std::fabs(ladder.sourceResistance);
    const double spread = 1 + rs * high + loop;
    size.scale(std::min(1.0, low), larger(1, high));
    size.scale(rs * low / spread, spread);
    return size.inRange;
}

double returnLossOf(const Reflection &r)
{
    // So small a numerator that its square lost digits or vanished: the ratio of the sizes.
    if (r.numeratorSquared < 0x1p-900) {
        const double gamma = std::hypot(r.numerator.re, r.numerator.im)
            / std::hypot(r.denominator.re, r.denominator.im);
        if (!std::isfinite(gamma))
            return 0;
        return -20 * std::log10(gamma); // +infinity where gamma is exactly 0
    }
    const double gammaSquared = r.numeratorSquared / r.denominatorSquared;
    // An impedance beyond the range of a double, such as a reactance at an extreme frequency,
    // counts as reflecting everything.
    if (!std::isfinite(gammaSquared))
        return 0;
    // A reflection of exactly 1 loses nothing: 0 dB, not −0.
    return 0 - 10 * std::log10(gammaSquared);
}

} // namespace velunor::calc
