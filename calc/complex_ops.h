#pragma once

#include <cmath>
#include <complex>
#include <limits>

namespace velunor::calc {

/// A complex value: an impedance in ohms or an admittance in siemens.
struct Complex
{
    double re = 0.0;
    double im = 0.0;
    friend bool operator==(const Complex &, const Complex &) = default;
};

/// The same value as a std::complex, for the analysis that works in it.
inline std::complex<double> toStdComplex(Complex z)
{
    return {z.re, z.im};
}

/// A std::complex back as a Complex.
inline Complex fromStdComplex(std::complex<double> z)
{
    return {z.real(), z.imag()};
}

/// 1 / (x + j·y). The squares are formed with std::pow. Where x² + y² is zero, beyond the range
/// of a double or too small to be held to full precision, both parts are NaN.
/// Inline: the match check forms ten of them for every design.
inline Complex ComplexReciprocal(Complex z)
{
    const double s = std::pow(z.re, 2) + std::pow(z.im, 2);
    // A square beyond the range of a double, or one too small to be held in full, would make the
    // quotients below finite but wrong (x / inf is 0); such a reciprocal has no value.
    if (!std::isnormal(s)) {
        constexpr double none = std::numeric_limits<double>::quiet_NaN();
        return {none, none};
    }
    return {z.re / s, -z.im / s};
}

/// Two impedances in parallel, always through their admittances:
/// 1 / (1/z1 + 1/z2). This differs from z1·z2 / (z1 + z2) in the last digits. A value beyond
/// the range of a double anywhere on the way gives a non-finite part.
Complex ParallelImpedance(Complex z1, Complex z2);

} // namespace velunor::calc
