#pragma once

// Checks a shown result the way an engineer reads it: the notation "000.00E+00" with "." as the
// separator, and a value within half a unit of its fifth significant digit.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>

namespace velunor::testing {

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// "-"? ddd "." dd "E" ("+"|"-") dd+ ; the first digit is 0 only in "000.00E+00".
inline bool isResultNotation(std::string_view text)
{
    if (text == "000.00E+00")
        return true;
    std::size_t i = text.starts_with('-') ? 1 : 0;
    const std::string_view t = text.substr(i);
    if (t.size() < 10 || t[0] < '1' || t[0] > '9' || !isDigit(t[1]) || !isDigit(t[2]) || t[3] != '.'
        || !isDigit(t[4]) || !isDigit(t[5]) || t[6] != 'E' || (t[7] != '+' && t[7] != '-'))
        return false;
    const std::string_view exponent = t.substr(8);
    if (!std::ranges::all_of(exponent, isDigit))
        return false;
    // Two digits at least; a third only when needed.
    return exponent.size() == 2 || exponent[0] != '0';
}

/// True when the shown text stands for value to within half a unit of its last digit.
inline bool readsBackAs(std::string_view text, double value)
{
    if (!isResultNotation(text))
        return false;
    if (value == 0)
        return text == "000.00E+00";
    const bool negative = text.starts_with('-');
    if (negative != (value < 0))
        return false;
    const std::string_view t = text.substr(negative ? 1 : 0);
    const long mantissa = (t[0] - '0') * 10000L + (t[1] - '0') * 1000L + (t[2] - '0') * 100L
        + (t[4] - '0') * 10L + (t[5] - '0');
    long exponent = 0;
    std::from_chars(t.data() + 8, t.data() + t.size(), exponent);
    if (t[7] == '-')
        exponent = -exponent;
    // The text is mantissa × 10^(exponent - 2); its last digit is worth 10^(exponent - 2).
    const long double unit = std::pow(10.0L, static_cast<long double>(exponent - 2));
    const long double error = std::fabs(
        std::fabs(static_cast<long double>(value)) - static_cast<long double>(mantissa) * unit);
    return error <= 0.5L * unit * (1 + 1e-12L);
}

} // namespace velunor::testing
