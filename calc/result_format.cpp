#include "calc/result_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace velunor::calc {

std::string FormatResult(double value, std::string_view separator)
{
    if (value == 0)
        return "000" + std::string(separator) + "00E+00";

    // Five significant digits, correctly rounded, as d.dddde±x; a carry such as 999.996 has
    // already moved into the exponent here.
    std::array<char, 32> buf {};
    const auto [end, ec] = std::to_chars(
        buf.data(), buf.data() + buf.size(), std::fabs(value), std::chars_format::scientific, 4);
    if (ec != std::errc {})
        return {};
    const std::string_view sci(buf.data(), static_cast<std::size_t>(end - buf.data()));
    // sci is "d.dddde±x..." : digits at 0 and 2..5, exponent after the 'e'.
    const int exponent = std::atoi(sci.data() + 7) - 2;

    std::string text;
    if (value < 0)
        text += '-';
    text += sci[0];
    text += sci[2];
    text += sci[3];
    text += separator;
    text += sci[4];
    text += sci[5];
    text += 'E';
    text += exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(exponent);
    if (magnitude < 10)
        text += '0';
    text += std::to_string(magnitude);
    return text;
}

std::string withDecimalPoint(std::string_view formatted, double value)
{
    const std::size_t index = value < 0 ? 4 : 3;
    std::string text(formatted);
    if (index >= text.size())
        return text;
    // The separator may be a multi-byte UTF-8 character: replace all of its bytes.
    std::size_t length = 1;
    while (index + length < text.size()
        && (static_cast<unsigned char>(text[index + length]) & 0xC0) == 0x80)
        ++length;
    text.replace(index, length, ".");
    return text;
}

} // namespace velunor::calc
