#include "calc/complex_ops.h"

#include <cmath>
#include <limits>

namespace velunor::calc {

Complex ParallelImpedance(Complex z1, Complex z2)
{
    const Complex y1 = ComplexReciprocal(z1);
    const Complex y2 = ComplexReciprocal(z2);
    // The second admittance is added to the first, real parts first.
    return ComplexReciprocal({y2.re + y1.re, y2.im + y1.im});
}

} // namespace velunor::calc
