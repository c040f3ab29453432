#include "calc/edge_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

namespace velunor::calc {
namespace {

// Known functions |Γ|²(x) that cross the 10 dB level (|Γ|² = 0.1) at a known x, bracketed as
// the walk brackets an edge: `before` and `in` inside, `out` outside.
struct KnownEdge
{
    const char *name;
    std::function<double(double)> gammaSquared;
    double before;
    double in;
    double out;
    double edge; // where |Γ|² crosses 0.1, worked out by hand
};

void PrintTo(const KnownEdge &c, std::ostream *os)
{
    *os << c.name;
}

const KnownEdge knownEdges[] = {
    // |Γ| = 5·|x − 1|: the crossing at 1 + √0.1/5.
    {"linear_detuning",
        [](double x) {
            const double g = 5 * (x - 1);
            return g * g;
        },
        1.0, 1.0625, 1.125, 1.0632455532033676},
    // The same edge seen from above: the walk down from f.
    {"linear_detuning_downwards",
        [](double x) {
            const double g = 5 * (x - 1);
            return g * g;
        },
        1.0, 0.9375, 0.875, 0.9367544467966324},
    // An inflection on the level: interpolation crawls, the bracket must be halved.
    {"inflection_on_the_level",
        [](double x) {
            const double d = x - 1.1;
            return 0.1 + 1000 * d * d * d;
        },
        1.0, 1.0625, 1.125, 1.1},
    // A jump across the level: nothing to interpolate, halving alone finds it.
    {"jump_across_the_level", [](double x) { return x < 1.1 ? 0.05 : 0.5; }, 1.0, 1.0625, 1.125,
        1.1},
    // A root-like rise: steep at the edge.
    {"steep_rise",
        [](double x) {
            const double d = x - 1.1;
            return 0.1 + (d > 0 ? 1 : -1) * 0.05 * std::pow(std::fabs(d), 0.2);
        },
        1.0, 1.0625, 1.125, 1.1},
    // Past the edge Γ is not finite (an impedance beyond the range of a double).
    {"not_finite_outside",
        [](double x) { return x < 1.1 ? 0.01 : std::numeric_limits<double>::infinity(); }, 1.0,
        1.0625, 1.125, 1.1},
};

class EdgeSearchTest : public testing::TestWithParam<KnownEdge>
{
};

TEST_P(EdgeSearchTest, EndsInsideWithinTheWidthOfTheCrossing)
{
    const KnownEdge &c = GetParam();
    const auto reflection = [&c](double x) { return Squares {c.gammaSquared(x), 1}; };
    EdgeSearch search(bandLevels[0], c.before, reflection(c.before), c.in, reflection(c.in), c.out,
        reflection(c.out));
    while (!search.done())
        search.take(reflection(search.next()));
    const double edge = search.edge();
    // Inside the band, and no further from the crossing than the width sought.
    EXPECT_TRUE(inside(reflection(edge), 0.1)) << edge;
    EXPECT_LE(std::fabs(edge - c.edge), edgeRelativeWidth * c.edge) << edge;
    // Ended by the width, not by the step limit.
    EXPECT_LT(search.steps(), edgeSearchStepLimit);
    EXPECT_EQ(searchEdge(EdgeSearch(bandLevels[0], c.before, reflection(c.before), c.in,
                             reflection(c.in), c.out, reflection(c.out)),
                  reflection),
        edge);
}

INSTANTIATE_TEST_SUITE_P(Functions, EdgeSearchTest, testing::ValuesIn(knownEdges),
    [](const auto &row) { return std::string(row.param.name); });

TEST(EdgeSearchTest, SearchesSideBySideEndAsAlone)
{
    const auto linear = [](double x) {
        const double g = 5 * (x - 1);
        return Squares {g * g, 1};
    };
    const auto cubic = [](double x) {
        const double d = x - 1.1;
        return Squares {0.1 + 1000 * d * d * d, 1};
    };
    // Both in one reflection, told apart by the side of 1 they lie on.
    const auto both = [&](double x) { return x < 1 ? linear(x) : cubic(x); };
    EdgeSearch low(bandLevels[0], 1.0, both(1.0), 0.9375, both(0.9375), 0.875, both(0.875));
    EdgeSearch high(bandLevels[0], 1.0, both(1.0), 1.0625, both(1.0625), 1.125, both(1.125));
    const double lowAlone = searchEdge(low, both);
    const double highAlone = searchEdge(high, both);
    searchEdgesTogether(std::array<EdgeSearch *, 2> {&low, &high}, 2, both);
    EXPECT_EQ(low.edge(), lowAlone);
    EXPECT_EQ(high.edge(), highAlone);
}

} // namespace
} // namespace velunor::calc
