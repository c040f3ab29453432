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

/// A part added in series at the load's end of the two-port.
inline void series(TwoPort &chain, Z z)
{
    chain.b += chain.a * z;
    chain.d += chain.c * z;
}

/// A part added across the line at the load's end of the two-port, through its admittance.
inline void shunt(TwoPort &chain, Z z)
{
    const Z y = Z(1) / z;
    chain.a += chain.b * y;
    chain.c += chain.d * y;
}

/// A part in its position.
inline void add(TwoPort &chain, Position position, Z z)
{
    if (position == Position::Series)
        series(chain, z);
    else
        shunt(chain, z);
}

/// A capacitor's (pF) or an inductor's (µH) impedance at fx, where its coefficient is a normal
/// number (or the value is not a positive finite one): false, and nothing formed, where the
/// coefficient leaves the range and the part's function forms it from the mantissas.
inline bool plainPartImpedance(
    ElementKind kind, double value, double q, double fxMHz, Complex &impedance)
{
    if (kind == ElementKind::Capacitor) {
        const double falls = -1000000 / (angularPerMHz * value);
        if (!(std::isnormal(falls) || !(std::isfinite(value) && value > 0)))
            return false;
        impedance = lossy(falls / fxMHz, q);
        return true;
    }
    const double grows = angularPerMHz * value;
    if (!(std::isnormal(grows) || !(std::isfinite(value) && value > 0)))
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

inline Terminals terminalsOf(const TwoPort &chain, TerminalImpedances terminals)
{
    const Z zs = toStdComplex(terminals.source);
    const Z zl = toStdComplex(terminals.load);
    // One ampere into the load: the voltage and current at the generator's terminal follow.
    const Z v1 = chain.a * zl + chain.b;
    const Z i1 = chain.c * zl + chain.d;
    return {v1 / i1, v1, i1, zs, zl};
}

/// |Γ|, Γ = (Zin − Zs*)/(Zin + Zs).
inline double reflectionOf(const Terminals &t)
{
    return std::abs((t.zin - std::conj(t.zs)) / (t.zin + t.zs));
}

/// How far below 0 dB a return loss can come from rounding alone.
inline constexpr double returnLossRounding = 1e-9;

/// −20·log10|Γ|, 0 where Γ is not finite.
inline double returnLossOf(const Terminals &t)
{
    const double gamma = reflectionOf(t);
    const double dB = std::isfinite(gamma) ? -20 * std::log10(gamma) : 0;
    // A total reflection computed a rounding above 1 is a total reflection: no negative zero
    // and no −10⁻¹⁵ dB.
    return dB <= 0 && dB > -returnLossRounding ? 0 : dB;
}

} // namespace velunor::calc::ladder
