#include "calc/complex_ops.h"

#include <cmath>
#include <limits>

namespace velunor::calc {

Complex ComplexReciprocal(Complex z)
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

Complex ParallelImpedance(Complex z1, Complex z2)
{
    const Complex y1 = ComplexReciprocal(z1);
    const Complex y2 = ComplexReciprocal(z2);
    // The second admittance is added to the first, real parts first.
    return ComplexReciprocal({y2.re + y1.re, y2.im + y1.im});
}

} // namespace velunor::calc
