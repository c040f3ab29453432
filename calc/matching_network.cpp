#include "calc/matching_network.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace velunor::calc {

namespace {

// The angular factor is formed anew at every use, 2·PI first, as the design rules ask.
double angular(double frequencyMHz)
{
    return angularPerMHz * frequencyMHz;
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

// A value of the ladder with a bound on each part's distance from the exact result of the
// ladder of the same inputs and reactances.
struct Bounded
{
    Complex z;
    double errorRe = 0;
    double errorIm = 0;
};

// The rounding of one operation: half an ulp of its result, and the smallest step of a double
// for a result below the normal range.
constexpr double unitRoundoff = 0x1p-53;
constexpr double smallestRounding = 0x1p-1074;

double rounding(double result)
{
    return unitRoundoff * std::fabs(result) + smallestRounding;
}

// z + j·x, x exact.
Bounded plusReactance(const Bounded &a, double x)
{
    const Complex z {a.z.re, a.z.im + x};
    return {z, a.errorRe, a.errorIm + rounding(z.im)};
}

// The sum of two admittances, real parts first as ParallelImpedance adds them.
Bounded sum(const Bounded &a, const Bounded &b)
{
    const Complex z {b.z.re + a.z.re, b.z.im + a.z.im};
    return {z, a.errorRe + b.errorRe + rounding(z.re), a.errorIm + b.errorIm + rounding(z.im)};
}

// 1/z as ComplexReciprocal forms it. An error δ of z moves 1/z by |δ|/(|z|·|z + δ|), at most
// E/(|z|·(|z| − E)) for |δ| ≤ E; the two squares, their sum and the quotient add at most 4
// roundings of each part. |z| is taken as its larger part, size, and |δ| as the sum of the
// parts' errors, which keeps the bound safe without a square root on the way of every press.
// E/(size·(size − E)) is E/size² · 1/(1 − E/size), bounded here without a division by the
// reciprocal just formed: 1/size² ≤ 2/|z|² = 2·|1/z|², and, with E < size/2,
// 1/(1 − E/size) ≤ 1 + 2·E/size ≤ 1 + 4·E·(the larger part of 1/z). The factor 1 + 2^-47 covers
// the roundings of 1/z's parts and of these few products.
inline Bounded reciprocal(const Bounded &a)
{
    const Complex r = ComplexReciprocal(a.z);
    const double size = std::max(std::fabs(a.z.re), std::fabs(a.z.im));
    const double moved = a.errorRe + a.errorIm;
    if (!(moved < 0.5 * size)) {
        constexpr double none = std::numeric_limits<double>::infinity();
        return {r, none, none};
    }
    const double reciprocalSquared = r.re * r.re + r.im * r.im;
    const double reciprocalSize = std::max(std::fabs(r.re), std::fabs(r.im));
    const double carried
        = moved * (2 * reciprocalSquared) * (1 + 4 * moved * reciprocalSize) * (1 + 0x1p-47);
    return {r, carried + 4 * rounding(r.re), carried + 4 * rounding(r.im)};
}

// Walks the ladder from one end of the circuit to the other: the far cancelling element in
// series with the far impedance, shunt C, series L, shunt C, then the near cancelling element.
// A sum or reciprocal beyond the range of a double on the way reaches the result as a
// non-finite part (ParallelImpedance gives NaN for it), so checking the result covers the ladder.
// The bound rides along; the values are formed exactly as ParallelImpedance forms them.
// Each shunt is ParallelImpedance with the bound carried along, the shunt given as its
// admittance, formed once by the caller for the four steps that use it: the same bits each time.
// Both ladders, Zi's from the load and Zo's from the generator, are walked a step of each in
// turn: the steps of one wait on one another, and those of the other fill the waits.
// (cppcheck does not see the members read through a structured binding.)
struct Ladders
{
    Bounded zi; // cppcheck-suppress unusedStructMember
    Bounded zo; // cppcheck-suppress unusedStructMember
};

Ladders ladders(const Inputs &in, const Design &d, const Bounded &shuntAdmittance)
{
    const SeriesElement &load = d.loadSide;
    const SeriesElement &generator = d.generatorSide;
    Bounded zi = plusReactance({{in.reZL, in.imZL}}, load.reactance);
    Bounded zo = plusReactance({{in.reZs, in.imZs}}, generator.reactance);
    Bounded yi = reciprocal(zi);
    Bounded yo = reciprocal(zo);
    yi = sum(yi, shuntAdmittance);
    yo = sum(yo, shuntAdmittance);
    zi = reciprocal(yi);
    zo = reciprocal(yo);
    zi = plusReactance(zi, d.XL);
    zo = plusReactance(zo, d.XL);
    yi = reciprocal(zi);
    yo = reciprocal(zo);
    yi = sum(yi, shuntAdmittance);
    yo = sum(yo, shuntAdmittance);
    zi = reciprocal(yi);
    zo = reciprocal(yo);
    return {plusReactance(zi, generator.reactance), plusReactance(zo, load.reactance)};
}

// The larger error of a bounded impedance's two parts over its size (at least its larger part).
double relativeError(const Bounded &b)
{
    return std::max(b.errorRe, b.errorIm) / std::max(std::fabs(b.z.re), std::fabs(b.z.im));
}

// Where the bound above exceeds the tolerance, it may only be pessimistic: the roundings of a
// ladder whose reactances nearly cancel are far from independent. The same ladder is then
// walked again in quadruple precision (113 bits), with its own bound carried in the same way;
// the error of the double result is at most its distance from the quadruple one plus the
// quadruple one's bound. Only the rare extreme design pays for this.
// NOLINTNEXTLINE(modernize-use-using): __extension__ tells -Wpedantic the type is meant.
__extension__ typedef __float128 Quad;

struct QuadBounded
{
    Quad re = 0;
    Quad im = 0;
    double errorRe = 0;
    double errorIm = 0;
};

constexpr double quadRoundoff = 0x1p-113;

// The rounding of one quadruple operation, as a double, with room for the conversion.
double quadRounding(Quad result)
{
    return 2 * quadRoundoff * std::fabs(static_cast<double>(result)) + smallestRounding;
}

QuadBounded quadPlusReactance(const QuadBounded &a, double x)
{
    const Quad im = a.im + x;
    return {a.re, im, a.errorRe, a.errorIm + quadRounding(im)};
}

QuadBounded quadSum(const QuadBounded &a, const QuadBounded &b)
{
    const Quad re = b.re + a.re;
    const Quad im = b.im + a.im;
    return {
        re, im, a.errorRe + b.errorRe + quadRounding(re), a.errorIm + b.errorIm + quadRounding(im)};
}

QuadBounded quadReciprocal(const QuadBounded &a)
{
    const Quad s = a.re * a.re + a.im * a.im;
    const Quad re = a.re / s;
    const Quad im = -a.im / s;
    // The size in double, taken a little small so that the bound stays safe.
    const double size
        = std::hypot(static_cast<double>(a.re), static_cast<double>(a.im)) * (1 - 0x1p-50);
    const double moved = std::hypot(a.errorRe, a.errorIm) * (1 + 0x1p-50);
    if (!(moved < 0.5 * size) || !std::isnormal(size)) {
        constexpr double none = std::numeric_limits<double>::infinity();
        return {re, im, none, none};
    }
    const double carried = moved / (size * (size - moved)) * (1 + 0x1p-50);
    return {re, im, carried + 4 * quadRounding(re), carried + 4 * quadRounding(im)};
}

QuadBounded quadParallel(const QuadBounded &a, const QuadBounded &b)
{
    return quadReciprocal(quadSum(quadReciprocal(a), quadReciprocal(b)));
}

QuadBounded quadLadder(Complex farEnd, const SeriesElement &farElement,
    const SeriesElement &nearElement, const Design &d)
{
    const QuadBounded shunt {0, d.XC};
    QuadBounded z = quadPlusReactance({farEnd.re, farEnd.im}, farElement.reactance);
    z = quadParallel(z, shunt);
    z = quadPlusReactance(z, d.XL);
    z = quadParallel(z, shunt);
    return quadPlusReactance(z, nearElement.reactance);
}

// The error of a double result over its size, bounded through the quadruple one.
double refinedRelativeError(Complex z, const QuadBounded &q)
{
    const double errorRe
        = std::fabs(static_cast<double>(static_cast<Quad>(z.re) - q.re)) * (1 + 0x1p-50)
        + q.errorRe;
    const double errorIm
        = std::fabs(static_cast<double>(static_cast<Quad>(z.im) - q.im)) * (1 + 0x1p-50)
        + q.errorIm;
    const double size
        = std::hypot(static_cast<double>(q.re), static_cast<double>(q.im)) * (1 - 0x1p-50)
        - std::hypot(q.errorRe, q.errorIm);
    if (!(size > 0))
        return std::numeric_limits<double>::infinity();
    return std::max(errorRe, errorIm) / size;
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
        const Bounded shuntAdmittance = reciprocal(Bounded {{0, d.XC}});
        const auto [zi, zo] = ladders(in, d, shuntAdmittance);
        MatchCheck m {zi.z, zo.z, std::max(relativeError(zi), relativeError(zo))};
        if (!m.reliable() && std::isfinite(m.Zi.re) && std::isfinite(m.Zi.im)
            && std::isfinite(m.Zo.re) && std::isfinite(m.Zo.im)) {
            const QuadBounded qi = quadLadder({in.reZL, in.imZL}, d.loadSide, d.generatorSide, d);
            const QuadBounded qo = quadLadder({in.reZs, in.imZs}, d.generatorSide, d.loadSide, d);
            m.relativeErrorBound
                = std::max(refinedRelativeError(m.Zi, qi), refinedRelativeError(m.Zo, qo));
        }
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
