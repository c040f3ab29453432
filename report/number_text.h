#pragma once

#include <cstddef>
#include <string>

namespace velunor::report {

/// The longest text writeShortest writes ("-2.2250738585072014e-308" has 24 characters).
inline constexpr std::size_t maxShortestLength = 32;

/// Writes at out, which has room for maxShortestLength characters, the shortest text that reads
/// back as the same double, exactly as std::to_chars without a format writes it ("50",
/// "4.7746e-06", "inf"); returns its end.
char *writeShortest(char *out, double value);

/// Appends the text writeShortest writes.
void appendShortest(std::string &out, double value);

/// The value rounded to `digits` significant digits: its text to that many digits, read back.
/// A figure written from it carries no digits that mean nothing (3 × 1.85 is 5.55, not
/// 5.550000000000001).
double roundedToDigits(double value, int digits);

} // namespace velunor::report
