#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace velunor::calc {

/// The preferred-number series of IEC 60063 for resistors, capacitors and inductors.
enum class Series { E6, E12, E24, E48, E96, E192 };

/// Every series, from the coarsest to the finest.
inline constexpr Series allSeries[]
    = {Series::E6, Series::E12, Series::E24, Series::E48, Series::E96, Series::E192};

/// The series' name as the standard writes it: "E6" … "E192".
std::string_view seriesName(Series series);

/// The series of a name ("E24", "e24"); nothing for any other text.
std::optional<Series> seriesNamed(std::string_view name);

/// The values of one decade as the standard lists them, as integers of the series' digits:
/// 10 … 82 for E6 to E24 (two digits), 100 … 988 for E48 to E192 (three digits).
std::span<const int> seriesDigits(Series series);

/// How many digits the series' values have: 2 for E6 to E24, 3 for E48 to E192.
int seriesDigitCount(Series series);

/// The tolerance the series is made for, in percent: 20, 10, 5, 2, 1 and 0.5. A value further
/// from its nearest standard value than this is what a pair of parts is for.
double seriesTolerancePercent(Series series);

/// A value of a series in any decade: digits · 10^exponent, exactly as a decimal.
struct StandardValue
{
    int digits = 0;
    int exponent = 0;
    double value = 0; ///< the double nearest to digits · 10^exponent
};

/// The value of the series nearest to `value` (> 0, finite) on a logarithmic scale, in any
/// decade: the one with the smallest ratio max(s/value, value/s). Of two equally near the lower
/// is taken. Nothing for a value that is not above zero and finite, or whose nearest value lies
/// beyond the range of a double.
std::optional<StandardValue> nearestStandard(double value, Series series);

/// The `count` values of the series nearest to `value` (> 0, finite) on a logarithmic scale,
/// nearest first, of two equally near the lower first; empty for a value without a nearest
/// standard value. The first is nearestStandard's.
std::vector<StandardValue> nearestStandards(double value, Series series, std::size_t count);

/// (standard − ideal) / ideal in percent.
double errorPercent(double ideal, double standard);

/// Two standard values of one series whose sum comes nearest to a value: two capacitors in
/// parallel, or two inductors in series without coupling. `larger` is at least `smaller`.
struct StandardPair
{
    StandardValue larger;
    StandardValue smaller;
    double value = 0; ///< larger + smaller
};

/// The pair of the series whose sum is nearest to `value` on a logarithmic scale; nothing where
/// `value` has no nearest standard value.
std::optional<StandardPair> bestPair(double value, Series series);

} // namespace velunor::calc
