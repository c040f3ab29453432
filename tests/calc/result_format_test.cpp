#include "calc/result_format.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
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
        // The shortest round trip form of a double takes at most 24 characters, so 32 suffice.
        // to_chars adds no terminator, hence the view ends at the returned pointer. The sign of -0
        // is kept, which tells its case from 0.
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

// The text with a comma must change and the text that already has a point must come through
// unaltered, so applying the step twice does no harm.
TEST_P(FormatResultTest, DecimalPointStepShowsPoint)
{
    const FormatCase &c = GetParam();
    EXPECT_EQ(withDecimalPoint(FormatResult(c.value, ","), c.value), c.shown);
    EXPECT_EQ(withDecimalPoint(FormatResult(c.value, "."), c.value), c.shown);
}

// The exponent is the decimal exponent less two: 1234.5 is 1.2345e3, hence 123.45E+01. Rounding
// can carry into it: 999.996 would need 1000.00 and becomes 100.00E+01, while 999.994 stays at
// 999.99E+00. Zero has exponent +00 rather than -02 and loses its sign. The last two rows are the
// ends of the range, where the exponent has three digits.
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
    // Both bytes of the separator have to go when the point comes in; replacing a single byte
    // would leave half a character in the text.
    EXPECT_EQ(arabic, "-300\u066b00E-01");
    EXPECT_EQ(withDecimalPoint(arabic, -30), "-300.00E-01");
}

// The notation from std::to_chars, which rounds the exact binary value correctly: the five
// digits of "d.dddde±x" and the exponent less two, written out with "." as the separator.
std::string notationFromToChars(double value)
{
    // With fabs no minus sign shifts the text, so the positions are fixed: digits at 0 and 2 to 5,
    // the point at 1, the e at 6, the exponent's sign at 7 and its digits from 8.
    std::array<char, 40> sci {};
    const char *end = std::to_chars(
        sci.data(), sci.data() + sci.size(), std::fabs(value), std::chars_format::scientific, 4)
                          .ptr;
    int exponent = 0;
    // from_chars accepts a leading minus but no plus, so a plus is stepped over and a minus is
    // read as part of the number: e-06 gives -6.
    std::from_chars(sci.data() + (sci[7] == '+' ? 8 : 7), end, exponent);
    if (sci[6] == '-')
        exponent = -exponent;
    // Moving the point two places right costs two powers of ten: 5.0000e+01 becomes 500.00E-01.
    exponent -= 2;
    std::string text = value < 0 ? "-" : "";
    // The sign comes from the reduced exponent, not from the one to_chars wrote: 1 is 1.0000e+00
    // there and 100.00E-02 here.
    text += {sci[0], sci[2], sci[3], '.', sci[4], sci[5], 'E', exponent < 0 ? '-' : '+'};
    const std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    return text + (digits.size() < 2 ? "0" : "") + digits;
}

TEST(FormatResult, AgreesWithToCharsOnRandomValues)
{
    // The fixed seed repeats the same engine sequence, so a failing value comes back on the next
    // run.
    std::mt19937_64 random(20261224);
    std::uniform_real_distribution<double> logMagnitude(-320, 308);
    for (int i = 0; i < 300000; ++i) {
        // Log-uniform over the doubles, and raw bit patterns that hit every binary exponent.
        const double a = std::pow(10.0, logMagnitude(random)) * (i % 2 == 0 ? 1 : -1);
        // The mask clears bit 52, the lowest bit of the exponent field. The field can then never
        // be all ones, so b is neither infinite nor NaN.
        const auto b = std::bit_cast<double>(random() & 0xFFEFFFFFFFFFFFFFu);
        for (const double value : {a, b}) {
            // Zero would fail the comparison: notationFromToChars would give it the exponent -02,
            // where FormatResult writes +00.
            if (value == 0 || !std::isfinite(value))
                continue;
            ASSERT_EQ(FormatResult(value, "."), notationFromToChars(value)) << value;
        }
    }
}

// Halfway between two shown values and at the edges of a decade, over the whole exponent range,
// with the doubles on either side: where the scaling to five digits is closest to going wrong.
TEST(FormatResult, AgreesWithToCharsAtHalfwaysAndDecadeEdges)
{
    for (int exponent = -320; exponent <= 308; ++exponent) {
        for (const char *mantissa : {"1", "1.00005", "1.00015", "9.99995", "9.9999", "9.99994999",
                 "1.23455", "5.00005", "3.14159", "9.99999999"}) {
            const std::string text = std::string(mantissa) + "e" + std::to_string(exponent);
            double value = 0;
            std::from_chars(text.data(), text.data() + text.size(), value);
            for (const double v : {value, std::nextafter(value, 0.0),
                     std::nextafter(value, std::numeric_limits<double>::infinity())}) {
                if (v == 0 || !std::isfinite(v))
                    continue;
                ASSERT_EQ(FormatResult(v, "."), notationFromToChars(v)) << text;
                ASSERT_EQ(FormatResult(-v, "."), notationFromToChars(-v)) << text;
            }
        }
    }
}

struct ReadCase
{
    const char *text; // cppcheck-suppress unusedStructMember
    // cppcheck-suppress unusedStructMember
    double value; ///< the literal, as the compiler reads it
};

class ReadResultTest : public testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadResultTest, SpellsTheNearestDouble)
{
    // Comparing bits asks for the exact double and also tells 0.0 from -0.0, which == takes as
    // equal.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(readResult(GetParam().text)),
        std::bit_cast<std::uint64_t>(GetParam().value))
        << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(ShownTexts, ReadResultTest,
    testing::Values(ReadCase {"225.08E+01", 2250.8}, ReadCase {"-300.00E-01", -30.0},
        ReadCase {"000.00E+00", 0.0}, ReadCase {"112.54E-01", 11.254},
        ReadCase {"530.52E+01", 5305.2}, ReadCase {"999.99E+20", 9.9999e22},
        ReadCase {"100.00E-24", 1e-22}, ReadCase {"123.45E+21", 1.2345e23},
        ReadCase {"-123.46E-06", -0.00012346}, ReadCase {"179.76E+306", 1.7976e308},
        ReadCase {"494.07E-326", 4.9407e-324}, ReadCase {"150.00E+118", 1.5e120},
        ReadCase {"0", 0.0}));

TEST(ReadResult, AgreesWithFromCharsOnEveryShape)
{
    std::mt19937_64 random(7);
    for (int i = 0; i < 300000; ++i) {
        // Five digits from 10000 to 99999, so the first is never zero; 12345 is spelled 123.45.
        // The exponents run from -330 to 309, past both ends of a double's range.
        const auto mantissa = static_cast<int>(10000 + random() % 90000);
        const auto exponent = static_cast<int>(random() % 640) - 330;
        const std::string digits = std::to_string(mantissa);
        const std::string power = std::to_string(exponent < 0 ? -exponent : exponent);
        const std::string text = std::string(random() % 2 == 0 ? "" : "-") + digits.substr(0, 3)
            + "." + digits.substr(3) + "E" + (exponent < 0 ? "-" : "+")
            + (power.size() < 2 ? "0" : "") + power;
        // from_chars leaves its target alone when the number is out of range, so for a text such
        // as 500.00E+309 the expected result is this positive 0, whatever the text's sign.
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        ASSERT_EQ(
            std::bit_cast<std::uint64_t>(readResult(text)), std::bit_cast<std::uint64_t>(expected))
            << text;
    }
}

// writeResult with the number its text spells, formed from the digits: the text of the value
// and the number read from it, both written out; the exponents beyond ±22 take the reading of
// the text.
struct WriteCase
{
    double value;
    const char *text;
    double readBack; ///< the literal of the text, as the compiler reads it
};

class WriteResultTest : public testing::TestWithParam<WriteCase>
{
};

TEST_P(WriteResultTest, GivesTheTextAndTheNumberItSpells)
{
    const WriteCase &c = GetParam();
    std::array<char, maxResultLength> text {};
    // No row reads back as -1, so a writeResult that left this untouched would fail.
    double readBack = -1;
    const char *end = writeResult(text.data(), c.value, readBack);
    EXPECT_EQ(std::string_view(text.data(), static_cast<std::size_t>(end - text.data())), c.text);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(readBack), std::bit_cast<std::uint64_t>(c.readBack))
        << c.text;
}

// Powers of ten up to 10^22 are exact doubles, so five digits times or over one of them round just
// once. The rows lie on both sides of that edge: 999.99E+20 is 99999e18, within it, and 999.99E-25
// is 99999e-27, beyond it.
INSTANTIATE_TEST_SUITE_P(ShownValues, WriteResultTest,
    testing::Values(WriteCase {2250.84, "225.08E+01", 2250.8},
        WriteCase {-30.0, "-300.00E-01", -30.0}, WriteCase {0.0, "000.00E+00", 0.0},
        WriteCase {-0.0, "000.00E+00", 0.0}, WriteCase {11.25449, "112.54E-01", 11.254},
        WriteCase {9.999951, "100.00E-01", 10.0}, WriteCase {9.9999e22, "999.99E+20", 9.9999e22},
        WriteCase {1.23456e23, "123.46E+21", 1.2346e23},
        WriteCase {1.0000001e-22, "100.00E-24", 1e-22},
        WriteCase {9.99994e-23, "999.99E-25", 9.9999e-23},
        WriteCase {-0.000123456, "-123.46E-06", -0.00012346},
        WriteCase {1.79764e308, "179.76E+306", 1.7976e308},
        WriteCase {5e-324, "494.07E-326", 4.9407e-324},
        WriteCase {1.5e120, "150.00E+118", 1.5e120}));

} // namespace
} // namespace velunor::calc
