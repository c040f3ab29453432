// PI is 3.141592654, ten significant digits, not the full double-precision value: these designs
// would show other texts with the full value.

#include "calc/matching_network.h"
#include "calc/result_format.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace velunor::calc {
namespace {

/// Five numbers and what the window shows for them: C, L, the two cancelling elements, Zi, Zo.
struct PiDigitsCase
{
    const char *name;
    Inputs in;
    const char *C;
    const char *L;
    const char *generatorSide;
    const char *loadSide;
    const char *reZi;
    const char *imZi;
    const char *reZo;
    const char *imZo;
    friend void PrintTo(const PiDigitsCase &c, std::ostream *os) { *os << c.name; }
};

class PiDigitsTest : public testing::TestWithParam<PiDigitsCase>
{
};

std::string shown(double value)
{
    return FormatResult(value, ".");
}

TEST_P(PiDigitsTest, ShownTextsFollowTheTenDigitPi)
{
    const PiDigitsCase &c = GetParam();
    const DesignOutcome outcome = designMatchingNetwork(c.in);
    ASSERT_EQ(outcome.limit, Limit::None);
    const Design &d = outcome.design;
    ASSERT_TRUE(d.match);
    EXPECT_EQ(shown(d.C), c.C);
    EXPECT_EQ(shown(d.L), c.L);
    EXPECT_EQ(shown(d.generatorSide.value), c.generatorSide);
    EXPECT_EQ(shown(d.loadSide.value), c.loadSide);
    EXPECT_EQ(shown(d.match->Zi.re), c.reZi);
    EXPECT_EQ(shown(d.match->Zi.im), c.imZi);
    EXPECT_EQ(shown(d.match->Zo.re), c.reZo);
    EXPECT_EQ(shown(d.match->Zo.im), c.imZo);
}

// Without imaginary parts the residues of Im(Zi) and Im(Zo) come from the last bits of every
// reactance; the full value of pi gives 867.36E-17 and 173.47E-16. At f = 0.99995148174 MHz,
// L lies a few parts in 10^11 below 11.2545 µH; the full value of pi gives 112.55E-01.
INSTANTIATE_TEST_SUITE_P(Designs, PiDigitsTest,
    testing::Values(PiDigitsCase {"ResiduesWithoutImaginaryParts", {50, 0, 100, 0, 1}, "225.08E+01",
                        "112.54E-01", "000.00E+00", "000.00E+00", "500.00E-01", "433.68E-17",
                        "100.00E+00", "-173.47E-16"},
        PiDigitsCase {"InductorJustBelowHalfway", {50, 30, 100, 70, 0.99995148174}, "225.09E+01",
            "112.54E-01", "530.54E+01", "227.38E+01", "500.00E-01", "-300.00E-01", "100.00E+00",
            "-700.00E-01"}),
    [](const testing::TestParamInfo<PiDigitsCase> &row) { return std::string(row.param.name); });

} // namespace
} // namespace velunor::calc
