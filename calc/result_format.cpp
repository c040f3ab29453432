#include "calc/result_format.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace velunor::calc {

std::string FormatResult(double value, std::string_view separator)
{
    // Only finite values are ever shown: an infinity or NaN has no mantissa digits to copy.
    assert(std::isfinite(value));
    if (value == 0)
        return "000" + std::string(separator) + "00E+00";

    // Five significant digits, correctly rounded, as d.dddde±x; a carry such as 999.996 has
    // already moved into the exponent here.
    std::array<char, 32> sci {};
    const char *sciEnd = std::to_chars(
        sci.data(), sci.data() + sci.size(), std::fabs(value), std::chars_format::scientific, 4)
                             .ptr;
    int exponent = 0;
    std::from_chars(sci.data() + (sci[7] == '+' ? 8 : 7), sciEnd, exponent);
    exponent -= 2; // three integer digits
    const int magnitude = std::abs(exponent);

    // "-ddd" separator "ddE±" and the exponent's digits, at least two.
    std::array<char, 16> head {};
    char *out = head.data();
    if (value < 0)
        *out++ = '-';
    *out++ = sci[0];
    *out++ = sci[2];
    *out++ = sci[3];
    std::string text(head.data(), out);
    text += separator;
    out = head.data();
    *out++ = sci[4];
    *out++ = sci[5];
    *out++ = 'E';
    *out++ = exponent < 0 ? '-' : '+';
    if (magnitude < 10)
        *out++ = '0';
    out = std::to_chars(out, head.data() + head.size(), magnitude).ptr;
    text.append(head.data(), out);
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
