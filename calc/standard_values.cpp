#include "calc/standard_values.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace velunor::calc {

namespace {

// The decades of IEC 60063 as the standard prints them. E6 to E24 are not the rounded values
// of 10^(i/n): E24 has 2.7, 3.0, 3.3, 3.6, 3.9, 4.3, 4.7 and 8.2, and E192 has 9.20.
constexpr std::array<int, 6> e6 {10, 15, 22, 33, 47, 68};

constexpr std::array<int, 12> e12 {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};

constexpr std::array<int, 24> e24 {
    10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30, 33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};

constexpr std::array<int, 48> e48 {100, 105, 110, 115, 121, 127, 133, 140, 147, 154, 162, 169, 178,
    187, 196, 205, 215, 226, 237, 249, 261, 274, 287, 301, 316, 332, 348, 365, 383, 402, 422, 442,
    464, 487, 511, 536, 562, 590, 619, 649, 681, 715, 750, 787, 825, 866, 909, 953};

constexpr std::array<int, 96> e96 {100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133,
    137, 140, 143, 147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,
    215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309, 316, 324, 332,
    340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453, 464, 475, 487, 499, 511, 523,
    536, 549, 562, 576, 590, 604, 619, 634, 649, 665, 681, 698, 715, 732, 750, 768, 787, 806, 825,
    845, 866, 887, 909, 931, 953, 976};

constexpr std::array<int, 192> e192 {100, 101, 102, 104, 105, 106, 107, 109, 110, 111, 113, 114,
    115, 117, 118, 120, 121, 123, 124, 126, 127, 129, 130, 132, 133, 135, 137, 138, 140, 142, 143,
    145, 147, 149, 150, 152, 154, 156, 158, 160, 162, 164, 165, 167, 169, 172, 174, 176, 178, 180,
    182, 184, 187, 189, 191, 193, 196, 198, 200, 203, 205, 208, 210, 213, 215, 218, 221, 223, 226,
    229, 232, 234, 237, 240, 243, 246, 249, 252, 255, 258, 261, 264, 267, 271, 274, 277, 280, 284,
    287, 291, 294, 298, 301, 305, 309, 312, 316, 320, 324, 328, 332, 336, 340, 344, 348, 352, 357,
    361, 365, 370, 374, 379, 383, 388, 392, 397, 402, 407, 412, 417, 422, 427, 432, 437, 442, 448,
    453, 459, 464, 470, 475, 481, 487, 493, 499, 505, 511, 517, 523, 530, 536, 542, 549, 556, 562,
    569, 576, 583, 590, 597, 604, 612, 619, 626, 634, 642, 649, 657, 665, 673, 681, 690, 698, 706,
    715, 723, 732, 741, 750, 759, 768, 777, 787, 796, 806, 816, 825, 835, 845, 856, 866, 876, 887,
    898, 909, 920, 931, 942, 953, 965, 976, 988};

struct SeriesRow
{
    Series series;
    std::string_view name;
    std::span<const int> digits;
    int digitCount;
    double tolerancePercent;
};

constexpr std::array<SeriesRow, 6> seriesRows {{
    {Series::E6, "E6", e6, 2, 20},
    {Series::E12, "E12", e12, 2, 10},
    {Series::E24, "E24", e24, 2, 5},
    {Series::E48, "E48", e48, 3, 2},
    {Series::E96, "E96", e96, 3, 1},
    {Series::E192, "E192", e192, 3, 0.5},
}};

const SeriesRow &rowOf(Series series)
{
    return seriesRows.at(static_cast<std::size_t>(series));
}

// digits · 10^exponent as the double nearest to the decimal, read back from its text so that
// 4.7e-9 is the same double however it is reached; nothing beyond the range of a double.
std::optional<double> decimalValue(int digits, int exponent)
{
    // Two ints and the "e": at most 11 + 1 + 11 characters.
    std::array<char, 32> text {};
    char *const last = text.data() + text.size();
    const auto [digitsEnd, digitsError] = std::to_chars(text.data(), last - 12, digits);
    if (digitsError != std::errc())
        return std::nullopt;
    *digitsEnd = 'e';
    char *const end = std::to_chars(digitsEnd + 1, last, exponent).ptr;
    double value = 0;
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || !(value > 0) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// How far apart two positive values are on a log scale, as a ratio of at least 1.
double farness(double a, double b)
{
    return std::max(a / b, b / a);
}

} // namespace

std::string_view seriesName(Series series)
{
    return rowOf(series).name;
}

std::optional<Series> seriesNamed(std::string_view name)
{
    for (const SeriesRow &row : seriesRows) {
        const bool same = name.size() == row.name.size()
            && std::equal(name.begin(), name.end(), row.name.begin(),
                [](char a, char b) { return (a == 'e' ? 'E' : a) == b; });
        if (same)
            return row.series;
    }
    return std::nullopt;
}

std::span<const int> seriesDigits(Series series)
{
    return rowOf(series).digits;
}

int seriesDigitCount(Series series)
{
    return rowOf(series).digitCount;
}

double seriesTolerancePercent(Series series)
{
    return rowOf(series).tolerancePercent;
}

std::vector<StandardValue> nearestStandards(double value, Series series, std::size_t count)
{
    std::vector<StandardValue> values;
    const std::optional<StandardValue> nearest = nearestStandard(value, series);
    if (!nearest)
        return values;
    const SeriesRow &row = rowOf(series);
    // Two decades on either side hold the nearest few of any series.
    const int decade = static_cast<int>(std::floor(std::log10(value)));
    for (int d = decade - 2; d <= decade + 2; ++d) {
        const int exponent = d - (row.digitCount - 1);
        for (const int digits : row.digits)
            if (const std::optional<double> exact = decimalValue(digits, exponent))
                values.push_back({digits, exponent, *exact});
    }
    std::stable_sort(
        values.begin(), values.end(), [value](const StandardValue &a, const StandardValue &b) {
            const double fa = farness(a.value, value);
            const double fb = farness(b.value, value);
            return fa < fb || (fa == fb && a.value < b.value);
        });
    // The nearest exactly as nearestStandard chooses it, whatever rounding says of ties.
    const auto same = [&](const StandardValue &v) {
        return v.digits == nearest->digits && v.exponent == nearest->exponent;
    };
    std::stable_partition(values.begin(), values.end(), same);
    values.resize(std::min(count, values.size()));
    return values;
}

double errorPercent(double ideal, double standard)
{
    return (standard - ideal) / ideal * 100;
}

namespace {

// Values whose three decades of candidates are all normal doubles: there the candidates
// digits · 10^exponent rise strictly from one to the next, so the nearest lies beside the value.
bool withinOrderlyRange(double value)
{
    return value >= 1e-290 && value <= 1e290;
}

// The three decades of candidates around a value, from the lowest up, as the search reads them:
// the candidate i is digits[i % n] · scale[i / n].
struct Candidates
{
    std::span<const int> digits;
    int firstExponent = 0;
    std::array<double, 3> scale {};

    Candidates(const SeriesRow &row, int decade)
        : digits(row.digits)
        , firstExponent(decade - 1 - (row.digitCount - 1))
    {
        for (int k = 0; k < 3; ++k)
            scale.at(std::size_t(k)) = std::pow(10.0, firstExponent + k);
    }

    std::size_t size() const { return 3 * digits.size(); }
    double at(std::size_t i) const
    {
        return digits[i % digits.size()] * scale.at(i / digits.size());
    }
    int exponentAt(std::size_t i) const
    {
        return firstExponent + static_cast<int>(i / digits.size());
    }
};

// The candidate nearest to value on a log scale, the lower of two equally near: as the plain
// search over all three decades finds it, in a logarithmic number of steps. Along the rising
// candidates the farness falls strictly up to the value and rises strictly after it, so the
// nearest is the last one not above the value or the first one above it.
StandardValue nearestCandidate(const Candidates &candidates, double value)
{
    std::size_t low = 0;
    std::size_t high = candidates.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (candidates.at(middle) > value)
            high = middle;
        else
            low = middle + 1;
    }
    std::size_t nearest = low;
    if (low == candidates.size()
        || (low > 0
            && !(farness(candidates.at(low), value) < farness(candidates.at(low - 1), value))))
        nearest = low - 1;
    return {
        candidates.digits[nearest % candidates.digits.size()], candidates.exponentAt(nearest), 0};
}

int decadeOf(double value)
{
    return static_cast<int>(std::floor(std::log10(value)));
}

} // namespace

std::optional<StandardValue> nearestStandard(double value, Series series)
{
    if (!(value > 0) || !std::isfinite(value))
        return std::nullopt;
    const SeriesRow &row = rowOf(series);
    // The decade of the value, and one on either side, so that rounding in log10 and the values
    // next to a decade's edge (9.1 and 10 of E24 around 9.5) are always among the candidates.
    const int decade = decadeOf(value);
    StandardValue nearest;
    if (withinOrderlyRange(value)) {
        nearest = nearestCandidate(Candidates(row, decade), value);
    } else {
        // Near the ends of the doubles a candidate may be zero, subnormal or infinite: each is
        // looked at in turn.
        bool found = false;
        double best = 0;
        for (int d = decade - 1; d <= decade + 1; ++d) {
            const int exponent = d - (row.digitCount - 1);
            const double scale = std::pow(10.0, exponent);
            for (const int digits : row.digits) {
                const double candidate = digits * scale;
                if (!(candidate > 0) || !std::isfinite(candidate))
                    continue;
                const double far = farness(candidate, value);
                if (!found || far < best) {
                    found = true;
                    best = far;
                    nearest = {digits, exponent, 0};
                }
            }
        }
        if (!found)
            return std::nullopt;
    }
    const std::optional<double> exact = decimalValue(nearest.digits, nearest.exponent);
    if (!exact)
        return std::nullopt;
    nearest.value = *exact;
    return nearest;
}

std::optional<StandardPair> bestPair(double value, Series series)
{
    const std::optional<StandardValue> single = nearestStandard(value, series);
    if (!single)
        return std::nullopt;
    const SeriesRow &row = rowOf(series);
    // The larger part lies between half the value and the value: every standard value there,
    // each with the standard value nearest to what is left, the first of equally near sums kept.
    const int decade = decadeOf(value);
    std::optional<StandardPair> best;
    double bestFar = 0;
    // Away from the ends of the doubles, a candidate's sum is first judged from the product
    // digits · 10^exponent, a few units in the last place from the decimal's own double: only a
    // sum that may come as near as the best so far is made exactly.
    const bool orderly = withinOrderlyRange(value);
    constexpr double slack = 1e-9;
    for (int d = decade - 1; d <= decade; ++d) {
        const int exponent = d - (row.digitCount - 1);
        const double scale = std::pow(10.0, exponent);
        for (const int digits : row.digits) {
            if (orderly) {
                const double roughly = digits * scale;
                if (roughly < value / 2 * (1 - slack))
                    continue;
                if (roughly > value * (1 + slack))
                    break;
            }
            const std::optional<double> larger = decimalValue(digits, exponent);
            if (!larger || *larger < value / 2 || *larger > value)
                continue;
            const double rest = value - *larger;
            if (orderly && best && withinOrderlyRange(rest)) {
                const Candidates candidates(row, decadeOf(rest));
                const StandardValue guess = nearestCandidate(candidates, rest);
                const double roughSum = *larger
                    + guess.digits
                        * candidates.scale.at(
                            std::size_t(guess.exponent - candidates.firstExponent));
                if (farness(roughSum, value) > bestFar * (1 + slack))
                    continue;
            }
            const std::optional<StandardValue> smaller = nearestStandard(rest, series);
            if (!smaller || smaller->value > *larger)
                continue;
            const double sum = *larger + smaller->value;
            const double far = farness(sum, value);
            if (!best || far < bestFar) {
                bestFar = far;
                best = StandardPair {{digits, exponent, *larger}, *smaller, sum};
            }
        }
    }
    return best;
}

} // namespace velunor::calc
