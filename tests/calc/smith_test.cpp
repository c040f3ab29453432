// The path of the design on the Smith chart, against the same ladder worked in numpy (the shown
// element values, PI = 3.141592654, Z0 = 50 Ω): each node's reflection coefficient from the load
// to the generator.

#include "calc/smith.h"
#include "report/design_report.h"
#include "report/evaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace velunor;

// One design and the nodes expected of it. names and reflections run in parallel and must be
// equally long, since the test walks both by the length of reflections.
struct PathCase
{
    const char *name;
    // Resistance and reactance of the source, the same of the load, then the frequency. In
    // start_example the load 100 + j70 against 50 Ω gives (50 + j70)/(150 + j70) = 0.4526 +
    // j0.2555, the first reflection.
    input::FieldTexts texts;
    std::vector<std::string> names;
    std::vector<calc::Complex> reflections;
};

std::ostream &operator<<(std::ostream &out, const PathCase &c)
{
    return out << c.name;
}

class SmithPath : public testing::TestWithParam<PathCase>
{
};

TEST_P(SmithPath, NodeByNodeAsNumpyFindsThem)
{
    const PathCase &c = GetParam();
    // std::get throws when the variant holds another alternative, so a design that yields no
    // circuit fails here instead of being compared.
    const calc::BuiltCircuit circuit
        = std::get<calc::BuiltCircuit>(report::buildableCircuit(report::evaluate(c.texts)));
    const std::vector<calc::SmithNode> path = calc::builtCircuitPath(circuit, 50);
    // Ends the test on a length mismatch, because the loop below indexes the expected lists.
    ASSERT_EQ(path.size(), c.reflections.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        EXPECT_EQ(path[i].name, c.names[i]) << i;
        EXPECT_NEAR(path[i].reflection.re, c.reflections[i].re, 1e-12) << i;
        EXPECT_NEAR(path[i].reflection.im, c.reflections[i].im, 1e-12) << i;
    }
}

// A matched path ends close to the conjugate of the source impedance: for 50 + j30 that is 50 −
// j30, or 0.0826 − j0.2752, and for a source of 50 it is the centre. The small remainders, such as
// −5.75e-06 after the load's reactance is cancelled, come from computing with the rounded element
// values.
INSTANTIATE_TEST_SUITE_P(Designs, SmithPath,
    testing::Values(PathCase {"start_example", {"50", "30", "100", "70", "1"},
                        {"ZL", "-Im(ZL)", "C (lato carico)", "L", "C (lato generatore)", "Zi"},
                        {{0.4525547445255474, 0.25547445255474455},
                            {0.3333333333829811, -5.753129865109084e-06},
                            {0.09090383671365136, -0.5142638117505562},
                            {-0.11111432296148724, 0.31427944184679085},
                            {4.091971958425154e-06, 9.365617271882598e-06},
                            {0.08256620571728412, -0.2752185919552823}}},
        // No generator-side canceller: Im(Zs) = 0 gives a wire, and the last C ends the path.
        PathCase {"small_loop", {"50", "0", "0.5", "500", "14.2"},
            {"ZL", "-Im(ZL)", "C (lato carico)", "L", "Zi"},
            {{0.9800039794060785, 0.19798040192001393},
                {-0.9801980059780685, -0.00016545114882240308},
                {-0.980422326773835, -0.0021020806885385834},
                {-0.9616011156933396, 0.19215640869691916},
                {-2.696832511551359e-05, 0.004302880916979029}}}),
    [](const auto &row) { return std::string(row.param.name); });

// Inverts Γ = (Z − z0)/(Z + z0): Γ = 1/3 at 50 Ω gives 50 · (4/3)/(2/3) = 100. An open end, Γ = 1,
// would divide by zero, so it suits finite impedances.
std::complex<double> impedanceOf(calc::Complex gamma, double z0)
{
    const std::complex<double> g(gamma.re, gamma.im);
    return z0 * (1.0 + g) / (1.0 - g);
}

// A series part keeps the resistance, a shunt part the conductance, all along its step.
TEST(SmithTrace, SeriesAlongConstantResistanceShuntAlongConstantConductance)
{
    const calc::Complex before {30, -20};
    const calc::PathStep series {calc::Placement::Series, {0, 45}, "L"};
    const calc::PathStep shunt {calc::Placement::Shunt, {0, -80}, "C"};
    // 17 points make 16 equal intervals, both ends included, so point i has i/16 of the element
    // added.
    const std::vector<calc::Complex> s = calc::stepTrace(before, series, 50, 17);
    const std::vector<calc::Complex> p = calc::stepTrace(before, shunt, 50, 17);
    ASSERT_EQ(s.size(), 17u);
    ASSERT_EQ(p.size(), 17u);
    const double conductance = (1.0 / std::complex<double>(30, -20)).real(); // 30/1300
    for (std::size_t i = 0; i < s.size(); ++i) {
        EXPECT_NEAR(impedanceOf(s[i], 50).real(), 30, 1e-9) << i;
        // The reactance grows in proportion to the index: at i = 8 it is −20 + 22.5 = 2.5.
        EXPECT_NEAR(impedanceOf(s[i], 50).imag(), -20 + 45 * double(i) / 16, 1e-9) << i;
        EXPECT_NEAR((1.0 / impedanceOf(p[i], 50)).real(), conductance, 1e-12) << i;
    }
    // The ends are the nodes: (30 − j20 − 50)/(30 − j20 + 50) and, after j45, (30 + j25 − 50)/(80 +
    // j25), as numpy works them.
    EXPECT_NEAR(s.front().re, -0.17647058823529413, 1e-12);
    EXPECT_NEAR(s.front().im, -0.29411764705882354, 1e-12);
    EXPECT_NEAR(s.back().re, -0.1387900355871886, 1e-12);
    EXPECT_NEAR(s.back().im, 0.35587188612099646, 1e-12);
}

TEST(SmithTrace, ReferenceAndOpen)
{
    const calc::Complex matched = calc::reflectionCoefficient({75, 0}, 75);
    EXPECT_EQ(matched.re, 0);
    EXPECT_EQ(matched.im, 0);
    // Worked literally, the formula gives infinity over infinity, which is NaN; an infinite
    // resistance has to give the open point, 1, instead.
    const calc::Complex open = calc::reflectionCoefficient({HUGE_VAL, 0}, 50);
    EXPECT_EQ(open.re, 1);
    const calc::Complex shortCircuit = calc::reflectionCoefficient({0, 0}, 50);
    EXPECT_EQ(shortCircuit.re, -1);
}

} // namespace
