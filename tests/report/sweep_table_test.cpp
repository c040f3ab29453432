// The table of velunor-calc --sweep: how many rows, and over what range.

#include "report/design_report.h"
#include "tests/support/text_or_reason.h"

#include <gtest/gtest.h>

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
    double lowMHz; // the range the response is shown over, from the design's 10 dB band
    double highMHz;
};

void PrintTo(const RangeCase &c, std::ostream *os)
{
    *os << c.name;
}

// The 10 dB bands, computed apart from this code in 50-digit arithmetic (see the analysis'
// tests): 50 − j1 to 51 at 1 MHz reaches from 0.03123 to 1.241 MHz, so the table runs from
// f/64 to 2f; the start example's band lies within f/2 to 2f; a poor match has no band and
// shows one octave each way.
const RangeCase rangeCases[] = {
    {"band_reaching_below_f_over_32", {"50", "-1", "51", "0", "1"}, 1.0 / 64, 2},
    {"start_example", {"50", "30", "100", "70", "1"}, 0.5, 2},
    {"band_reaching_past_both_ends", {"50", "0", "50", "0", "3"}, 3.0 / 1024, 3.0 * 1024},
};

class SweepTableTest : public testing::TestWithParam<RangeCase>
{
};

TEST_P(SweepTableTest, TwoHundredAndOneRowsOverTheRangeOfTheBand)
{
    const RangeCase &c = GetParam();
    const report::TextOrReason table = report::sweep(c.texts);
    ASSERT_TRUE(test::hasText(table)) << test::reasonOf(table);
    const std::vector<double> f = frequencies(test::textOf(table));
    ASSERT_EQ(f.size(), 201u);
    EXPECT_EQ(f.front(), c.lowMHz);
    EXPECT_EQ(f.back(), c.highMHz);
    // Evenly spaced on a log scale.
    const double step = std::log(c.highMHz / c.lowMHz) / 200;
    for (std::size_t i = 1; i < f.size(); ++i)
        EXPECT_NEAR(std::log(f[i] / f[i - 1]), step, 1e-9 * std::fabs(step) + 1e-12) << i;
}

INSTANTIATE_TEST_SUITE_P(Designs, SweepTableTest, testing::ValuesIn(rangeCases),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace velunor
