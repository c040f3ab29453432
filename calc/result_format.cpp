#include "calc/result_format.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace velunor::calc {

namespace {

// The first five significant digits of a positive finite value, correctly rounded, and the
// decimal exponent of the first digit: 999.996 gives "10000" and 3.
struct FiveDigits
{
    std::array<char, 5> digits {};
    int exponent = 0;
};

// The five digits and the exponent from std::to_chars, which rounds the exact binary value
// correctly: "d.dddde±x" with an exponent of two or three digits.
FiveDigits exactFiveDigits(double magnitude)
{
    std::array<char, 32> sci {};
    const char *end = std::to_chars(
        sci.data(), sci.data() + sci.size(), magnitude, std::chars_format::scientific, 4)
                          .ptr;
    FiveDigits result;
    result.digits = {sci[0], sci[2], sci[3], sci[4], sci[5]};
    std::from_chars(sci.data() + (sci[7] == '+' ? 8 : 7), end, result.exponent);
    return result;
}

// 10^0 … 10^308, each the double nearest to it.
const std::array<double, 309> &powersOfTen()
{
    static const std::array<double, 309> powers = [] {
        std::array<double, 309> p {};
        for (std::size_t k = 0; k < p.size(); ++k) {
            const std::string text = "1e" + std::to_string(k);
            std::from_chars(text.data(), text.data() + text.size(), p.at(k));
        }
        return p;
    }();
    return powers;
}

// magnitude × 10^(4 − exponent): for the right exponent, the value with five digits before the
// point, within a few units in the last place.
double scaledToFiveDigits(double magnitude, int exponent)
{
    const std::array<double, 309> &powers = powersOfTen();
    int power = 4 - exponent; // from −304 to 312 for a normal value
    double scaled = magnitude;
    if (power > 300) {
        scaled *= 1e20;
        power -= 20;
    }
    return power >= 0 ? scaled * powers.at(static_cast<std::size_t>(power))
                      : scaled / powers.at(static_cast<std::size_t>(-power));
}

FiveDigits fiveDigits(double magnitude)
{
    // Subnormal values are rare, and their scaling would reach past the table: to_chars.
    if (magnitude < std::numeric_limits<double>::min())
        return exactFiveDigits(magnitude);

    // Scale to five digits before the point and round there. The scaling errs by a few units in
    // the last place, about 1e-11 at this size, so the rounding is the exact one unless the
    // scaled value lies within 1e-6 of a halfway point; those rare values go to to_chars.
    // The estimate of the exponent from the binary one is exact or one too small.
    const double estimate = std::ilogb(magnitude) * 0.30102999566398120;
    auto exponent = static_cast<int>(estimate);
    if (estimate < exponent)
        --exponent; // rounded towards zero, wanted towards −infinity
    double scaled = scaledToFiveDigits(magnitude, exponent);
    if (scaled >= 100000) {
        ++exponent;
        scaled = scaledToFiveDigits(magnitude, exponent);
    }
    const int whole = static_cast<int>(scaled); // scaled is positive: this is its floor
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) < 1e-6)
        return exactFiveDigits(magnitude);
    int digits = whole + (fraction > 0.5 ? 1 : 0);
    if (digits == 100000) { // 9.99996 rounds to 10.000: the carry moves into the exponent
        digits = 10000;
        ++exponent;
    }

    FiveDigits result;
    result.exponent = exponent;
    for (std::size_t i = result.digits.size(); i > 0; --i) {
        result.digits.at(i - 1) = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    return result;
}

} // namespace

std::string FormatResult(double value, std::string_view separator)
{
    // Only finite values are ever shown: an infinity or NaN has no mantissa digits to copy.
    assert(std::isfinite(value));
    if (value == 0)
        return "000" + std::string(separator) + "00E+00";

    const FiveDigits five = fiveDigits(std::fabs(value));
    const int exponent = five.exponent - 2; // three integer digits
    const int magnitude = std::abs(exponent);

    // "-ddd", the separator, then "ddE±" and the exponent's digits, at least two, written
    // straight into the text.
    const std::size_t exponentDigits = magnitude < 100 ? 2 : 3;
    std::string text((value < 0 ? 1 : 0) + 3 + separator.size() + 4 + exponentDigits, '0');
    char *out = text.data();
    if (value < 0)
        *out++ = '-';
    *out++ = five.digits[0];
    *out++ = five.digits[1];
    *out++ = five.digits[2];
    for (const char c : separator)
        *out++ = c;
    *out++ = five.digits[3];
    *out++ = five.digits[4];
    *out++ = 'E';
    *out++ = exponent < 0 ? '-' : '+';
    if (magnitude < 10)
        ++out; // the leading '0' is already there
    std::to_chars(out, text.data() + text.size(), magnitude);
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
