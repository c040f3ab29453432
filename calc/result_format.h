#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velunor::calc {

/// Writes a finite value in the notation "000.00E+00": three integer digits (the first never 0
/// unless the value is zero), the given decimal separator, two decimals, "E" and a signed
/// exponent of at least two digits. A zero of either sign gives "000" sep "00E+00".
/// The separator is one character, UTF-8 encoded. The value must be finite.
std::string FormatResult(double value, std::string_view separator);

/// The longest text writeResult gives: "-999.99E-100".
inline constexpr std::size_t maxResultLength = 12;

/// Writes FormatResult(value, ".") at out, which has room for maxResultLength characters, and
/// gives the end of the text: the same characters without forming a string.
char *writeResult(char *out, double value);

/// writeResult, and the number its text spells, exactly as readResult reads it, formed from the
/// digits without reading the text.
char *writeResult(char *out, double value, double &readBack);

/// The double a shown text spells ("225.08E+01" gives 2250.8), exactly as std::from_chars
/// reads it: the nearest to the decimal value, ties to even. 0 for a text that spells no number.
double readResult(std::string_view text);

/// The last step of showing a result: puts "." over the character where FormatResult wrote its
/// separator, the 4th, or the 5th after the "-" of a value below zero. The text is UTF-8.
std::string withDecimalPoint(std::string_view formatted, double value);

} // namespace velunor::calc
