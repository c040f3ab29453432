#include "calc/matching_network.h"

#include <gtest/gtest.h>

#include <ostream>

namespace velunor::calc {
namespace {

// The true error of each design's Zi and Zo was found apart from this code: the same ladder of
// the same double reactances walked in exact rational arithmetic (Python's fractions), the
// larger error of the four parts taken over |Zi| or |Zo|.
struct CheckCase
{
    const char *name;
    Inputs in;
    double trueError; // from the exact ladder
    bool reliable; // the true error within 1e-6
};

void PrintTo(const CheckCase &c, std::ostream *os)
{
    *os << c.name;
}

const CheckCase checkCases[] = {
    {"start_example", {50, 30, 100, 70, 1}, 6.34e-17, true},
    {"one_of_each_kind", {75, -20, 300, 45, 14.2}, 1.83e-16, true},
    {"high_ratio_vhf", {2, 5, 800, -300, 145}, 9.9e-16, true},
    {"ratio_1e6_reactances_1e4", {0.01, -100, 10000, 100, 1000}, 2.08e-17, true},
    {"generator_reactance_1e17_over_r", {50, 5e16, 100, 0, 1}, 2.42e-16, true},
    {"load_reactance_2e15_over_r", {50, 0, 100, 1e17, 1}, 2.89e-16, true},
    // The roundings of these two ladders nearly cancel: right to 1.2e-7 and 1e-10, though a
    // bound that takes every rounding as independent exceeds 1e-6.
    {"ratio_1e18", {1, 0, 1e18, 0, 1}, 1.19e-7, true},
    {"ratio_1e20", {1, 0, 1e20, 0, 1}, 1e-10, true},
    {"ratio_1e22", {1, 0, 1e22, 0, 1}, 1.53e-5, false},
    {"generator_1e150_load_100", {1e150, 0, 100, 0, 1}, 0.0475, false},
    {"generator_100_load_1e150", {100, 0, 1e150, 0, 1}, 0.0475, false},
};

class MatchCheckTest : public testing::TestWithParam<CheckCase>
{
};

TEST_P(MatchCheckTest, BoundCoversTheTrueErrorAndDecidesWhatIsShown)
{
    const CheckCase &c = GetParam();
    const DesignOutcome outcome = designMatchingNetwork(c.in);
    ASSERT_EQ(outcome.limit, Limit::None);
    ASSERT_TRUE(outcome.design.match);
    const MatchCheck &m = *outcome.design.match;
    // A bound: never below the true error (given to three digits, hence the margin).
    EXPECT_GE(m.relativeErrorBound, 0.99 * c.trueError);
    EXPECT_EQ(m.reliable(), c.reliable) << m.relativeErrorBound;
}

INSTANTIATE_TEST_SUITE_P(Designs, MatchCheckTest, testing::ValuesIn(checkCases),
    [](const auto &row) { return std::string(row.param.name); });

// Designs near the tolerance, where the bound of a reciprocal's carried error matters: the
// decisions are those of the bound taken with a division per reciprocal,
// E/(size·(size − E)), before it was bounded by the reciprocal's own parts. The first four lie
// between 1.3e-7 and 8.7e-7 there; the last two are decided in quadruple precision.
struct DecisionCase
{
    const char *name;
    Inputs in;
    bool reliable;
};

void PrintTo(const DecisionCase &c, std::ostream *os)
{
    *os << c.name;
}

const DecisionCase decisionCases[] = {
    {"generator_2e17_load_1_2",
        {1.9930521749867696e+17, 0.0, 1.2321810649724096, 98598.47238096759, 3.269422489645768},
        true},
    {"generator_7_6_load_1_8e17",
        {7.576124762387714, -298506362.48011565, 1.7590073803815043e+17, 0.0, 3.8303777720022762},
        true},
    {"generator_1_5e12_load_2_3e_minus5",
        {1518812000508.6802, 0.0, 2.3051009113726955e-05, 7.699712726204172e-08,
            157.47708309711714},
        true},
    {"generator_1_9e13_load_3_1e_minus5",
        {19248679432721.785, 33876491970.401848, 3.1261914704831536e-05, -7090.6798024775,
            81.76991346715097},
        true},
    {"generator_6e21_load_38",
        {6.017485216454851e+21, 0.0, 38.30207804884562, -81.14561350482545, 70.44978232814346},
        true},
    {"generator_3_4e15_load_4e_minus5",
        {3427799299775755.0, 0.0, 3.967931519229289e-05, 0.0, 0.22985743531413957}, false},
    {"generator_1e24_load_468",
        {1.0517493195336593e+24, 0.0, 467.91159504140995, 3503138014.389081, 3876.8147094159576},
        false},
};

class MatchCheckDecisionTest : public testing::TestWithParam<DecisionCase>
{
};

TEST_P(MatchCheckDecisionTest, DecidesAsTheBoundWithADivisionDid)
{
    const DecisionCase &c = GetParam();
    const DesignOutcome outcome = designMatchingNetwork(c.in);
    ASSERT_EQ(outcome.limit, Limit::None);
    ASSERT_TRUE(outcome.design.match);
    EXPECT_EQ(outcome.design.match->reliable(), c.reliable)
        << outcome.design.match->relativeErrorBound;
}

INSTANTIATE_TEST_SUITE_P(NearTheTolerance, MatchCheckDecisionTest, testing::ValuesIn(decisionCases),
    [](const auto &row) { return std::string(row.param.name); });

// Realistic designs, ratios and X/R up to 10⁴: the bound stays far below the tolerance.
TEST(MatchCheckTest, RealisticDesignsHaveATinyBound)
{
    const Inputs realistic[] = {
        {50, 30, 100, 70, 1},
        {1, 0, 10000, 0, 100},
        {10000, 0, 1, 0, 0.1},
        {50, 500000, 100, -1000000, 1000},
        {0.5, -5000, 5000, 5e7, 30},
        {3.3, 1.2, 470, -220, 433.92},
    };
    for (const Inputs &in : realistic) {
        const DesignOutcome outcome = designMatchingNetwork(in);
        ASSERT_TRUE(outcome.design.match);
        EXPECT_LE(outcome.design.match->relativeErrorBound, 5e-11) << in.reZs << " " << in.reZL;
    }
}

} // namespace
} // namespace velunor::calc
