// The real build of a circuit: which parts it has, the standard values they are bought at, and
// the definitions of the tolerance figures. The figures themselves are judged by ngspice
// (tests/report/build_oracle_test.cpp) and by an independent computation of the same draws
// (tests/cli/monte_carlo_oracle.py).

#include "calc/real_build.h"

#include "calc/network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

namespace velunor::calc {
namespace {

// The start example 50 + j30 → 100 + j70 at 1 MHz as the window shows it: C 225.08E+01 pF,
// L 112.54E-01 µH, the generator-side capacitor 530.52E+01 pF, the load-side 227.36E+01 pF.
BuiltCircuit startExample()
{
    BuiltCircuit c;
    c.Zs = {50, 30};
    c.ZL = {100, 70};
    c.frequencyMHz = 1;
    c.generatorCanceller = {ElementKind::Capacitor, 5305.2};
    c.loadCanceller = {ElementKind::Capacitor, 2273.6};
    c.capacitancePF = 2250.8;
    c.inductanceUH = 11.254;
    return c;
}

struct ExpectedPart
{
    PartRole role;
    double ideal;
    double standard;
};

struct BuildCase
{
    const char *name;
    BuiltCircuit (*circuit)();
    BuildOptions options;
    std::vector<ExpectedPart> parts;
    friend void PrintTo(const BuildCase &c, std::ostream *os) { *os << c.name; }
};

BuildOptions series(std::optional<Series> c, std::optional<Series> l)
{
    BuildOptions o;
    o.seriesC = c;
    o.seriesL = l;
    return o;
}

BuiltCircuit withoutImaginaryParts()
{
    BuiltCircuit c = startExample();
    c.Zs = {50, 0};
    c.ZL = {100, 0};
    c.generatorCanceller = {ElementKind::Inductor, 0};
    c.loadCanceller = {ElementKind::Inductor, 0};
    return c;
}

BuiltCircuit equalResistances()
{
    BuiltCircuit c = startExample();
    c.ZL = {50, 70};
    c.capacitancePF.reset();
    c.inductanceUH.reset();
    c.generatorCanceller = {ElementKind::Capacitor, 5305.2};
    c.loadCanceller = {ElementKind::Inductor, 11.141};
    return c;
}

// Nearest on a log scale, by hand: 2250.8 lies between 2200 and 2400 of E24 (ratios 1.023 and
// 1.066), 11.254 between 11 and 12, 5305.2 between 5100 and 5600 (1.040, 1.056), 2273.6 between
// 2200 and 2400; in E12 5305.2 lies between 4700 and 5600 (1.129, 1.056), and in E6 11.254
// between 10 and 15 (1.125, 1.333).
const BuildCase buildCases[] = {
    {"start_example_e24", startExample, series(Series::E24, Series::E24),
        {{PartRole::CapacitorAtGenerator, 2250.8, 2200}, {PartRole::Inductor, 11.254, 11},
            {PartRole::CapacitorAtLoad, 2250.8, 2200}, {PartRole::GeneratorSide, 5305.2, 5100},
            {PartRole::LoadSide, 2273.6, 2200}}},
    {"capacitors_e12_inductors_e6", startExample, series(Series::E12, Series::E6),
        {{PartRole::CapacitorAtGenerator, 2250.8, 2200}, {PartRole::Inductor, 11.254, 10},
            {PartRole::CapacitorAtLoad, 2250.8, 2200}, {PartRole::GeneratorSide, 5305.2, 5600},
            {PartRole::LoadSide, 2273.6, 2200}}},
    {"inductors_only_from_a_series", startExample, series(std::nullopt, Series::E96),
        {{PartRole::CapacitorAtGenerator, 2250.8, 2250.8}, {PartRole::Inductor, 11.254, 11.3},
            {PartRole::CapacitorAtLoad, 2250.8, 2250.8}, {PartRole::GeneratorSide, 5305.2, 5305.2},
            {PartRole::LoadSide, 2273.6, 2273.6}}},
    {"wires_stay_wires", withoutImaginaryParts, series(Series::E24, Series::E24),
        {{PartRole::CapacitorAtGenerator, 2250.8, 2200}, {PartRole::Inductor, 11.254, 11},
            {PartRole::CapacitorAtLoad, 2250.8, 2200}}},
    {"equal_resistances_cancellers_alone", equalResistances, series(Series::E24, Series::E24),
        {{PartRole::GeneratorSide, 5305.2, 5100}, {PartRole::LoadSide, 11.141, 11}}},
};

class Builds : public ::testing::TestWithParam<BuildCase>
{
};

TEST_P(Builds, BuysEachPartThatIsNotAWire)
{
    const BuildCase &c = GetParam();
    const RealBuild build = realBuild(c.circuit(), c.options);
    ASSERT_EQ(build.parts.size(), c.parts.size());
    for (std::size_t i = 0; i < c.parts.size(); ++i) {
        const RealPart &part = build.parts[i];
        EXPECT_EQ(part.role, c.parts[i].role) << i;
        EXPECT_EQ(part.ideal, c.parts[i].ideal) << i;
        EXPECT_EQ(part.value, c.parts[i].standard) << i;
        EXPECT_NEAR(part.errorPercent,
            (c.parts[i].standard - c.parts[i].ideal) / c.parts[i].ideal * 100, 1e-12)
            << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, Builds, ::testing::ValuesIn(buildCases),
    [](const auto &row) { return std::string(row.param.name); });

TEST(Builds, PairsWhereOnePartIsTooFarOff)
{
    // In E6, 2250.8 pF is 2200 pF (−2.3 %), within the series' 20 %: a single part. A
    // generator-side 2700 pF is 3300 pF alone (+22 %), beyond it: 2200 + 470 pF (−1.1 %).
    BuiltCircuit c = startExample();
    c.generatorCanceller = {ElementKind::Capacitor, 2700};
    BuildOptions o = series(Series::E6, Series::E6);
    o.pairs = true;
    const RealBuild build = realBuild(c, o);
    const RealPart &generatorSide = build.parts.at(3);
    ASSERT_TRUE(generatorSide.pair);
    EXPECT_EQ(generatorSide.pair->larger.value, 2200);
    EXPECT_EQ(generatorSide.pair->smaller.value, 470);
    EXPECT_EQ(generatorSide.value, 2670);
    EXPECT_FALSE(build.parts.at(0).pair);
    EXPECT_EQ(build.parts.at(0).value, 2200);
    o.pairs = false;
    EXPECT_EQ(realBuild(c, o).parts.at(3).value, 3300);
}

TEST(Builds, IdealOptionsKeepTheShownValuesAndLoseNothing)
{
    const BuildOptions ideal;
    EXPECT_TRUE(ideal.ideal());
    const RealBuild build = realBuild(startExample(), ideal);
    for (const RealPart &part : build.parts) {
        EXPECT_EQ(part.value, part.ideal);
        EXPECT_EQ(part.errorPercent, 0);
    }
    const OperatingPoint point = buildOperatingPoint(build);
    EXPECT_NEAR(point.efficiency, 1, 1e-12);
    EXPECT_LE(point.gainDb, 1e-12);
    EXPECT_FALSE(drawBuilds(build, ideal));
}

TEST(Builds, LossesTakePowerAndTheGainStaysBelowZero)
{
    BuildOptions o = series(Series::E24, Series::E24);
    o.qL = 100;
    o.qC = 1000;
    const OperatingPoint lossy = buildOperatingPoint(realBuild(startExample(), o));
    EXPECT_GT(lossy.efficiency, 0.9);
    EXPECT_LT(lossy.efficiency, 1);
    EXPECT_LT(lossy.gainDb, 0);
}

// A load measured over frequency: 100·fx + j70·fx² Ω (fx in MHz) is the start example's
// 100 + j70 Ω at 1 MHz, and 110 + j84.7 Ω at 1.1 MHz, where the typed load's series inductance
// gives 100 + j77 Ω.
TEST(Builds, AMeasuredLoadIsTheModelsLoadOverItsRange)
{
    BuildOptions o = series(Series::E24, Series::E24);
    o.qL = 100;
    o.toleranceCPercent = 5;
    o.builds = 200;
    const RealBuild typed = realBuild(startExample(), o);
    RealBuild measured = typed;
    measured.load = [](double fx) { return Complex {100 * fx, 70 * fx * fx}; };
    measured.lowestMHz = 0.8;
    measured.highestMHz = 1.25;

    const CircuitModel model = modelOf(measured);
    EXPECT_EQ(model.lowestMHz, 0.8);
    EXPECT_EQ(model.highestMHz, 1.25);
    EXPECT_DOUBLE_EQ(model.load(1.1).re, 110);
    EXPECT_DOUBLE_EQ(model.load(1.1).im, 84.7);
    EXPECT_DOUBLE_EQ(modelOf(typed).load(1.1).im, 77);
    EXPECT_EQ(modelOf(typed).lowestMHz, 0);
    EXPECT_TRUE(std::isinf(modelOf(typed).highestMHz));
    // The generator is not measured: it stays the typed one.
    EXPECT_DOUBLE_EQ(model.source(2).im, 60);

    // At f the measured load is the typed one: the same figures, the same drawn builds.
    const OperatingPoint atF = buildOperatingPoint(measured);
    EXPECT_EQ(atF.returnLossDb, buildOperatingPoint(typed).returnLossDb);
    EXPECT_EQ(atF.gainDb, buildOperatingPoint(typed).gainDb);
    EXPECT_EQ(drawnReturnLosses(measured, o), drawnReturnLosses(typed, o));
    // Away from f they part.
    EXPECT_GT(std::fabs(returnLossDb(model, 1.1) - returnLossDb(modelOf(typed), 1.1)), 0.1);
}

// The definitions of the figures over the drawn return losses: k = ⌈p·N⌉.
struct RankCase
{
    int builds;
    std::size_t medianRank;
    std::size_t percentile5Rank;
};

class Ranks : public ::testing::TestWithParam<RankCase>
{
};

TEST_P(Ranks, MedianAndFifthPercentileAreKthSmallest)
{
    const RankCase &c = GetParam();
    BuildOptions o = series(Series::E24, Series::E24);
    o.toleranceCPercent = 5;
    o.toleranceLPercent = 2;
    o.builds = c.builds;
    o.seed = 7;
    const RealBuild build = realBuild(startExample(), o);
    std::vector<double> losses = drawnReturnLosses(build, o);
    ASSERT_EQ(losses.size(), static_cast<std::size_t>(c.builds));
    const std::optional<ToleranceFigures> figures = drawBuilds(build, o);
    ASSERT_TRUE(figures);
    std::ranges::sort(losses);
    EXPECT_EQ(figures->medianDb, losses.at(c.medianRank - 1));
    EXPECT_EQ(figures->percentile5Db, losses.at(c.percentile5Rank - 1));
    EXPECT_EQ(figures->builds, c.builds);
    EXPECT_EQ(figures->seed, 7u);
}

// ⌈0.5·N⌉ and ⌈0.05·N⌉ by hand.
INSTANTIATE_TEST_SUITE_P(Builds, Ranks,
    ::testing::Values(RankCase {1, 1, 1}, RankCase {2, 1, 1}, RankCase {3, 2, 1},
        RankCase {20, 10, 1}, RankCase {21, 11, 2}, RankCase {100, 50, 5}, RankCase {101, 51, 6},
        RankCase {10000, 5000, 500}));

TEST(Draws, TheSameSeedGivesTheSameBuilds)
{
    BuildOptions o = series(Series::E24, Series::E24);
    o.toleranceCPercent = 5;
    o.builds = 50;
    const RealBuild build = realBuild(startExample(), o);
    const std::vector<double> first = drawnReturnLosses(build, o);
    EXPECT_EQ(drawnReturnLosses(build, o), first);
    o.seed = 2;
    EXPECT_NE(drawnReturnLosses(build, o), first);
}

TEST(Draws, ThePartsOfAKindWithoutToleranceStayAtTheirValues)
{
    // Only the inductor has a tolerance: its two corners alone are every corner.
    BuildOptions o = series(Series::E24, Series::E24);
    o.toleranceLPercent = 10;
    const RealBuild build = realBuild(startExample(), o);
    const std::optional<ToleranceFigures> figures = drawBuilds(build, o);
    ASSERT_TRUE(figures);
    EXPECT_EQ(build.parts.at(figures->mostSensitive).role, PartRole::Inductor);
    double worst = std::numeric_limits<double>::infinity();
    for (const double factor : {0.9, 1.1}) {
        RealBuild moved = build;
        moved.parts.at(1).value = 11 * factor;
        worst = std::min(worst, buildOperatingPoint(moved).returnLossDb);
    }
    EXPECT_DOUBLE_EQ(figures->worstCornerDb, worst);
}

// A pair is one part to the draws: its sum takes one u, as the man page's rule gives it, so the
// parts after it take the same u's as with a single part there.
TEST(Draws, APairIsDrawnAsOnePart)
{
    BuiltCircuit c = startExample();
    c.generatorCanceller = {ElementKind::Capacitor, 2700};
    BuildOptions o = series(Series::E6, Series::E6);
    o.pairs = true;
    o.toleranceCPercent = 5;
    o.toleranceLPercent = 10;
    o.builds = 3;
    o.seed = 7;
    const RealBuild build = realBuild(c, o);
    ASSERT_EQ(build.parts.size(), 5u);
    ASSERT_TRUE(build.parts.at(3).pair);
    std::mt19937_64 engine(7);
    std::vector<double> expected;
    for (int b = 0; b < 3; ++b) {
        RealBuild drawn = build;
        for (RealPart &part : drawn.parts) {
            const double t = part.kind == ElementKind::Capacitor ? 0.05 : 0.10;
            const double u = static_cast<double>(engine() >> 11) * 0x1p-53;
            part.value = part.value * (1 + t * (2 * u - 1));
        }
        expected.push_back(buildOperatingPoint(drawn).returnLossDb);
    }
    EXPECT_EQ(drawnReturnLosses(build, o), expected);
}

// Every drawn build's return loss is the one its own model gives, with its parts at the drawn
// values, for a network whose parts are drawn in the ladder's order, over one build and over
// more than fill the evaluation's blocks of builds; the best build at least bestDb.
void expectEachBuildItsOwnModel(const Network &network, double bestDb)
{
    for (const int builds : {1, 300, 1000}) {
        BuildOptions o;
        o.qL = 40;
        o.qC = 300;
        o.toleranceCPercent = 10;
        o.toleranceLPercent = 20;
        o.builds = builds;
        o.seed = 11;
        const RealBuild build = realBuild(network, o);
        ASSERT_EQ(build.parts.size(), network.elements.size());
        std::mt19937_64 engine(11);
        std::vector<double> expected;
        for (int b = 0; b < builds; ++b) {
            RealBuild drawn = build;
            for (RealPart &part : drawn.parts) {
                const double t = part.kind == ElementKind::Capacitor ? 0.10 : 0.20;
                const double u = static_cast<double>(engine() >> 11) * 0x1p-53;
                part.value = part.value * (1 + t * (2 * u - 1));
            }
            expected.push_back(buildOperatingPoint(drawn).returnLossDb);
        }
        const std::vector<double> losses = drawnReturnLosses(build, o);
        EXPECT_EQ(losses, expected) << builds;
        // The figures are of a match that the parts make, not of a short or an open.
        EXPECT_GT(*std::ranges::max_element(losses), bestDb) << builds;
        if (builds > 1) {
            EXPECT_GT(*std::ranges::max_element(losses) - *std::ranges::min_element(losses), 0.01)
                << builds;
        }
    }
}

// Two parts of values whose coefficients leave the range of a double: a shunt capacitor of
// 10⁻³⁰⁵ pF (an open line) and a series inductor of 10⁻³¹⁰ µH (a wire).
TEST(Draws, EachBuildIsItsOwnModelAtTheDrawnValues)
{
    Network network;
    network.Zs = {50, 0};
    network.ZL = {12, -30};
    network.frequencyMHz = 1e6;
    network.elements = {{Position::Series, ElementKind::Inductor, 1e-5, {}},
        {Position::Shunt, ElementKind::Capacitor, 1e-305, {}},
        {Position::Shunt, ElementKind::Capacitor, 0.003, {}},
        {Position::Series, ElementKind::Inductor, 1e-310, {}},
        {Position::Series, ElementKind::Capacitor, 0.004, {}},
        {Position::Shunt, ElementKind::Inductor, 2e-5, {}}};
    expectEachBuildItsOwnModel(network, 1);
}

// At 10³⁰⁸ MHz every part's coefficient leaves the range (each capacitor's −10⁶/(2·PI·pF)
// overflows, the inductor's 2·PI·µH is subnormal) though its reactance is of some ohms: each is
// formed from the mantissas of its value and of f.
TEST(Draws, EachBuildIsItsOwnModelWherePartsLeaveTheRange)
{
    Network network;
    network.Zs = {50, 0};
    network.ZL = {12, -30};
    network.frequencyMHz = 1e308;
    network.elements = {{Position::Series, ElementKind::Inductor, 2e-309, {}},
        {Position::Shunt, ElementKind::Capacitor, 3e-305, {}},
        {Position::Series, ElementKind::Capacitor, 2e-305, {}},
        {Position::Shunt, ElementKind::Capacitor, 1e-305, {}}};
    expectEachBuildItsOwnModel(network, 0.2);
}

} // namespace
} // namespace velunor::calc
