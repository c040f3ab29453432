#pragma once

// The arithmetic of one evaluation of a ladder at one frequency: a part's impedance, the parts
// chained into a two-port, the terminals and the return loss. Inline, so that the many
// evaluations of the drawn builds run it without a call per step; the model's analysis runs the
// same steps, so both give the same bits.

#include "calc/circuit_model.h"
#include "calc/complex_ops.h"
#include "calc/matching_network.h"

#include <cmath>
#include <complex>

namespace velunor::calc::ladder {

using Z = std::complex<double>;

/// A reactance with its constant-Q loss: R = |X|/q, so that infinite q adds exactly nothing.
inline Complex lossy(double reactance, double q)
{
    return {std::fabs(reactance) / q, reactance};
}

/// Whether x is zero or of a magnitude within [2⁻²⁰⁰, 2²⁰⁰].
inline bool plainMagnitude(double x)
{
    const double m = std::fabs(x);
    return m == 0 || (m >= 0x1p-200 && m <= 0x1p200);
}

/// num / den as std::complex<double> divides them, formed inline where every part of both is
/// zero or of a plain magnitude and den is not zero: there the run-time library's quotient is
/// Smith's, its scalings by powers of two change no bit and its other branches are never taken;
/// elsewhere the library forms it.
inline Z divide(Z num, Z den)
{
    const double a = num.real();
    const double b = num.imag();
    const double c = den.real();
    const double d = den.imag();
    if (!(plainMagnitude(a) && plainMagnitude(b) && plainMagnitude(c) && plainMagnitude(d))
        || (c == 0 && d == 0))
        return num / den;
    if (std::fabs(c) < std::fabs(d)) {
        const double ratio = c / d;
        const double denom = (c * ratio) + d;
        return {((a * ratio) + b) / denom, ((b * ratio) - a) / denom};
    }
    const double ratio = d / c;
    const double denom = (d * ratio) + c;
    return {((b * ratio) + a) / denom, (b - (a * ratio)) / denom};
}

/// How the steps divide: as std::complex does, or inline with the same bits (divide).
struct LibraryQuotient
{
    static Z of(Z num, Z den) { return num / den; }
};
struct InlineQuotient
{
    static Z of(Z num, Z den) { return divide(num, den); }
};

/// A part added in series at the load's end of the two-port.
inline void series(TwoPort &chain, Z z)
{
    chain.b += chain.a * z;
    chain.d += chain.c * z;
}

/// A part added across the line at the load's end of the two-port, through its admittance.
template <typename Quotient = LibraryQuotient> inline void shunt(TwoPort &chain, Z z)
{
    const Z y = Quotient::of(Z(1), z);
    chain.a += chain.b * y;
    chain.c += chain.d * y;
}

/// A part in its position.
template <typename Quotient = LibraryQuotient>
inline void add(TwoPort &chain, Position position, Z z)
{
    if (position == Position::Series)
        series(chain, z);
    else
        shunt<Quotient>(chain, z);
}

/// Whether a part's coefficient (−10⁶/(2π·value) for a capacitor, 2π·value for an inductor) lets
/// its impedance be formed plainly: the coefficient is a normal number, or the value is not a
/// positive finite one (and the plain arithmetic gives what the part's function gives).
inline bool formsPlainly(double coefficient, double value)
{
    return std::isnormal(coefficient) || !(std::isfinite(value) && value > 0);
}

/// A capacitor's (pF) or an inductor's (µH) impedance at fx, where its coefficient is a normal
/// number (or the value is not a positive finite one): false, and nothing formed, where the
/// coefficient leaves the range and the part's function forms it from the mantissas.
inline bool plainPartImpedance(
    ElementKind kind, double value, double q, double fxMHz, Complex &impedance)
{
    if (kind == ElementKind::Capacitor) {
        const double falls = -1000000 / (angularPerMHz * value);
        if (!formsPlainly(falls, value))
            return false;
        impedance = lossy(falls / fxMHz, q);
        return true;
    }
    const double grows = angularPerMHz * value;
    if (!formsPlainly(grows, value))
        return false;
    impedance = lossy(grows * fxMHz, q);
    return true;
}

/// The impedance the generator sees, its voltage and current for one ampere into the load, and
/// the two terminals.
struct Terminals
{
    Z zin;
    Z v1;
    Z i1;
    Z zs;
    Z zl;
};

template <typename Quotient = LibraryQuotient>
inline Terminals terminalsOf(const TwoPort &chain, TerminalImpedances terminals)
{
    const Z zs = toStdComplex(terminals.source);
    const Z zl = toStdComplex(terminals.load);
    // One ampere into the load: the voltage and current at the generator's terminal follow.
    const Z v1 = chain.a * zl + chain.b;
    const Z i1 = chain.c * zl + chain.d;
    return {Quotient::of(v1, i1), v1, i1, zs, zl};
}

/// |Γ|, Γ = (Zin − Zs*)/(Zin + Zs).
template <typename Quotient = LibraryQuotient> inline double reflectionOf(const Terminals &t)
{
    return std::abs(Quotient::of(t.zin - std::conj(t.zs), t.zin + t.zs));
}

/// How far below 0 dB a return loss can come from rounding alone.
inline constexpr double returnLossRounding = 1e-9;

/// −20·log10|Γ|, 0 where Γ is not finite.
template <typename Quotient = LibraryQuotient> inline double returnLossOf(const Terminals &t)
{
    const double gamma = reflectionOf<Quotient>(t);
    const double dB = std::isfinite(gamma) ? -20 * std::log10(gamma) : 0;
    // A total reflection computed a rounding above 1 is a total reflection: no negative zero
    // and no −10⁻¹⁵ dB.
    return dB <= 0 && dB > -returnLossRounding ? 0 : dB;
}

} // namespace velunor::calc::ladder
