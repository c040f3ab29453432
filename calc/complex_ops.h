#pragma once

namespace velunor::calc {

/// A complex value: an impedance in ohms or an admittance in siemens.
struct Complex
{
    double re = 0.0;
    double im = 0.0;
    friend bool operator==(const Complex &, const Complex &) = default;
};

/// 1 / (x + j·y). The squares are formed with std::pow. Where x² + y² is zero, beyond the range
/// of a double or too small to be held to full precision, both parts are NaN.
Complex ComplexReciprocal(Complex z);

/// Two impedances in parallel, always through their admittances:
/// 1 / (1/z1 + 1/z2). This differs from z1·z2 / (z1 + z2) in the last digits. A value beyond
/// the range of a double anywhere on the way gives a non-finite part.
Complex ParallelImpedance(Complex z1, Complex z2);

} // namespace velunor::calc
