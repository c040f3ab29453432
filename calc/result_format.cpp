#include "calc/result_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace velunor::calc {

namespace {

// The first five significant digits of a positive finite value, correctly rounded, and the
// decimal exponent of the first digit: 999.996 gives "10000" and 3.
struct FiveDigits
{
    int digits = 0; ///< 10000 to 99999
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
    for (const std::size_t i : std::array<std::size_t, 5> {0, 2, 3, 4, 5})
        result.digits = 10 * result.digits + (sci.at(i) - '0');
    std::from_chars(sci.data() + (sci[7] == '+' ? 8 : 7), end, result.exponent);
    return result;
}

// 10^-308 … 10^308, each the double nearest to it, read from their decimal texts; 10^k at
// [k + 308].
constexpr int largestPower = 308;

std::array<double, 2 * largestPower + 1> readPowersOfTen()
{
    std::array<double, 2 * largestPower + 1> p {};
    for (std::size_t i = 0; i < p.size(); ++i) {
        const std::string text = "1e" + std::to_string(static_cast<int>(i) - largestPower);
        std::from_chars(text.data(), text.data() + text.size(), p.at(i));
    }
    return p;
}

// Read on first use, not at start-up: the window starts without needing them.
const std::array<double, 2 * largestPower + 1> &powersOfTen()
{
    static const std::array<double, 2 *largestPower + 1> powers = readPowersOfTen();
    return powers;
}

// magnitude × 10^(4 − exponent): for the right exponent, the value with five digits before the
// point, within a few units in the last place: one product by the nearest double to the power,
// two where the power lies past the table.
double scaledToFiveDigits(double magnitude, int exponent)
{
    int power = 4 - exponent; // from −304 to 312 for a normal value
    double scaled = magnitude;
    if (power > 300) {
        scaled *= 1e20;
        power -= 20;
    }
    const int index = power + largestPower;
    return scaled * powersOfTen()[static_cast<std::size_t>(index)];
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
    // The binary exponent straight from the bits: the value is normal here.
    const int binaryExponent
        = static_cast<int>((std::bit_cast<std::uint64_t>(magnitude) >> 52) & 0x7FF) - 1023;
    // floor(binaryExponent · log10 2) in integers, exact over the exponents of a double: 78913
    // is log10 2 in 18 bits, and the shift rounds towards −infinity.
    int exponent = (binaryExponent * 78913) >> 18;
    // Both candidates are scaled at once, and the right one taken without a branch to guess.
    const double scaledAtEstimate = scaledToFiveDigits(magnitude, exponent);
    const double scaledAbove = scaledToFiveDigits(magnitude, exponent + 1);
    const bool above = scaledAtEstimate >= 100000;
    const double scaled = above ? scaledAbove : scaledAtEstimate;
    exponent += above ? 1 : 0;
    // The whole number nearest to scaled, and how far scaled lies from it, without a
    // conversion to an integer and back: adding 2^52 and taking it away again rounds a positive
    // double below 2^52 to a whole number, exactly. Both steps and the distance below are exact,
    // so a point within 1e-6 of halfway is found as from the floor and the fraction.
    const double nearest = (scaled + 0x1p52) - 0x1p52;
    const double offset = scaled - nearest;
    if (0.5 - std::fabs(offset) < 1e-6)
        return exactFiveDigits(magnitude);
    int digits = static_cast<int>(nearest);
    if (digits == 100000) { // 9.99996 rounds to 10.000: the carry moves into the exponent
        digits = 10000;
        ++exponent;
    }

    return {digits, exponent};
}

// "00" to "99", two characters each.
constexpr std::array<char, 200> twoDigitTable = [] {
    std::array<char, 200> table {};
    for (std::size_t i = 0; i < 100; ++i) {
        table.at(2 * i) = static_cast<char>('0' + i / 10);
        table.at(2 * i + 1) = static_cast<char>('0' + i % 10);
    }
    return table;
}();

char *writeTwoDigits(char *out, int value)
{
    const auto at = 2 * static_cast<std::size_t>(value);
    out[0] = twoDigitTable[at];
    out[1] = twoDigitTable[at + 1];
    return out + 2;
}

// The text of a nonzero finite value, as FormatResult writes it, into out; its end. Room for
// 11 characters and the separator.
char *writeNotation(char *out, double value, std::string_view separator, FiveDigits five)
{
    const int exponent = five.exponent - 2; // three integer digits
    const int magnitude = std::abs(exponent);
    if (value < 0)
        *out++ = '-';
    // ddd, the separator, dd: the first digit, then pairs.
    *out++ = static_cast<char>('0' + five.digits / 10000);
    out = writeTwoDigits(out, five.digits / 100 % 100);
    for (const char c : separator)
        *out++ = c;
    out = writeTwoDigits(out, five.digits % 100);
    *out++ = 'E';
    *out++ = exponent < 0 ? '-' : '+';
    if (magnitude >= 100)
        *out++ = static_cast<char>('0' + magnitude / 100);
    return writeTwoDigits(out, magnitude % 100);
}

char *writeNotation(char *out, double value, std::string_view separator)
{
    return writeNotation(out, value, separator, fiveDigits(std::fabs(value)));
}

// N × 10^e for five shown digits N: one multiplication or division by an exact power of ten
// rounds it correctly while |e| <= 22, as from_chars would. Absent beyond.
std::optional<double> exactShownNumber(unsigned mantissa, int exponent, bool negative)
{
    static constexpr std::array<double, 23> exactPowers {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (exponent < -22 || exponent > 22)
        return std::nullopt;
    const double n = mantissa;
    const double value = exponent >= 0 ? n * exactPowers[static_cast<std::size_t>(exponent)]
                                       : n / exactPowers[static_cast<std::size_t>(-exponent)];
    return negative ? -value : value;
}

} // namespace

std::string FormatResult(double value, std::string_view separator)
{
    // Only finite values are ever shown: an infinity or NaN has no mantissa digits to copy.
    assert(std::isfinite(value));
    if (value == 0)
        return "000" + std::string(separator) + "00E+00";
    // Short separators, the only ones a locale has, are written in place; the text is then short
    // enough to need no allocation.
    if (separator.size() <= 4) {
        std::array<char, 16> text {};
        const char *end = writeNotation(text.data(), value, separator);
        return {text.data(), static_cast<std::size_t>(end - text.data())};
    }
    std::string text(12 + separator.size(), '\0');
    text.resize(
        static_cast<std::size_t>(writeNotation(text.data(), value, separator) - text.data()));
    return text;
}

char *writeResult(char *out, double value)
{
    assert(std::isfinite(value));
    if (value == 0) {
        constexpr std::string_view zero = "000.00E+00";
        return std::copy(zero.begin(), zero.end(), out);
    }
    return writeNotation(out, value, ".");
}

char *writeResult(char *out, double value, double &readBack)
{
    assert(std::isfinite(value));
    if (value == 0) {
        readBack = 0;
        return writeResult(out, value);
    }
    const FiveDigits five = fiveDigits(std::fabs(value));
    char *end = writeNotation(out, value, ".", five);
    // The text spells five.digits × 10^(exponent − 2), its exponent being five.exponent − 2.
    const std::optional<double> exact
        = exactShownNumber(static_cast<unsigned>(five.digits), five.exponent - 4, value < 0);
    readBack = exact ? *exact : readResult({out, static_cast<std::size_t>(end - out)});
    return end;
}

double readResult(std::string_view text)
{
    // "-ddd.ddE±dd" or with three exponent digits: five digits N and an exponent e make N × 10^e,
    // which exactShownNumber forms while |e| <= 22. Any other text goes to from_chars.
    const bool negative = !text.empty() && text.front() == '-';
    const char *t = text.data() + (negative ? 1 : 0);
    const std::size_t size = text.size() - (negative ? 1 : 0);
    const auto digit = [t](std::size_t i) { return static_cast<unsigned>(t[i]) - '0'; };
    if ((size == 10 || size == 11) && t[3] == '.' && t[6] == 'E' && (t[7] == '+' || t[7] == '-')) {
        const unsigned d0 = digit(0);
        const unsigned d1 = digit(1);
        const unsigned d2 = digit(2);
        const unsigned d4 = digit(4);
        const unsigned d5 = digit(5);
        const unsigned e0 = digit(8);
        const unsigned e1 = digit(9);
        const unsigned e2 = size == 11 ? digit(10) : 0;
        // A character below '0' wraps around to a large unsigned value.
        if (std::max({d0, d1, d2, d4, d5, e0, e1, e2}) < 10) {
            const unsigned mantissa = d0 * 10000 + d1 * 1000 + d2 * 100 + d4 * 10 + d5;
            const unsigned shown = size == 11 ? e0 * 100 + e1 * 10 + e2 : e0 * 10 + e1;
            const int exponent
                = (t[7] == '-' ? -static_cast<int>(shown) : static_cast<int>(shown)) - 2;
            if (const std::optional<double> exact = exactShownNumber(mantissa, exponent, negative))
                return *exact;
        }
    }
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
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
