#include "calc/result_format.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>
#include <string_view>

namespace velunor::calc {
namespace {

struct FormatCase
{
    double value;
    const char *withComma;
    const char *shown;
    // Cases are named by their value, shortest round trip: 0 and -0 show the same text.
    friend void PrintTo(const FormatCase &c, std::ostream *os)
    {
        std::array<char, 32> name {};
        *os << std::string_view(
            name.data(), std::to_chars(name.data(), name.data() + name.size(), c.value).ptr);
    }
};

class FormatResultTest : public testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatResultTest, WritesPatternWithEitherSeparator)
{
    const FormatCase &c = GetParam();
    EXPECT_EQ(FormatResult(c.value, ","), c.withComma);
    EXPECT_EQ(FormatResult(c.value, "."), c.shown);
}

TEST_P(FormatResultTest, DecimalPointStepShowsPoint)
{
    const FormatCase &c = GetParam();
    EXPECT_EQ(withDecimalPoint(FormatResult(c.value, ","), c.value), c.shown);
    EXPECT_EQ(withDecimalPoint(FormatResult(c.value, "."), c.value), c.shown);
}

INSTANTIATE_TEST_SUITE_P(WorkedValues, FormatResultTest,
    testing::Values(FormatCase {50, "500,00E-01", "500.00E-01"},
        FormatCase {0, "000,00E+00", "000.00E+00"}, FormatCase {-0.0, "000,00E+00", "000.00E+00"},
        FormatCase {-30, "-300,00E-01", "-300.00E-01"},
        FormatCase {1234.5, "123,45E+01", "123.45E+01"}, FormatCase {1, "100,00E-02", "100.00E-02"},
        FormatCase {999.996, "100,00E+01", "100.00E+01"},
        FormatCase {-0.000123456, "-123,46E-06", "-123.46E-06"},
        FormatCase {1.5e120, "150,00E+118", "150.00E+118"},
        FormatCase {-1.5e-120, "-150,00E-122", "-150.00E-122"},
        FormatCase {999.994, "999,99E+00", "999.99E+00"},
        // Exactly halfway: to the even mantissa.
        FormatCase {12342.5, "123,42E+02", "123.42E+02"},
        FormatCase {12343.5, "123,44E+02", "123.44E+02"},
        FormatCase {100, "100,00E+00", "100.00E+00"}, FormatCase {0.1, "100,00E-03", "100.00E-03"},
        FormatCase {std::numeric_limits<double>::max(), "179,77E+306", "179.77E+306"},
        FormatCase {std::numeric_limits<double>::denorm_min(), "494,07E-326", "494.07E-326"}));

TEST(FormatResult, MultiByteSeparatorIsReplacedWhole)
{
    // U+066B ARABIC DECIMAL SEPARATOR, two bytes in UTF-8.
    const std::string arabic = FormatResult(-30, "\u066b");
    EXPECT_EQ(arabic, "-300\u066b00E-01");
    EXPECT_EQ(withDecimalPoint(arabic, -30), "-300.00E-01");
}

} // namespace
} // namespace velunor::calc
