#pragma once

#include "calc/edge_search.h"
#include "calc/response.h"

#include <cmath>
#include <limits>

namespace velunor::calc {

/// A complex value in plain real arithmetic. The analysis evaluates the circuit many times, and
/// std::complex division takes its slow, careful library path on every call.
struct Pair
{
    double re = 0;
    double im = 0;
};

/// A reactance at frequency t is grows·t + falls/t: an inductance grows with frequency, a
/// capacitance falls. The ladder works with the reactance times t, grows·t·t + falls, which
/// needs no division (formed as (grows·t)·t: t² alone may leave the range of a double where
/// the product does not).
struct Reactance
{
    double grows = 0; ///< ohms per unit of t
    double falls = 0; ///< ohms times a unit of t
    double at(double t) const { return grows * t + falls / t; }
    double timesFrequency(double t) const { return grows * t * t + falls; }
    friend Reactance operator+(Reactance a, Reactance b)
    {
        return {a.grows + b.grows, a.falls + b.falls};
    }
};

/// What the ladder's frequency t is: the frequency in MHz, or the frequency over the design
/// frequency f, where the reactances at f are its coefficients. The first is the one the
/// analysis uses; the second holds where a coefficient in MHz leaves the range of a double
/// (an inductance in µH at f = 1e-303 MHz).
enum class FrequencyUnit { MHz, DesignFrequency };

/// The ideal circuit, prepared once for evaluation at many frequencies.
struct Ladder
{
    FrequencyUnit unit = FrequencyUnit::MHz;
    double loadResistance = 0;
    Reactance load; ///< the load and the load-side canceller in series
    bool hasPi = false;
    double shuntSusceptance = 0; ///< each shunt capacitor's susceptance per unit of t, siemens
    double seriesReactance = 0; ///< the series inductor's reactance per unit of t, ohms
    Reactance generatorCanceller;
    double sourceResistance = 0;
    Reactance source; ///< the generator and its canceller in series
};

/// The ladder of a built circuit with t in the given unit.
Ladder ladderOf(const BuiltCircuit &circuit, FrequencyUnit unit);

/// Whether every coefficient of the ladder is finite and, unless zero, held to full precision.
bool coefficientsInRange(const Ladder &ladder);

/// The ladder in MHz, or relative to f where that leaves the range of a double.
Ladder analysisLadder(const BuiltCircuit &circuit);

/// The ladder's frequency for fx MHz.
inline double ladderFrequency(const Ladder &ladder, const BuiltCircuit &circuit, double fxMHz)
{
    return ladder.unit == FrequencyUnit::MHz ? fxMHz : fxMHz / circuit.frequencyMHz;
}

// The sizes the numerator and denominator below may reach, in their larger part, without the
// next step overflowing or losing their smaller parts.
inline constexpr double largestInRange = 0x1p+200;
inline constexpr double smallestInRange = 0x1p-200;

/// The larger of two; a NaN first gives the second.
inline double larger(double a, double b)
{
    return a > b ? a : b;
}

/// What runs after each step of the ladder. Unguarded does nothing: the band search keeps to
/// frequencies where no step leaves the range (staysInRange below).
struct Unguarded
{
    void operator()(Pair, Pair) const { }
};

/// Rescale scales a numerator and denominator that left the range by the same power of two,
/// exactly, so that their larger part is near 1. Where no step leaves the range it changes
/// nothing, and gives the same bits as Unguarded. Zero, infinite or NaN parts stay as they are.
struct Rescale
{
    void operator()(Pair &a, Pair &b) const
    {
        const double size = larger(
            larger(std::fabs(a.re), std::fabs(a.im)), larger(std::fabs(b.re), std::fabs(b.im)));
        if ((size < largestInRange && size > smallestInRange) || !(size > 0)
            || size > std::numeric_limits<double>::max())
            return;
        const int exponent = std::ilogb(size);
        a = {std::scalbn(a.re, -exponent), std::scalbn(a.im, -exponent)};
        b = {std::scalbn(b.re, -exponent), std::scalbn(b.im, -exponent)};
    }
};

/// The network and the load, seen from the generator-side canceller, as a fraction: the load
/// and its canceller are (R + jX)/1; a shunt capacitor adds jB·numerator to the denominator (so
/// a short stays a short), the series inductor adds jX·denominator to the numerator. The
/// fraction is multiplied through by t, which makes every step a product without a division.
struct Fraction
{
    Pair numerator;
    Pair denominator;
};

// a + j·x·b, the one step of the ladder.
inline Pair plusJTimes(Pair a, double x, Pair b)
{
    return {a.re - x * b.im, a.im + x * b.re};
}

/// The network at t. Inline: the walks and the searches evaluate it in their loops.
template <typename Guard>
inline Fraction networkAt(const Ladder &ladder, double t, const Guard &guard)
{
    Fraction z {{ladder.loadResistance * t, ladder.load.timesFrequency(t)}, {t, 0}};
    guard(z.numerator, z.denominator);
    if (ladder.hasPi) {
        const double shunt = ladder.shuntSusceptance * t;
        z.denominator = plusJTimes(z.denominator, shunt, z.numerator);
        guard(z.numerator, z.denominator);
        z.numerator = plusJTimes(z.numerator, ladder.seriesReactance * t, z.denominator);
        guard(z.numerator, z.denominator);
        z.denominator = plusJTimes(z.denominator, shunt, z.numerator);
        guard(z.numerator, z.denominator);
    }
    return z;
}

/// Γ = (Zin − Zs*)/(Zin + Zs) as N/D. With Zin = n/d + jXg and Zs = Rs + jXs, both times t
/// once more: N = n·t − (Rs·t − j·L)·d and D = n·t + (Rs·t + j·L)·d, L = (Xs + Xg)·t.
struct Reflection
{
    Pair numerator;
    Pair denominator;
    double numeratorSquared = 0;
    double denominatorSquared = 0;
    Squares squares() const { return {numeratorSquared, denominatorSquared}; }
};

template <typename Guard>
inline Reflection reflectionAt(const Ladder &ladder, double t, const Guard &guard)
{
    const Fraction z = networkAt(ladder, t, guard);
    const Pair d = z.denominator;
    const double rs = ladder.sourceResistance * t;
    const double loop = ladder.source.timesFrequency(t);
    // n·t + j·L·d, shared by N and D.
    const Pair common {z.numerator.re * t - loop * d.im, z.numerator.im * t + loop * d.re};
    Reflection r;
    r.numerator = {common.re - rs * d.re, common.im - rs * d.im};
    r.denominator = {common.re + rs * d.re, common.im + rs * d.im};
    guard(r.numerator, r.denominator);
    r.numeratorSquared = r.numerator.re * r.numerator.re + r.numerator.im * r.numerator.im;
    r.denominatorSquared
        = r.denominator.re * r.denominator.re + r.denominator.im * r.denominator.im;
    return r;
}

/// Whether no step of the ladder leaves the range at any t from low to high, so that Unguarded
/// gives there the same bits as Rescale.
bool staysInRange(const Ladder &ladder, double low, double high);

/// −10·log10|Γ|² of a reflection: +infinity where Γ is exactly 0, 0 where it is not finite.
double returnLossOf(const Reflection &r);

} // namespace velunor::calc
