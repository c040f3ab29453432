// The adaptive sampling of the return loss against a dense sweep of the same circuit: over a
// table of narrow, wide, one-sided and band-less designs, no dip and no band crossing of the
// dense sweep may be missing from the adaptive points, and f and the band edges are among them.
// The band edges closed in on are checked against edges found by plain bisection in numpy.

#include "calc/adaptive_sweep.h"
#include "calc/real_build.h"
#include "report/design_report.h"
#include "report/evaluation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace velunor;

struct Design
{
    const char *name;
    input::FieldTexts texts; // cppcheck-suppress unusedStructMember
};

std::ostream &operator<<(std::ostream &out, const Design &d)
{
    return out << d.name;
}

const Design designs[] = {
    {"small_loop", {"50", "0", "0.5", "500", "14.2"}},
    {"whip_80m", {"50", "0", "1.5", "-2000", "3.8"}},
    {"whip_80m_short", {"50", "0", "2", "-4000", "3.8"}},
    {"start_example", {"50", "30", "100", "70", "1"}},
    {"wide_75_ohm", {"75", "-20", "300", "45", "14.2"}},
    {"near_equal_one_sided", {"50", "0", "60", "0", "1"}},
    {"equal_with_canceller", {"50", "0", "50", "70", "1"}},
    {"high_ratio", {"50", "0", "5000", "0", "1"}},
};

calc::BuiltCircuit circuitOf(const input::FieldTexts &texts)
{
    return std::get<calc::BuiltCircuit>(report::buildableCircuit(report::evaluate(texts)));
}

// The analysis the response window and velunor-calc give a typed design: its model's, edges
// refined.
calc::Response refined(const calc::BuiltCircuit &circuit)
{
    return calc::refinedModelResponse(calc::modelOf(circuit), circuit.frequencyMHz);
}

// The curve as the points draw it: straight lines on the log axis between neighbours.
double interpolated(const std::vector<calc::ResponsePoint> &points, double f, double ceiling)
{
    const auto after = std::ranges::lower_bound(points, f, {}, &calc::ResponsePoint::frequencyMHz);
    if (after == points.begin())
        return std::min(after->returnLossDb, ceiling);
    if (after == points.end())
        return std::min(points.back().returnLossDb, ceiling);
    const calc::ResponsePoint &b = *after;
    const calc::ResponsePoint &a = *(after - 1);
    const double t = std::log(f / a.frequencyMHz) / std::log(b.frequencyMHz / a.frequencyMHz);
    return std::min(a.returnLossDb, ceiling) * (1 - t) + std::min(b.returnLossDb, ceiling) * t;
}

// How often a sequence of return losses crosses a level.
template <typename Values> int crossings(const Values &values, double level)
{
    int count = 0;
    for (std::size_t i = 1; i < values.size(); ++i)
        count += (values[i - 1] >= level) != (values[i] >= level);
    return count;
}

class AdaptiveAgainstDense : public testing::TestWithParam<Design>
{
};

TEST_P(AdaptiveAgainstDense, MissesNoDipNoBandAndHoldsTheSpecialFrequencies)
{
    const calc::BuiltCircuit circuit = circuitOf(GetParam().texts);
    const calc::Response response = refined(circuit);
    const std::vector<calc::ResponsePoint> points
        = calc::adaptiveModelResponse(calc::modelOf(circuit), circuit.frequencyMHz, response);
    ASSERT_GE(points.size(), 100u);
    EXPECT_EQ(points.front().frequencyMHz, response.range.lowMHz);
    EXPECT_EQ(points.back().frequencyMHz, response.range.highMHz);
    for (std::size_t i = 1; i < points.size(); ++i)
        ASSERT_GT(points[i].frequencyMHz, points[i - 1].frequencyMHz) << i;
    for (const calc::ResponsePoint &p : points)
        ASSERT_FALSE(std::isnan(p.returnLossDb));

    const auto holds = [&](double f) {
        return std::ranges::find(points, f, &calc::ResponsePoint::frequencyMHz) != points.end();
    };
    for (double f : calc::specialFrequencies(circuit.frequencyMHz, response))
        EXPECT_TRUE(holds(f)) << f;

    // A dense sweep: 400,001 points, finer than any band of the table.
    constexpr double ceiling = 150;
    const std::vector<calc::ResponsePoint> dense
        = calc::sweepResponse(circuit, response.range, 400001);
    double denseBest = 0;
    double adaptiveBest = 0;
    std::vector<double> denseValues;
    std::vector<double> adaptiveValues;
    double worstGap = 0;
    for (const calc::ResponsePoint &p : dense) {
        const double value = std::min(p.returnLossDb, ceiling);
        denseBest = std::max(denseBest, value);
        denseValues.push_back(value);
        // Away from a near-perfect match, where the curve goes up as a logarithm.
        if (value < 60)
            worstGap = std::max(
                worstGap, std::fabs(interpolated(points, p.frequencyMHz, ceiling) - value));
    }
    for (const calc::ResponsePoint &p : points) {
        adaptiveBest = std::max(adaptiveBest, std::min(p.returnLossDb, ceiling));
        adaptiveValues.push_back(std::min(p.returnLossDb, ceiling));
    }
    EXPECT_GE(adaptiveBest, denseBest - 1e-6);
    EXPECT_LT(worstGap, 0.25);
    for (double level : {10.0, 20.0})
        EXPECT_EQ(crossings(adaptiveValues, level), crossings(denseValues, level)) << level;
}

INSTANTIATE_TEST_SUITE_P(Designs, AdaptiveAgainstDense, testing::ValuesIn(designs),
    [](const auto &row) { return std::string(row.param.name); });

// Edges found by bisection in numpy on the same circuit (the shown values, PI = 3.141592654),
// to a relative 1e-15.
struct EdgeCase
{
    const char *name;
    input::FieldTexts texts;
    double low10, high10, low20, high20;
};

std::ostream &operator<<(std::ostream &out, const EdgeCase &c)
{
    return out << c.name;
}

class RefinedEdges : public testing::TestWithParam<EdgeCase>
{
};

TEST_P(RefinedEdges, AgreeWithBisection)
{
    const EdgeCase &c = GetParam();
    const calc::Response r = refined(circuitOf(c.texts));
    ASSERT_TRUE(r.band10dB && r.band20dB);
    const auto near = [](std::optional<double> edge, double expected) {
        ASSERT_TRUE(edge);
        EXPECT_NEAR(*edge, expected, 1e-11 * expected);
    };
    near(r.band10dB->lowMHz, c.low10);
    near(r.band10dB->highMHz, c.high10);
    near(r.band20dB->lowMHz, c.low20);
    near(r.band20dB->highMHz, c.high20);
}

INSTANTIATE_TEST_SUITE_P(Designs, RefinedEdges,
    testing::Values(EdgeCase {"small_loop", {"50", "0", "0.5", "500", "14.2"}, 14.19537587818972,
                        14.204749708605323, 14.198647554009971, 14.20147386844404},
        EdgeCase {"whip_80m", {"50", "0", "1.5", "-2000", "3.8"}, 3.7990488382990035,
            3.8009409021007374, 3.799709311522079, 3.8002797900158742},
        EdgeCase {"start_example", {"50", "30", "100", "70", "1"}, 0.7946750674043214,
            1.34654596089627, 0.9232562242779152, 1.0962139018311765}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(BandFigures, WidthsAndLoadedQ)
{
    const calc::Response r = refined(circuitOf({"50", "0", "0.5", "500", "14.2"}));
    // numpy: 9373.830415603024 Hz and 2826.3144340687772 Hz; Q = 14.2 MHz / 9373.83 Hz.
    EXPECT_NEAR(*calc::bandWidthHz(r.band10dB), 9373.830415603024, 1e-4);
    EXPECT_NEAR(*calc::bandWidthHz(r.band20dB), 2826.3144340687772, 1e-4);
    // The loaded Q reads the half-power band: 14.186020293487192 to 14.214141940258805 MHz by
    // bisection in 50-digit arithmetic, 28121.646771613 Hz; Q = 14.2 MHz over that width.
    ASSERT_TRUE(r.band3dB);
    EXPECT_NEAR(*r.band3dB->lowMHz, 14.186020293487192, 1e-11 * 14.2);
    EXPECT_NEAR(*r.band3dB->highMHz, 14.214141940258805, 1e-11 * 14.2);
    EXPECT_NEAR(*calc::bandWidthHz(r.band3dB), 28121.646771613036, 1e-4);
    EXPECT_NEAR(*calc::loadedQ(14.2, r), 504.94909189791728, 1e-6);
    const calc::Response none = refined(circuitOf({"1e-6", "0", "1e6", "0", "10"}));
    EXPECT_FALSE(calc::bandWidthHz(none.band10dB));
    EXPECT_FALSE(calc::loadedQ(10, none));
    const calc::Response oneSided = refined(circuitOf({"50", "0", "60", "0", "1"}));
    EXPECT_FALSE(calc::bandWidthHz(oneSided.band10dB));
    EXPECT_TRUE(calc::bandWidthHz(oneSided.band20dB));
}

// Any model of a circuit can be sampled: here two resonances of a plain formula, one of them
// between the starting points and named to the sampling by nobody.
TEST(AdaptiveSweep, FollowsAnyModel)
{
    const auto resonance = [](double f, double f0, double q) {
        const double detuning = q * (f / f0 - f0 / f);
        return 1 / (1 + detuning * detuning); // the share of power absorbed
    };
    const calc::ReturnLossAt model = [&](double f) {
        const double absorbed = 0.999 * resonance(f, 10, 400) + 0.9 * resonance(f, 13.3, 30);
        return -10 * std::log10(1 - std::min(absorbed, 0.999999));
    };
    const double always[] = {10.0};
    const std::vector<calc::ResponsePoint> points = calc::adaptiveSweep(model, {5, 20}, always);
    double best13 = 0;
    for (const calc::ResponsePoint &p : points)
        if (p.frequencyMHz > 12 && p.frequencyMHz < 15)
            best13 = std::max(best13, p.returnLossDb);
    EXPECT_NEAR(best13, 10.0, 0.01); // 1 − 0.9 absorbed is 10 dB
    EXPECT_TRUE(
        std::ranges::find(points, 10.0, &calc::ResponsePoint::frequencyMHz) != points.end());
    EXPECT_GT(model(10.0), 29.0);
}

// A model with no band at all: a mismatch that drifts slowly, never reaching 10 dB.
TEST(AdaptiveSweep, NoBandStaysPlain)
{
    const calc::ReturnLossAt drifting = [](double f) { return 3 + std::log10(f); };
    const double always[] = {2.0};
    const std::vector<calc::ResponsePoint> points = calc::adaptiveSweep(drifting, {1, 4}, always);
    // A straight line on the log axis: the 129 starting points (f = 2 among them) and the 128
    // middles that found them straight, nothing refined further.
    EXPECT_EQ(points.size(), 257u);
    for (const calc::ResponsePoint &p : points)
        EXPECT_NEAR(p.returnLossDb, 3 + std::log10(p.frequencyMHz), 1e-12);
}

// Five digits cannot hold the network for 1 µΩ to 1 MΩ: the analysis, walking out from f where
// the return loss is 0.0045 dB, finds no band; the shown values match instead at 10.00031 MHz,
// in a dip about 10 Hz wide that a sweep of 400,001 points steps over. The sampling finds it
// from the best point it has; numpy gives 148.85 dB at 10.000310591964077 MHz.
TEST(AdaptiveSweep, FindsTheDipFiveDigitsMoved)
{
    const calc::BuiltCircuit circuit = circuitOf({"1e-6", "0", "1e6", "0", "10"});
    const calc::Response response = refined(circuit);
    EXPECT_FALSE(response.band10dB);
    const std::vector<calc::ResponsePoint> points
        = calc::adaptiveModelResponse(calc::modelOf(circuit), circuit.frequencyMHz, response);
    const auto best = std::ranges::max_element(points, {}, &calc::ResponsePoint::returnLossDb);
    EXPECT_NEAR(best->frequencyMHz, 10.00031059196, 1e-9);
    EXPECT_GT(best->returnLossDb, 140.0);
}

TEST(AdaptiveSweep, EmptyForNoRange)
{
    const calc::ReturnLossAt flat = [](double) { return 3.0; };
    EXPECT_TRUE(calc::adaptiveSweep(flat, {0, 1}, {}).empty());
    EXPECT_TRUE(calc::adaptiveSweep(flat, {2, 1}, {}).empty());
    EXPECT_TRUE(calc::adaptiveSweep(flat, {1, HUGE_VAL}, {}).empty());
    const std::vector<calc::ResponsePoint> one = calc::adaptiveSweep(flat, {1, 1}, {});
    ASSERT_EQ(one.size(), 1u);
}

} // namespace

namespace {

using namespace velunor;

// The straight line between a curve's points at f, as the plot draws it (log axis).
double drawnAt(const std::vector<calc::ResponsePoint> &points, double f)
{
    return interpolated(points, f, 150);
}

// A resonance far narrower than the starting points' spacing, seen first by the search for the
// highest return loss alone: the curve is then refined around it as anywhere else, so that the
// lines between the points stay within the tolerance of it, and its own 10 dB and 20 dB edges
// (a Lorentzian: |detuning| = 1/3 and 0.1005…/1 of the share reflected) are points.
TEST(AdaptiveSweep, RefinesAroundTheDipItFinds)
{
    constexpr double f0 = 10.0123;
    constexpr double q = 3000;
    const calc::ReturnLossAt model = [&](double f) {
        const double detuning = q * (f / f0 - f0 / f);
        // Reflected share x²/(1 + x²) of a matched single resonance, floored at 1e-12.
        const double reflected = std::max(detuning * detuning / (1 + detuning * detuning), 1e-12);
        return -10 * std::log10(reflected);
    };
    const std::vector<calc::ResponsePoint> points = calc::adaptiveSweep(model, {5, 20}, {});
    double worst = 0;
    for (int i = 0; i <= 100000; ++i) {
        const double f = 10.005 * std::pow(10.02 / 10.005, i / 100000.0);
        const double truth = std::min(model(f), 150.0);
        if (truth < 60)
            worst = std::max(worst, std::fabs(drawnAt(points, f) - truth));
    }
    EXPECT_LT(worst, 0.06);
    // x = q·(f/f0 − f0/f) = ±1/3 at 10 dB, ±√(0.01/0.99) at 20 dB: f = f0·(x/2q + √((x/2q)² + 1)).
    for (const double x : {1.0 / 3, -1.0 / 3, 0.10050378152592121, -0.10050378152592121}) {
        const double u = x / (2 * q);
        const double edge = f0 * (u + std::sqrt(u * u + 1));
        EXPECT_TRUE(std::ranges::any_of(points, [edge](const calc::ResponsePoint &p) {
            return std::fabs(p.frequencyMHz - edge) <= 1e-11 * edge;
        })) << edge;
    }
}

} // namespace

namespace {

using namespace velunor;

// Every split is at the geometric middle of its interval, the middle on the log axis the curve
// is drawn on: over six decades of a flat curve, the 129 starting points and one middle between
// each two of them.
TEST(AdaptiveSweep, SplitsAtTheGeometricMiddle)
{
    const calc::ReturnLossAt flat = [](double) { return 7.0; };
    const std::vector<calc::ResponsePoint> points = calc::adaptiveSweep(flat, {1, 1e6}, {});
    ASSERT_EQ(points.size(), 257u);
    for (std::size_t i = 1; i + 1 < points.size(); i += 2) {
        const double a = points[i - 1].frequencyMHz;
        const double b = points[i + 1].frequencyMHz;
        EXPECT_NEAR(points[i].frequencyMHz, std::sqrt(a * b), 1e-13 * b) << i;
    }
}

// Curves sampled together share one list of frequencies holding each curve's own f and band
// edges: here the start example as calculated and as built from E24 parts, whose bands differ.
TEST(AdaptiveSweep, SharedFrequenciesHoldEveryCurvesEdges)
{
    const calc::BuiltCircuit circuit = circuitOf({"50", "30", "100", "70", "1"});
    calc::BuildOptions options;
    options.seriesC = calc::Series::E24;
    options.seriesL = calc::Series::E24;
    const std::vector<calc::CircuitModel> models {
        calc::modelOf(circuit), calc::modelOf(calc::realBuild(circuit, options))};
    const calc::Response ideal = calc::refinedModelResponse(models[0], 1);
    const std::vector<std::vector<calc::ResponsePoint>> curves
        = calc::adaptiveModelsResponse(models, 1, ideal.range, {});
    ASSERT_EQ(curves.size(), 2u);
    ASSERT_EQ(curves[0].size(), curves[1].size());
    for (std::size_t i = 0; i < curves[0].size(); ++i)
        ASSERT_EQ(curves[0][i].frequencyMHz, curves[1][i].frequencyMHz) << i;
    const calc::Response built = calc::refinedModelResponse(models[1], 1);
    ASSERT_TRUE(built.band10dB && built.band10dB->lowMHz);
    ASSERT_NE(*built.band10dB->lowMHz, *ideal.band10dB->lowMHz);
    for (const calc::Response &r : {ideal, built})
        for (const double f : calc::specialFrequencies(1, r))
            EXPECT_TRUE(std::ranges::find(curves[0], f, &calc::ResponsePoint::frequencyMHz)
                != curves[0].end())
                << f;
}

} // namespace
