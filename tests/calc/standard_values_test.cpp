// The series of IEC 60063 as the standard prints them, and the nearest value of a series on a
// logarithmic scale. The tables below are copied from the standard's lists, not computed.

#include "calc/standard_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace velunor::calc {
namespace {

// The expected facts about one series. The same rows feed two suites: SeriesTable checks the
// listed facts directly, and SearchesAgainstThePlainOnes takes only the series from them.
struct SeriesCase
{
    Series series;
    const char *name;
    // One decade as ascending whole numbers, two digits wide from 10 or three digits wide from
    // 100. The tests take the digit count from the first entry, so it must be the start of the
    // decade.
    std::vector<int> digits;
    double tolerancePercent;
    // GoogleTest finds this friend by argument-dependent lookup and prints the name for a failing
    // row instead of the bytes of the struct.
    friend void PrintTo(const SeriesCase &c, std::ostream *os) { *os << c.name; }
};

// The tolerances are compared with plain equality, which holds because 20, 10, 5, 2, 1 and 0.5 all
// have exact binary forms.
const SeriesCase seriesCases[] = {
    {Series::E6, "E6", {10, 15, 22, 33, 47, 68}, 20},
    {Series::E12, "E12", {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82}, 10},
    {Series::E24, "E24",
        {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30, 33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82,
            91},
        5},
    {Series::E48, "E48",
        {100, 105, 110, 115, 121, 127, 133, 140, 147, 154, 162, 169, 178, 187, 196, 205, 215, 226,
            237, 249, 261, 274, 287, 301, 316, 332, 348, 365, 383, 402, 422, 442, 464, 487, 511,
            536, 562, 590, 619, 649, 681, 715, 750, 787, 825, 866, 909, 953},
        2},
    {Series::E96, "E96",
        {100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143, 147, 150,
            154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210, 215, 221, 226,
            232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309, 316, 324, 332, 340,
            348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453, 464, 475, 487, 499, 511,
            523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665, 681, 698, 715, 732, 750, 768,
            787, 806, 825, 845, 866, 887, 909, 931, 953, 976},
        1},
    {Series::E192, "E192",
        {100, 101, 102, 104, 105, 106, 107, 109, 110, 111, 113, 114, 115, 117, 118, 120, 121, 123,
            124, 126, 127, 129, 130, 132, 133, 135, 137, 138, 140, 142, 143, 145, 147, 149, 150,
            152, 154, 156, 158, 160, 162, 164, 165, 167, 169, 172, 174, 176, 178, 180, 182, 184,
            187, 189, 191, 193, 196, 198, 200, 203, 205, 208, 210, 213, 215, 218, 221, 223, 226,
            229, 232, 234, 237, 240, 243, 246, 249, 252, 255, 258, 261, 264, 267, 271, 274, 277,
            280, 284, 287, 291, 294, 298, 301, 305, 309, 312, 316, 320, 324, 328, 332, 336, 340,
            344, 348, 352, 357, 361, 365, 370, 374, 379, 383, 388, 392, 397, 402, 407, 412, 417,
            422, 427, 432, 437, 442, 448, 453, 459, 464, 470, 475, 481, 487, 493, 499, 505, 511,
            517, 523, 530, 536, 542, 549, 556, 562, 569, 576, 583, 590, 597, 604, 612, 619, 626,
            634, 642, 649, 657, 665, 673, 681, 690, 698, 706, 715, 723, 732, 741, 750, 759, 768,
            777, 787, 796, 806, 816, 825, 835, 845, 856, 866, 876, 887, 898, 909, 920, 931, 942,
            953, 965, 976, 988},
        0.5},
};

class SeriesTable : public ::testing::TestWithParam<SeriesCase>
{
};

TEST_P(SeriesTable, ListsTheDecadeAsTheStandardDoes)
{
    const SeriesCase &c = GetParam();
    const std::span<const int> digits = seriesDigits(c.series);
    // A span has no equality operator, so its elements are copied into a vector. This compares
    // length, order and values at once and prints both lists on failure.
    EXPECT_EQ(std::vector<int>(digits.begin(), digits.end()), c.digits);
    EXPECT_EQ(seriesName(c.series), c.name);
    EXPECT_EQ(seriesNamed(c.name), c.series);
    EXPECT_EQ(seriesDigitCount(c.series), c.digits.front() == 10 ? 2 : 3);
    EXPECT_EQ(seriesTolerancePercent(c.series), c.tolerancePercent);
}

// Every value of every decade from 10⁻¹⁴ to 10⁴ snaps to itself, exactly as its decimal reads.
TEST_P(SeriesTable, EveryValueSnapsToItself)
{
    const SeriesCase &c = GetParam();
    // The power of ten between the whole number and its leading digit: 47 in decade 0 is 47e-1 =
    // 4.7, while 475 in decade 0 is 475e-2 = 4.75.
    const int places = c.digits.front() == 10 ? 1 : 2;
    for (int decade = -14; decade <= 4; ++decade)
        for (const int d : c.digits) {
            // Parsing the decimal text gives the double nearest to the written value. Multiplying
            // by a power of ten could miss it in the last bit, and the exact comparison below
            // would then fail for the wrong reason.
            const double value
                = std::stod(std::to_string(d) + "e" + std::to_string(decade - places));
            const std::optional<StandardValue> s = nearestStandard(value, c.series);
            // ASSERT rather than EXPECT, because the following lines dereference the optional.
            ASSERT_TRUE(s) << value;
            EXPECT_EQ(s->value, value);
            EXPECT_EQ(s->digits, d);
            // The exponent belongs to the whole-number digits, not to the leading digit: 4.7 is
            // digits 47 with exponent -1.
            EXPECT_EQ(s->exponent, decade - places);
        }
}

// The row name becomes part of the test name, so it must be unique within the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Iec60063, SeriesTable, ::testing::ValuesIn(seriesCases),
    [](const auto &row) { return std::string(row.param.name); });

TEST(SeriesNames, OnlyTheSixAreKnown)
{
    // Lower case is accepted too. The names below are near misses: an empty or bare prefix, a
    // stray space, a missing letter, an unlisted number, and a known name with a digit too many.
    EXPECT_EQ(seriesNamed("e24"), Series::E24);
    for (const char *name : {"", "E", "E25", "E3", "E 24", "E24 ", "24", "E1920", "R10"})
        EXPECT_EQ(seriesNamed(name), std::nullopt) << name;
}

// One value to snap and the result expected from a single series.
struct SnapCase
{
    const char *name;
    double value;
    Series series;
    double expected; ///< the standard value, as its decimal reads
    friend void PrintTo(const SnapCase &c, std::ostream *os) { *os << c.name; }
};

// The geometric midpoints between neighbours decide: between 9.1 and 10 of E24 it lies at
// √91 = 9.539…, between 6.8 and 10 of E6 at √68 = 8.246…, between 988 and 1000 of E192 at
// 993.98…; between 9.1 and 9.2 of E192 at 9.1499.
const SnapCase snapCases[] = {
    {"e24_below_the_decade_edge", 9.53, Series::E24, 9.1},
    {"e24_over_the_decade_edge", 9.55, Series::E24, 10},
    {"e24_just_under_ten", 9.999999, Series::E24, 10},
    {"e24_just_over_ten", 10.000001, Series::E24, 10},
    {"e24_just_under_one", 0.99, Series::E24, 1.0},
    {"e6_rounds_up_into_the_next_decade", 8.3, Series::E6, 10},
    {"e6_keeps_6_8", 8.2, Series::E6, 6.8},
    {"e6_up_from_tiny", 1.23e-3, Series::E6, 1.5e-3},
    {"e12_the_eight_point_two", 8.4, Series::E12, 8.2},
    {"e24_three_not_2_9", 2.95, Series::E24, 3.0},
    {"e24_four_point_three", 4.25, Series::E24, 4.3},
    {"e192_nine_twenty", 9.18, Series::E192, 9.2},
    {"e192_not_nine_nineteen", 9.19, Series::E192, 9.2},
    {"e192_below_ten", 993.9, Series::E192, 988},
    {"e192_up_to_a_thousand", 994.0, Series::E192, 1000},
    {"e96_start_example_c", 2250.8, Series::E96, 2260},
    {"e24_start_example_l", 11.254, Series::E24, 11},
    {"e48_tenths_of_a_picofarad", 0.1234, Series::E48, 0.121},
    {"e24_tiny", 3.4e-300, Series::E24, 3.3e-300},
    {"e24_huge", 6.6e300, Series::E24, 6.8e300},
    {"e6_largest_in_range", 1.7e308, Series::E6, 1.5e308},
    {"e12_subnormal_side", 2.3e-305, Series::E12, 2.2e-305},
};

class Snapping : public ::testing::TestWithParam<SnapCase>
{
};

// Nearness is a matter of ratio, not difference. For 8.3 in E6, 8.3/6.8 = 1.221 and 10/8.3 =
// 1.205, so 10 wins, although 6.8 is closer by subtraction (1.5 against 1.7). The comparison is
// exact, so the result must be the same double as the literal.
TEST_P(Snapping, TakesTheNearestOnALogScale)
{
    const SnapCase &c = GetParam();
    const std::optional<StandardValue> s = nearestStandard(c.value, c.series);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->value, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, Snapping, ::testing::ValuesIn(snapCases),
    [](const auto &row) { return std::string(row.param.name); });

TEST(Snapping, NothingForWhatIsNotAPart)
{
    // Negative zero compares equal to zero, and NaN fails every ordered comparison, so a check
    // written as "value <= 0" alone would let NaN through.
    for (const double value : {0.0, -0.0, -4.7, std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(nearestStandard(value, Series::E24), std::nullopt) << value;
}

TEST(Snapping, ErrorIsRelativeToTheIdealValue)
{
    // The ideal value comes first and is the divisor: (2200 - 2250.8) / 2250.8 · 100 is about
    // -2.257 %. A part above the ideal gives a positive error, as 105 for 100 does below.
    EXPECT_NEAR(errorPercent(2250.8, 2200), -50.8 / 22.508, 1e-12);
    EXPECT_DOUBLE_EQ(errorPercent(100, 105), 5);
}

// A target value and the two parts whose sum should come nearest to it, with the larger part
// first.
struct PairCase
{
    const char *name;
    double value;
    Series series;
    double larger;
    double smaller;
    friend void PrintTo(const PairCase &c, std::ostream *os) { *os << c.name; }
};

// Worked by hand over the neighbouring sums: 2.7 of E6 is 2.2 + 0.47 = 2.67 (−1.1 %, against
// +22 % for 3.3 alone); 8.2 of E6 is 6.8 + 1.5 = 8.3 (+1.2 %, against 4.7 + 3.3 = 8.0); 2900 of
// E12 is 2700 + 220 = 2920 (+0.69 %, a little nearer than 2700 + 180 = 2880 or 2200 + 680).
const PairCase pairCases[] = {
    {"e6_two_point_seven", 2.7, Series::E6, 2.2, 0.47},
    {"e6_eight_point_two", 8.2, Series::E6, 6.8, 1.5},
    {"e12_picofarads", 2900, Series::E12, 2700, 220},
};

class Pairs : public ::testing::TestWithParam<PairCase>
{
};

TEST_P(Pairs, TakesTheNearestSum)
{
    const PairCase &c = GetParam();
    const std::optional<StandardPair> pair = bestPair(c.value, c.series);
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->larger.value, c.larger);
    EXPECT_EQ(pair->smaller.value, c.smaller);
    // The expected total is the sum of the two doubles, not a decimal literal: 2.2 + 0.47 may
    // differ from 2.67 in the last bit.
    EXPECT_EQ(pair->value, c.larger + c.smaller);
}

INSTANTIATE_TEST_SUITE_P(Values, Pairs, ::testing::ValuesIn(pairCases),
    [](const auto &row) { return std::string(row.param.name); });

// The plain searches, written out here as the reference: every candidate of three decades for
// the nearest value, and for a pair every larger part from half the value to the value with the
// nearest standard value to what is left; the first of equally near ones is kept.
// digits · 10^exponent read from its decimal text: 0 or infinity beyond the doubles.
double plainDecimal(int digits, int exponent)
{
    const std::string text = std::to_string(digits) + "e" + std::to_string(exponent);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // On a range error from_chars leaves the value untouched, so the sign of the exponent has to
    // tell overflow from underflow. That suffices because numbers of two or three digits leave the
    // range only with exponents far from zero.
    if (error == std::errc::result_out_of_range)
        return exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return value;
}

std::optional<StandardValue> plainNearest(double value, Series series)
{
    // Written as a negation so that NaN is rejected together with zero and negatives, before the
    // logarithm is taken.
    if (!(value > 0) || !std::isfinite(value))
        return std::nullopt;
    const int digitCount = seriesDigitCount(series);
    const int decade = static_cast<int>(std::floor(std::log10(value)));
    std::optional<StandardValue> nearest;
    double best = 0;
    // The neighbouring decades are needed at the edges: 9.55 lies in decade 0, but its nearest E24
    // value, 10, belongs to decade 1. They also absorb a logarithm that rounds across a power of
    // ten.
    for (int d = decade - 1; d <= decade + 1; ++d) {
        const int exponent = d - (digitCount - 1);
        for (const int digits : seriesDigits(series)) {
            // This product may be off in its last bits. It serves only to rank candidates; the
            // winner's value is read from decimal text after the loop.
            const double candidate = digits * std::pow(10.0, exponent);
            // Near the ends of the range a candidate can become zero or infinite. For 1.7e308 in
            // E6, 15e307 is finite but 22e307 is not and is passed over.
            if (!(candidate > 0) || !std::isfinite(candidate))
                continue;
            // The ratio turned so that it is at least 1. It grows with the distance on a log
            // scale, so no logarithm is needed to compare candidates.
            const double far = std::max(candidate / value, value / candidate);
            // Candidates come in ascending order, so the strict comparison leaves the smaller of
            // two equally near values in place.
            if (!nearest || far < best) {
                best = far;
                nearest = StandardValue {digits, exponent, 0};
            }
        }
    }
    if (!nearest)
        return std::nullopt;
    nearest->value = plainDecimal(nearest->digits, nearest->exponent);
    if (!std::isfinite(nearest->value) || !(nearest->value > 0))
        return std::nullopt;
    return nearest;
}

std::optional<StandardPair> plainPair(double value, Series series)
{
    // Also keeps zero, negative and non-finite values away from the logarithm below.
    if (!plainNearest(value, series))
        return std::nullopt;
    const int decade = static_cast<int>(std::floor(std::log10(value)));
    std::optional<StandardPair> best;
    double bestFar = 0;
    // The larger part lies between half the value and the value, so the value's own decade and the
    // one below cover it: for 12 the range starts at 6.
    for (int d = decade - 1; d <= decade; ++d) {
        const int exponent = d - (seriesDigitCount(series) - 1);
        for (const int digits : seriesDigits(series)) {
            const double larger = plainDecimal(digits, exponent);
            if (!std::isfinite(larger) || larger < value / 2 || larger > value)
                continue;
            // When the larger part equals the value, nothing is left and the search returns empty,
            // so a single part never counts as a pair. For 10 in E6 the result is therefore 6.8 +
            // 3.3 = 10.1. Equal parts are allowed, as 1.5 + 1.5 for 3.
            const std::optional<StandardValue> smaller = plainNearest(value - larger, series);
            if (!smaller || smaller->value > larger)
                continue;
            // For 2.7 in E6, 1.5 leaves 1.2 and takes 1.0, giving 2.5; 2.2 leaves 0.5 and takes
            // 0.47, giving 2.67, which is nearer by ratio.
            const double sum = larger + smaller->value;
            const double far = std::max(sum / value, value / sum);
            if (!best || far < bestFar) {
                bestFar = far;
                best = StandardPair {{digits, exponent, larger}, *smaller, sum};
            }
        }
    }
    return best;
}

// Two empty results count as equal. Otherwise digits, exponent and value must all match, with no
// tolerance on the double.
bool sameValue(const std::optional<StandardValue> &a, const std::optional<StandardValue> &b)
{
    if (!a || !b)
        return !a && !b;
    return a->digits == b->digits && a->exponent == b->exponent && a->value == b->value;
}

// Values of every kind: drawn over twenty decades, the standard values themselves, the sums of
// two of them and the midpoints between neighbours (where ties and near-ties fall), and values
// near the ends of the doubles.
std::vector<double> probeValues(Series series)
{
    std::vector<double> values;
    // The fixed start makes each run, and both comparison tests, see the same values, so a failure
    // can be repeated.
    std::uint64_t state = 20260101;
    for (int i = 0; i < 400; ++i) {
        // A linear congruential step; the unsigned product wraps modulo 2^64, which is well
        // defined.
        state = state * 6364136223846793005u + 1442695040888963407u;
        // The low bits of such a generator are the least random, so the top 53 are kept. They fit
        // a double exactly and give a fraction from 0 up to but not including 1: a fraction of 0.5
        // yields 10^-5.
        values.push_back(std::pow(10.0, -15 + 20 * double(state >> 11) / double(1ull << 53)));
    }
    const std::span<const int> digits = seriesDigits(series);
    const int places = seriesDigitCount(series) - 1;
    for (const int exponent : {-7, 2}) {
        for (std::size_t i = 0; i < digits.size(); ++i) {
            const double a = plainDecimal(digits[i], exponent - places);
            // After the last entry the neighbour is the first value of the next decade: in E24
            // with exponent 2, 910 is followed by 10e2 = 1000.
            const double next = i + 1 < digits.size()
                ? plainDecimal(digits[i + 1], exponent - places)
                : plainDecimal(digits[0], exponent + 1 - places);
            values.push_back(a);
            // The geometric midpoint is where the choice flips, so rounding decides here. The
            // arithmetic one on the next line lies slightly above it: 953.9 and 955 between 910
            // and 1000.
            values.push_back(std::sqrt(a * next));
            values.push_back((a + next) / 2);
            values.push_back(std::nextafter(a, 0.0));
            // The table lengths are multiples of three, so this adds three partners from the
            // decade below. For 220 in E6 they are 10, 22 and 47, giving 230, 242 and 267.
            for (std::size_t j = 0; j < digits.size(); j += digits.size() / 3)
                values.push_back(a + plainDecimal(digits[j], exponent - places - 1));
        }
    }
    // Values whose neighbours or scaling powers can leave the range of doubles, down to subnormals
    // such as 5e-310 and the smallest positive double.
    values.insert(values.end(),
        {1e-300, 3.3e-295, 2e-290, 1e-289, 5e289, 1e290, 2e290, 6.6e300, 1.7e308, 2.3e-305, 5e-310,
            4.9e-324});
    return values;
}

class SearchesAgainstThePlainOnes : public ::testing::TestWithParam<SeriesCase>
{
};

TEST_P(SearchesAgainstThePlainOnes, NearestValueIsTheSame)
{
    const Series series = GetParam().series;
    for (const double value : probeValues(series))
        // cppcheck-suppress useStlAlgorithm
        ASSERT_TRUE(sameValue(nearestStandard(value, series), plainNearest(value, series)))
            << value;
}

TEST_P(SearchesAgainstThePlainOnes, PairIsTheSame)
{
    const Series series = GetParam().series;
    for (const double value : probeValues(series)) {
        const std::optional<StandardPair> fast = bestPair(value, series);
        const std::optional<StandardPair> plain = plainPair(value, series);
        // Presence is compared first, so once the plain result is known to exist, both optionals
        // can be dereferenced.
        ASSERT_EQ(fast.has_value(), plain.has_value()) << value;
        if (!plain)
            continue;
        ASSERT_TRUE(sameValue(fast->larger, plain->larger)) << value;
        ASSERT_TRUE(sameValue(fast->smaller, plain->smaller)) << value;
        // Both sums must be bit-for-bit alike in value, so the pair search has to add the
        // correctly read parts just as the plain one does.
        ASSERT_EQ(fast->value, plain->value) << value;
    }
}

INSTANTIATE_TEST_SUITE_P(Iec60063, SearchesAgainstThePlainOnes, ::testing::ValuesIn(seriesCases),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace velunor::calc
