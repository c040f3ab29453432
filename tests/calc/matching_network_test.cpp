#include "calc/matching_network.h"
#include "calc/result_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace velunor::calc {
namespace {

// Five significant digits, as the window shows them.
std::string shown(double v)
{
    return FormatResult(v, ".");
}

Design designFor(const Inputs &in)
{
    const DesignOutcome outcome = designMatchingNetwork(in);
    EXPECT_EQ(outcome.limit, Limit::None);
    return outcome.design;
}

constexpr Inputs designTime {50, 30, 100, 70, 1};

TEST(MatchingNetwork, DesignTimeInputs)
{
    const Design d = designFor(designTime);
    EXPECT_EQ(shown(d.X0), "707.11E-01");
    EXPECT_EQ(shown(d.L), "112.54E-01");
    EXPECT_EQ(shown(d.C), "225.08E+01");
    EXPECT_EQ(shown(d.XC), "-707.11E-01");
    EXPECT_EQ(shown(d.XL), "707.11E-01");
    EXPECT_EQ(d.generatorSide.kind, ElementKind::Capacitor);
    EXPECT_EQ(shown(d.generatorSide.value), "530.52E+01");
    EXPECT_EQ(d.loadSide.kind, ElementKind::Capacitor);
    EXPECT_EQ(shown(d.loadSide.value), "227.36E+01");
    EXPECT_FALSE(d.equalResistances);
    ASSERT_TRUE(d.match);
    EXPECT_EQ(shown(d.match->Zi.re), "500.00E-01");
    EXPECT_EQ(shown(d.match->Zi.im), "-300.00E-01");
    EXPECT_EQ(shown(d.match->Zo.re), "100.00E+00");
    EXPECT_EQ(shown(d.match->Zo.im), "-700.00E-01");
}

TEST(MatchingNetwork, ReactancesComeFromElementValuesNotIdealValues)
{
    const Design d = designFor(designTime);
    // Derived as -1e6 / (W * C) from the rounded C, not set to -X0: the check must analyse
    // the circuit that the shown values describe.
    const double w = (2 * PI) * 1.0;
    EXPECT_EQ(d.XC, -1000000 / (w * d.C));
    EXPECT_EQ(d.XL, w * d.L);
    EXPECT_EQ(d.generatorSide.reactance, -(1000000 / (w * d.generatorSide.value)));
    EXPECT_NEAR(d.match->Zi.im, -30, 1e-9);
}

TEST(MatchingNetwork, InductorBranches)
{
    const Design d = designFor({50, -30, 100, -70, 1});
    EXPECT_EQ(d.generatorSide.kind, ElementKind::Inductor);
    EXPECT_EQ(shown(d.generatorSide.value), "477.46E-02");
    EXPECT_EQ(d.loadSide.kind, ElementKind::Inductor);
    EXPECT_EQ(shown(d.loadSide.value), "111.41E-01");
    EXPECT_EQ(shown(d.match->Zi.re), "500.00E-01");
    EXPECT_EQ(shown(d.match->Zi.im), "300.00E-01");
    EXPECT_EQ(shown(d.match->Zo.re), "100.00E+00");
    EXPECT_EQ(shown(d.match->Zo.im), "700.00E-01");
}

TEST(MatchingNetwork, ZeroImaginaryPartsTakeTheInductorBranch)
{
    const Design d = designFor({50, 0, 100, 0, 1});
    EXPECT_EQ(d.generatorSide.kind, ElementKind::Inductor);
    EXPECT_EQ(d.generatorSide.value, 0.0);
    EXPECT_TRUE(std::signbit(d.generatorSide.value)); // (-0) / W
    EXPECT_EQ(shown(d.generatorSide.value), "000.00E+00");
    EXPECT_EQ(d.loadSide.kind, ElementKind::Inductor);
    EXPECT_EQ(shown(d.match->Zi.re), "500.00E-01");
    EXPECT_EQ(shown(d.match->Zo.re), "100.00E+00");
    EXPECT_LT(std::fabs(d.match->Zi.im), 1e-12);
    EXPECT_LT(std::fabs(d.match->Zo.im), 1e-12);
}

TEST(MatchingNetwork, OneInductorOneCapacitorAtHigherFrequency)
{
    const Design d = designFor({75, -20, 300, 45, 14.2});
    EXPECT_EQ(shown(d.X0), "150.00E+00");
    EXPECT_EQ(shown(d.L), "168.12E-02");
    EXPECT_EQ(shown(d.C), "747.21E-01");
    EXPECT_EQ(d.generatorSide.kind, ElementKind::Inductor);
    EXPECT_EQ(shown(d.generatorSide.value), "224.16E-03");
    EXPECT_EQ(d.loadSide.kind, ElementKind::Capacitor);
    EXPECT_EQ(shown(d.loadSide.value), "249.07E+00");
    EXPECT_EQ(shown(d.match->Zi.re), "750.00E-01");
    EXPECT_EQ(shown(d.match->Zi.im), "200.00E-01");
    EXPECT_EQ(shown(d.match->Zo.re), "300.00E+00");
    EXPECT_EQ(shown(d.match->Zo.im), "-450.00E-01");
}

TEST(MatchingNetwork, NegativeFrequencyFlipsValuesButNotReactances)
{
    const Design pos = designFor(designTime);
    Inputs negative = designTime;
    negative.frequencyMHz = -1;
    const Design neg = designFor(negative);
    EXPECT_EQ(shown(neg.C), "-225.08E+01");
    EXPECT_EQ(shown(neg.L), "-112.54E-01");
    EXPECT_EQ(shown(neg.generatorSide.value), "-530.52E+01");
    EXPECT_EQ(shown(neg.loadSide.value), "-227.36E+01");
    // Negation is exact, so the reactances and the check are bit for bit those of f = 1.
    EXPECT_EQ(neg.XC, pos.XC);
    EXPECT_EQ(neg.XL, pos.XL);
    EXPECT_EQ(neg.generatorSide.reactance, pos.generatorSide.reactance);
    EXPECT_EQ(neg.loadSide.reactance, pos.loadSide.reactance);
    EXPECT_EQ(neg.match->Zi, pos.match->Zi);
    EXPECT_EQ(neg.match->Zo, pos.match->Zo);
}

TEST(MatchingNetwork, TwoNegativeResistancesGoThrough)
{
    const Design d = designFor({-50, 30, -100, 70, 1});
    EXPECT_EQ(shown(d.X0), "707.11E-01");
    EXPECT_TRUE(d.match);
}

TEST(MatchingNetwork, EqualResistancesNeedNoNetworkAndNoCheck)
{
    const Design d = designFor({50, 30, 50, 70, 1});
    EXPECT_TRUE(d.equalResistances);
    EXPECT_FALSE(d.match);
    EXPECT_EQ(shown(d.generatorSide.value), "530.52E+01");
    EXPECT_EQ(shown(d.loadSide.value), "227.36E+01");

    const Design close = designFor({50, 30, 50.000001, 70, 1});
    EXPECT_FALSE(close.equalResistances);
    EXPECT_TRUE(close.match);
}

struct LimitCase
{
    const char *name;
    Inputs in;
    Limit limit;
    friend void PrintTo(const LimitCase &c, std::ostream *os) { *os << c.name; }
};

class MatchingNetworkLimit : public testing::TestWithParam<LimitCase>
{
};

TEST_P(MatchingNetworkLimit, IsReportedInsteadOfNonFiniteValues)
{
    EXPECT_EQ(designMatchingNetwork(GetParam().in).limit, GetParam().limit);
}

constexpr double inf = std::numeric_limits<double>::infinity();

// Each field huge and tiny, and a few mixtures. A value formed on the way that leaves the range
// of a double (a square, a product, an admittance, a quotient) stops the run even where every
// shown value would have come out finite; extremes whose every step stays in range go through.
INSTANTIATE_TEST_SUITE_P(Limits, MatchingNetworkLimit,
    testing::Values(LimitCase {"ZeroFrequency", {50, 30, 100, 70, 0}, Limit::ZeroFrequency},
        LimitCase {"NegativeZeroFrequency", {50, 30, 100, 70, -0.0}, Limit::ZeroFrequency},
        LimitCase {
            "ZeroSourceResistance", {0, 30, 100, 70, 1}, Limit::NonPositiveResistanceProduct},
        LimitCase {"ZeroLoadResistance", {50, 30, 0, 70, 1}, Limit::NonPositiveResistanceProduct},
        LimitCase {"OppositeSigns", {-50, 30, 100, 70, 1}, Limit::NonPositiveResistanceProduct},
        LimitCase {
            "OppositeTinySigns", {-1e-200, 30, 1e-200, 70, 1}, Limit::NonPositiveResistanceProduct},
        LimitCase {"InfiniteInput", {inf, 30, 100, 70, 1}, Limit::OutOfRange},
        LimitCase {"SubnormalInput", {50, 1e-310, 100, 70, 1}, Limit::OutOfRange},
        LimitCase {"ProductUnderflows", {1e-200, 30, 1e-200, 70, 1}, Limit::OutOfRange},
        LimitCase {"ProductBelowFullPrecision", {1e-160, 30, 1e-160, 70, 1}, Limit::OutOfRange},
        LimitCase {"ProductOverflows", {1e200, 30, 1e200, 70, 1}, Limit::OutOfRange},
        // The squares of the load's 1e300 ohms overflow inside the reciprocals of both ladders;
        // the admittance would become 0 and Re(Zi) would read 0.
        LimitCase {"HugeLoadReactance", {50, 30, 100, 1e300, 1}, Limit::OutOfRange},
        LimitCase {"HugeGeneratorReactance", {50, 1e300, 100, 70, 1}, Limit::OutOfRange},
        LimitCase {"HugeGeneratorResistance", {1e300, 30, 100, 70, 1}, Limit::OutOfRange},
        LimitCase {"TinyLoadResistance", {50, 30, 1e-300, 70, 1}, Limit::OutOfRange},
        // W · Im(ZL) underflows, so the load-side capacitor overflows.
        LimitCase {"TinyLoadReactance", {50, 30, 100, 1e-305, 1}, Limit::OutOfRange},
        // W · X0 overflows; C would read 0.
        LimitCase {"HugeFrequency", {50, 30, 100, 70, 1e307}, Limit::OutOfRange},
        LimitCase {"TinyFrequency", {50, 30, 100, 70, 1e-305}, Limit::OutOfRange},
        LimitCase {"SubnormalFrequency", {50, 30, 100, 70, 1e-320}, Limit::OutOfRange},
        LimitCase {"TinyResistanceHugeFrequency", {50, 30, 1e-300, 70, 1e300}, Limit::OutOfRange},
        // The generator's -1e300 ohms is cancelled in the first step of the Zo ladder and only
        // added at the end of the Zi ladder: no square of it is ever formed.
        LimitCase {"CancelledHugeReactance", {50, -1e300, 100, 70, 1}, Limit::None},
        LimitCase {"LargeButInRangeFrequency", {50, 30, 100, 70, 1e300}, Limit::None},
        LimitCase {"SmallButInRangeFrequency", {50, 30, 100, 70, 1e-300}, Limit::None},
        LimitCase {"SmallButInRangeReactance", {50, 1e-300, 100, 70, 1}, Limit::None},
        LimitCase {"HugeResistanceTinyFrequency", {1e100, 30, 100, 70, 1e-200}, Limit::None}),
    [](const testing::TestParamInfo<LimitCase> &row) { return std::string(row.param.name); });

TEST(MatchingNetwork, CancelledHugeReactanceIsShownInFull)
{
    const Design d = designFor({50, -1e300, 100, 70, 1});
    EXPECT_EQ(shown(d.match->Zi.re), "500.00E-01");
    EXPECT_EQ(shown(d.match->Zi.im), "100.00E+298");
    EXPECT_EQ(shown(d.match->Zo.re), "100.00E+00");
    EXPECT_EQ(shown(d.match->Zo.im), "-700.00E-01");
}

} // namespace
} // namespace velunor::calc
