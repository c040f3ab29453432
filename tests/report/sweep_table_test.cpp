// The table of velunor-calc --sweep: over what range, and how closely its rows follow it.

#include "report/design_report.h"
#include "tests/support/text_or_reason.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace velunor {
namespace {

std::vector<double> frequencies(const std::string &table)
{
    std::vector<double> out;
    std::istringstream in(table);
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with('#'))
            continue;
        double f = 0;
        std::from_chars(line.data(), line.data() + line.find('\t'), f);
        out.push_back(f);
    }
    return out;
}

struct RangeCase
{
    const char *name;
    input::FieldTexts texts;
    double designMHz;
    double lowMHz; // the range the response is shown over, from the design's 10 dB band
    double highMHz;
    std::vector<double> edges; // the band edges known within the range, MHz
};

void PrintTo(const RangeCase &c, std::ostream *os)
{
    *os << c.name;
}

// The 10 dB and 20 dB bands, computed apart from this code in 50-digit arithmetic (see the
// analysis' tests): 50 − j1 to 51 at 1 MHz reaches from 0.03123 to 1.241 MHz, so the table
// runs from f/64 to 2f; a perfect match reaches past both ends, f/1024 to 1024·f.
const RangeCase rangeCases[] = {
    {"band_reaching_below_f_over_32", {"50", "-1", "51", "0", "1"}, 1, 1.0 / 64, 2,
        {0.031233975707289985, 1.241257885828371, 0.87919377731333225, 1.0886345099056134}},
    {"band_reaching_past_both_ends", {"50", "0", "50", "0", "3"}, 3, 3.0 / 1024, 3.0 * 1024, {}},
    // 50 − j0.05 to 51 at 1 MHz: the 10 dB band's lower edge, 0.001489 MHz (bisection in 50-digit
    // arithmetic on the shown values), lies between f/1024 and f/512, in the last octave the
    // walk searches: the table starts at f/1024.
    {"band_edge_in_the_last_octave", {"50", "-0.05", "51", "0", "1"}, 1, 1.0 / 1024, 2,
        {0.0014893385363718206, 1.2400587773589545, 0.87820867039910975, 1.0884320659191905}},
};

class SweepTableTest : public testing::TestWithParam<RangeCase>
{
};

// The rows span the range, f and each edge among them, and no two neighbours lie further
// apart than the 129 evenly spaced points (log scale) the sampling starts from.
TEST_P(SweepTableTest, RowsSpanTheRangeWithFAndTheEdgesAndNoWideGap)
{
    const RangeCase &c = GetParam();
    const report::TextOrReason table = report::sweep(c.texts);
    ASSERT_TRUE(test::hasText(table)) << test::reasonOf(table);
    const std::vector<double> f = frequencies(test::textOf(table));
    ASSERT_GE(f.size(), 129u);
    EXPECT_EQ(f.front(), c.lowMHz);
    EXPECT_EQ(f.back(), c.highMHz);
    EXPECT_NE(std::find(f.begin(), f.end(), c.designMHz), f.end());
    for (const double edge : c.edges) {
        const auto nearest = std::min_element(f.begin(), f.end(),
            [edge](double a, double b) { return std::fabs(a - edge) < std::fabs(b - edge); });
        EXPECT_LE(std::fabs(*nearest - edge), 2e-6 * edge) << edge;
    }
    const double widest = std::log(c.highMHz / c.lowMHz) / 128 * (1 + 1e-9);
    for (std::size_t i = 1; i < f.size(); ++i)
        EXPECT_LE(std::log(f[i] / f[i - 1]), widest) << f[i];
}

INSTANTIATE_TEST_SUITE_P(Designs, SweepTableTest, testing::ValuesIn(rangeCases),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace velunor
