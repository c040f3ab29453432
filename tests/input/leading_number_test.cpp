/*
 * Pins down how ReadLeadingNumber turns the start of a text into a double: it takes the longest
 * prefix that forms a number, ignores the rest and gives 0 when there is none. A table covers the
 * grammar and the ends of the range, and separate tests cover the sign of zero, very long digit
 * runs and a locale with a decimal comma. A last test compares random short decimals bit for bit
 * with std::from_chars.
 */
#include "input/leading_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>

namespace velunor::input {
namespace {

struct ReadCase
{
    const char *name;
    std::string text;
    double value;
    friend void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.name; }
};

class ReadLeadingNumberTest : public testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadLeadingNumberTest, ReadsLongestLeadingNumber)
{
    // Exact equality, which also holds between infinities of the same sign. The text is printed in
    // quotes so that an empty one can be seen.
    EXPECT_EQ(ReadLeadingNumber(GetParam().text), GetParam().value)
        << '"' << GetParam().text << '"';
}

constexpr double inf = std::numeric_limits<double>::infinity();

// An exponent counts only with digits after it: "1e+" reads as 1, while "1e5e3" stops at the
// second letter and gives 100000. Too large a value becomes an infinity and too small a one 0,
// even when the exponent itself does not fit an int. A zero mantissa stays 0 whatever its
// exponent, as in "0.000e999".
INSTANTIATE_TEST_SUITE_P(Cases, ReadLeadingNumberTest,
    testing::Values(ReadCase {"DesignTime", "50", 50}, ReadCase {"Decimal", "1.23", 1.23},
        // 2^64 + 1: twenty digits, past what a 64-bit integer holds.
        ReadCase {"TwentyDigits", "18446744073709551617", 18446744073709551617.0},
        ReadCase {"NegativeExponent", "1E-5", 1e-5}, ReadCase {"PositiveExponent", "5E3", 5000},
        ReadCase {"TrailingPoint", "5.", 5}, ReadCase {"LeadingPoint", ".5", 0.5},
        ReadCase {"SecondPointEnds", "1.2.3", 1.2}, ReadCase {"SignInsideEnds", "5-3", 5},
        ReadCase {"SecondExponentEnds", "1e5e3", 100000},
        ReadCase {"ExponentWithoutDigits", "1e", 1},
        ReadCase {"ExponentSignWithoutDigits", "1e+", 1},
        ReadCase {"CapitalExponentSignWithoutDigits", "1E-", 1},
        ReadCase {"PlusPointFive", "+.5", 0.5}, ReadCase {"MinusPointFive", "-.5", -0.5},
        ReadCase {"LoneMinus", "-", 0}, ReadCase {"LonePlus", "+", 0},
        ReadCase {"LonePoint", ".", 0}, ReadCase {"ExponentWithoutMantissa", "e5", 0},
        ReadCase {"LoneExponentLetter", "E", 0}, ReadCase {"DoubleSign", "--5", 0},
        ReadCase {"Empty", "", 0}, ReadCase {"Negative", "-50", -50}, ReadCase {"Zero", "0", 0},
        ReadCase {"LeadingZeros", "007", 7}, ReadCase {"ManyDecimals", "50.000001", 50.000001},
        ReadCase {"FiftyWithExponent", "5E1", 50}, ReadCase {"LargestDecade", "1e308", 1e308},
        ReadCase {"OverflowIsInfinite", "1e309", inf},
        ReadCase {"NegativeOverflow", "-1e99999", -inf}, ReadCase {"UnderflowIsZero", "1e-400", 0},
        ReadCase {"ZeroWithHugeExponent", "0.000e999", 0},
        ReadCase {"SmallestSubnormal", "4.9e-324", 4.9e-324},
        ReadCase {"ExponentBeyondInt", "1e99999999999999999999999", inf},
        ReadCase {"NegativeExponentBeyondInt", "0.00001e-99999999999999999999", 0},
        ReadCase {"FourHundredNines", std::string(400, '9'), inf},
        ReadCase {"FourHundredZerosThenOne", "0." + std::string(400, '0') + "1", 0}),
    [](const testing::TestParamInfo<ReadCase> &row) { return std::string(row.param.name); });

// Puts the program, its C and C++ parts alike, under a named locale for the length of a scope,
// then gives back the locale it found.
class ScopedLocale
{
public:
    // Both old locales are saved before the body runs. The C name is copied into a string because
    // a later setlocale call may overwrite the text it returned.
    explicit ScopedLocale(const char *name)
        : m_previousC(std::setlocale(LC_ALL, nullptr))
    {
        try {
            // std::locale(name) throws before global() is reached, so an unknown name leaves both
            // parts untouched. For a named locale, global() also sets the C locale.
            std::locale::global(std::locale(name));
            m_active = true;
        } catch (const std::runtime_error &) {
            // Not installed: nothing has changed.
        }
    }
    ~ScopedLocale()
    {
        // The C++ part goes first: global() may change the C locale too, and the setlocale call
        // after it then has the last word.
        std::locale::global(m_previousCpp);
        std::setlocale(LC_ALL, m_previousC.c_str());
    }
    // A copy would restore the locale a second time, at the end of its own scope.
    ScopedLocale(const ScopedLocale &) = delete;
    ScopedLocale &operator=(const ScopedLocale &) = delete;

    bool active() const { return m_active; }

private:
    std::string m_previousC;
    // Default construction copies the global locale in force at that moment.
    std::locale m_previousCpp;
    bool m_active = false;
};

TEST(ReadLeadingNumber, IgnoresTheItalianLocale)
{
    const std::string before = std::setlocale(LC_ALL, nullptr);
    {
        const ScopedLocale italian("it_IT.UTF-8");
        // The skip returns from the test, and the destructor still restores the locale on the way
        // out.
        if (!italian.active())
            GTEST_SKIP() << "the locale it_IT.UTF-8 is not installed, so the reading cannot be "
                            "tried under a \",\" separator (scripts/test generates it)";
        // Proves that the comma is really in force; without it the readings below would pass and
        // show nothing.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
        EXPECT_EQ(ReadLeadingNumber("1.5"), 1.5);
        EXPECT_EQ(ReadLeadingNumber("-2.5e3"), -2500);
        EXPECT_EQ(ReadLeadingNumber("1,5"), 1); // the comma ends the number
    }
    // Outside the inner scope, so the destructor has run: a locale left behind would affect later
    // tests in the same process.
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
    EXPECT_EQ(std::locale().name(), std::locale::classic().name());
}

TEST(ReadLeadingNumber, NegativeZeroKeepsItsSign)
{
    // -0.0 == 0.0 is true, so only the sign bit can tell them apart.
    EXPECT_TRUE(std::signbit(ReadLeadingNumber("-0")));
}

TEST(ReadLeadingNumber, LongDigitRunsRoundCorrectly)
{
    // The digits alone are 10^1000, far beyond a double, though the whole is exactly 1: the
    // exponent must be taken into account before the digits can overflow.
    EXPECT_EQ(ReadLeadingNumber("1" + std::string(1000, '0') + "e-1000"), 1.0);
}

// Short decimals, the usual input, take a path of their own: the same double as the standard
// library's correctly rounded reading, for every count of digits and every power of ten around
// where that path ends (17 digits, 2^53, 10^±22).
TEST(ReadLeadingNumber, SameDoubleAsFromCharsOnShortDecimals)
{
    // A fixed seed, and an engine whose sequence the standard defines: a failing text comes back
    // on the next run.
    std::mt19937_64 random(20261224);
    for (int i = 0; i < 300000; ++i) {
        // From 1 to 19 digits, on both sides of the 17 where the short path ends.
        const int digits = 1 + static_cast<int>(random() % 19);
        std::string text;
        for (int k = 0; k < digits; ++k)
            text += static_cast<char>('0' + random() % 10);
        // In half the texts the point goes anywhere from before the first digit to after the last,
        // so ".5" and "5." occur too.
        if (random() % 2 == 0)
            text.insert(random() % (text.size() + 1), ".");
        // Exponents from -30 to 30, past ±22 on either side.
        if (random() % 2 == 0)
            text += "E" + std::to_string(static_cast<int>(random() % 61) - 30);
        if (text == "." || text.front() == 'E' || text.starts_with(".E"))
            continue;
        double expected = 0;
        // Independent of the locale. The texts have no leading sign and stay far inside the range
        // of a double, so from_chars can read them whole.
        std::from_chars(text.data(), text.data() + text.size(), expected);
        // Comparing bits demands the identical double, and the assertion stops at the first
        // difference instead of reporting thousands.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(ReadLeadingNumber(text)),
            std::bit_cast<std::uint64_t>(expected))
            << text;
    }
}

} // namespace
} // namespace velunor::input
