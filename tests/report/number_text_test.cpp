// The shortest round-trip text of a double: the same bytes as std::to_chars without a format.

#include "report/number_text.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace velunor::report {
namespace {

std::string shortest(double value)
{
    std::string out;
    appendShortest(out, value);
    return out;
}

std::string oracle(double value)
{
    std::array<char, 40> text {};
    return {text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr};
}

struct ShortestCase
{
    double value; // cppcheck-suppress unusedStructMember
    const char *text; // cppcheck-suppress unusedStructMember
};

class ShortestTest : public testing::TestWithParam<ShortestCase>
{
};

TEST_P(ShortestTest, WorkedValues)
{
    EXPECT_EQ(shortest(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, ShortestTest,
    testing::Values(ShortestCase {50, "50"}, ShortestCase {0.1, "0.1"},
        ShortestCase {98.36422, "98.36422"},
        ShortestCase {0.9232562496085946, "0.9232562496085946"}, ShortestCase {-0.5, "-0.5"},
        ShortestCase {4.7746e-06, "4.7746e-06"}, ShortestCase {0.001953125, "0.001953125"},
        ShortestCase {1e15, "1e+15"}, ShortestCase {123456789012345.6, "123456789012345.6"},
        ShortestCase {9007199254740991, "9007199254740991"}, ShortestCase {1e22, "1e+22"},
        ShortestCase {0, "0"}, ShortestCase {-0.0, "-0"}, ShortestCase {5e-324, "5e-324"},
        ShortestCase {std::numeric_limits<double>::infinity(), "inf"}, ShortestCase {0.3, "0.3"},
        ShortestCase {2.0 / 3, "0.6666666666666666"}));

// Every binary exponent of the fast range, random mantissas, the doubles next to short
// decimals and next to powers of two, and log-uniform values on both sides of the range.
TEST(ShortestTest, SameBytesAsToChars)
{
    std::mt19937_64 random(20261224);
    std::uniform_real_distribution<double> logMagnitude(-6, 18);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t exponent = 1013 + random() % 70;
        const auto bits
            = std::bit_cast<double>((exponent << 52) | (random() & 0x000FFFFFFFFFFFFFu));
        const auto power = std::bit_cast<double>((exponent << 52) | (random() % 3));
        const double decimal = double(random() % 1000000) / std::pow(10.0, double(random() % 9));
        const double logUniform = std::pow(10.0, logMagnitude(random));
        for (const double value : {bits, power, -power, decimal, std::nextafter(decimal, 0.0),
                 std::nextafter(decimal, 1e300), logUniform, -logUniform}) {
            ASSERT_EQ(shortest(value), oracle(value)) << oracle(value);
        }
    }
}

} // namespace
} // namespace velunor::report
