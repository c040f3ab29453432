#include "input/leading_number.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace velunor::input {
namespace {

struct ReadCase
{
    std::string text;
    double value;
    friend void PrintTo(const ReadCase &c, std::ostream *os)
    {
        *os << '"' << c.text.substr(0, 40) << '"';
    }
};

class ReadLeadingNumberTest : public testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadLeadingNumberTest, ReadsLongestLeadingNumber)
{
    EXPECT_EQ(ReadLeadingNumber(GetParam().text), GetParam().value)
        << '"' << GetParam().text << '"';
}

constexpr double inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Cases, ReadLeadingNumberTest,
    testing::Values(ReadCase {"50", 50}, ReadCase {"1.23", 1.23}, ReadCase {"1E-5", 1e-5},
        ReadCase {"5E3", 5000}, ReadCase {"5.", 5}, ReadCase {".5", 0.5}, ReadCase {"1.2.3", 1.2},
        ReadCase {"5-3", 5}, ReadCase {"1e5e3", 100000}, ReadCase {"1e", 1}, ReadCase {"1e+", 1},
        ReadCase {"1E-", 1}, ReadCase {"+.5", 0.5}, ReadCase {"-.5", -0.5}, ReadCase {"-", 0},
        ReadCase {"+", 0}, ReadCase {".", 0}, ReadCase {"e5", 0}, ReadCase {"E", 0},
        ReadCase {"--5", 0}, ReadCase {"", 0}, ReadCase {"-50", -50}, ReadCase {"0", 0},
        ReadCase {"007", 7}, ReadCase {"50.000001", 50.000001}, ReadCase {"5E1", 50},
        ReadCase {"1e308", 1e308}, ReadCase {"1e309", inf}, ReadCase {"-1e99999", -inf},
        ReadCase {"1e-400", 0}, ReadCase {"0.000e999", 0}, ReadCase {"4.9e-324", 4.9e-324},
        ReadCase {"1e99999999999999999999999", inf}, ReadCase {"0.00001e-99999999999999999999", 0},
        ReadCase {std::string(400, '9'), inf}, ReadCase {"0." + std::string(400, '0') + "1", 0}));

TEST(ReadLeadingNumber, IgnoresTheCLocale)
{
    // Reading must not depend on a locale whose separator is ",".
    const char *previous = std::setlocale(LC_NUMERIC, "it_IT.UTF-8");
    EXPECT_EQ(ReadLeadingNumber("1.5"), 1.5);
    if (previous)
        std::setlocale(LC_NUMERIC, "C");
}

TEST(ReadLeadingNumber, NegativeZeroKeepsItsSign)
{
    EXPECT_TRUE(std::signbit(ReadLeadingNumber("-0")));
}

TEST(ReadLeadingNumber, LongDigitRunsRoundCorrectly)
{
    EXPECT_EQ(ReadLeadingNumber("1" + std::string(1000, '0') + "e-1000"), 1.0);
}

} // namespace
} // namespace velunor::input
