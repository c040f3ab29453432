// The inline quotient of the ladder's steps against std::complex<double>'s own division (the
// run-time library's), bit for bit: over random parts of every sign and of magnitudes within and
// around the plain range, exact zeros among them, and over the values where the library takes
// other branches (infinities, NaN, zero, subnormal and huge parts).

#include "calc/ladder_steps.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace velunor::calc {
namespace {

using Z = std::complex<double>;

// The same bits, or both parts NaN where the library's are (a NaN's payload aside).
bool sameBits(double x, double y)
{
    if (std::isnan(x) || std::isnan(y))
        return std::isnan(x) && std::isnan(y);
    return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
}

::testing::AssertionResult sameQuotient(Z num, Z den)
{
    const Z library = num / den;
    const Z inline_ = ladder::divide(num, den);
    if (sameBits(library.real(), inline_.real()) && sameBits(library.imag(), inline_.imag()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << std::hexfloat << "(" << num.real() << ", " << num.imag() << ") / (" << den.real() << ", "
        << den.imag() << "): library (" << library.real() << ", " << library.imag() << "), inline ("
        << inline_.real() << ", " << inline_.imag() << ")";
}

// A random part: a sign, a mantissa and an exponent from -lowest to +highest; one in eight an
// exact zero of either sign.
double randomPart(std::mt19937_64 &engine, int lowest, int highest)
{
    std::uniform_int_distribution<int> exponent(-lowest, highest);
    std::uniform_real_distribution<double> mantissa(1, 2);
    const std::uint64_t pick = engine();
    const double sign = (pick & 1) ? -1.0 : 1.0;
    if ((pick >> 1) % 8 == 0)
        return sign * 0.0;
    return sign * std::ldexp(mantissa(engine), exponent(engine));
}

TEST(LadderQuotient, IsTheLibrarysOverRandomParts)
{
    std::mt19937_64 engine(20261231);
    // Within the plain range, across its edges, and the magnitudes of impedances and admittances.
    for (const auto &[lowest, highest] : {std::pair {200, 200}, {230, 230}, {30, 30}, {3, 3}}) {
        int failures = 0;
        for (int i = 0; i < 400000 && failures < 5; ++i) {
            const Z num(randomPart(engine, lowest, highest), randomPart(engine, lowest, highest));
            const Z den(randomPart(engine, lowest, highest), randomPart(engine, lowest, highest));
            const ::testing::AssertionResult same = sameQuotient(num, den);
            EXPECT_TRUE(same) << lowest;
            failures += same ? 0 : 1;
        }
    }
}

TEST(LadderQuotient, IsTheLibrarysWhereTheLibraryTakesOtherBranches)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double tiny = std::numeric_limits<double>::denorm_min();
    constexpr double least = std::numeric_limits<double>::min();
    constexpr double most = std::numeric_limits<double>::max();
    const std::vector<double> parts {0.0, -0.0, 1.0, -1.0, 0.5, 3.0, 1e-300, -1e300, tiny, -least,
        most, -most / 2, 0x1p-200, -0x1p200, 0x1p-201, 0x1p201, 0x1p-60, 1e-17, inf, -inf, nan};
    for (const double a : parts)
        for (const double b : parts)
            for (const double c : parts)
                for (const double d : parts)
                    EXPECT_TRUE(sameQuotient(Z(a, b), Z(c, d)));
}

// The quotients the ladder forms: 1 / Z of a part, V1 / I1, and Γ.
TEST(LadderQuotient, IsTheLibrarysForTheLaddersOwnQuotients)
{
    EXPECT_TRUE(sameQuotient(Z(1), Z(0.11254, -70.736)));
    EXPECT_TRUE(sameQuotient(Z(1), Z(0.70712, 70.712)));
    EXPECT_TRUE(sameQuotient(Z(-12.5, 3.25e3), Z(0.25, -7.5)));
    EXPECT_TRUE(sameQuotient(Z(50 - 50, 30 + 30), Z(50 + 50, 30 - 30)));
    EXPECT_TRUE(sameQuotient(Z(1), Z(5, 5)));
    EXPECT_TRUE(sameQuotient(Z(1), Z(-5, 5)));
}

} // namespace
} // namespace velunor::calc
