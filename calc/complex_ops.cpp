#include "calc/complex_ops.h"

#include <cmath>

namespace velunor::calc {

Complex ComplexReciprocal(Complex z)
{
    const double s = std::pow(z.re, 2) + std::pow(z.im, 2);
    return {z.re / s, -z.im / s};
}

Complex ParallelImpedance(Complex z1, Complex z2)
{
    const Complex y1 = ComplexReciprocal(z1);
    const Complex y2 = ComplexReciprocal(z2);
    // The second admittance is added to the first, real parts first.
    return ComplexReciprocal({y2.re + y1.re, y2.im + y1.im});
}

} // namespace velunor::calc
