#include "calc/complex_ops.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velunor::calc {
namespace {

TEST(ComplexReciprocal, InvertsImpedances)
{
    EXPECT_EQ(ComplexReciprocal({3, 4}), (Complex {0.12, -0.16}));
    // A reactance of -50 ohms is a susceptance of +0.02 siemens.
    EXPECT_EQ(ComplexReciprocal({0, -50}), (Complex {0, 0.02}));
}

TEST(ParallelImpedance, ResistanceAcrossReactance)
{
    EXPECT_EQ(ParallelImpedance({50, 0}, {0, -50}), (Complex {25, -25}));
}

TEST(ParallelImpedance, GoesThroughAdmittancesNotProductOverSum)
{
    // 0.1 + 0.1 siemens squares to slightly above 0.04, so the result lands just below 5;
    // product over sum would give exactly 5.
    const Complex z = ParallelImpedance({10, 0}, {10, 0});
    EXPECT_EQ(z.re, 4.999999999999999);
    EXPECT_EQ(z.im, 0.0);
}

TEST(ParallelImpedance, ZeroImpedanceGivesNonFiniteParts)
{
    const Complex z = ParallelImpedance({0, 0}, {0, -50});
    EXPECT_FALSE(std::isfinite(z.re) && std::isfinite(z.im));
}

TEST(ComplexReciprocal, SquareOutOfRangeHasNoValue)
{
    // (1e300)² overflows and (1e-160)² is below full precision: 1 / s would be 0 or inexact.
    for (const Complex z : {Complex {1e300, 0}, Complex {0, -1e300}, Complex {1e-160, 0}}) {
        const Complex y = ComplexReciprocal(z);
        EXPECT_TRUE(std::isnan(y.re) && std::isnan(y.im)) << z.re << " " << z.im;
    }
}

TEST(ParallelImpedance, OverflowOnTheWayReachesTheResult)
{
    const Complex z = ParallelImpedance({100, 1e300}, {0, -70});
    EXPECT_FALSE(std::isfinite(z.re) && std::isfinite(z.im));
}

} // namespace
} // namespace velunor::calc
