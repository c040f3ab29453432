#include "input/leading_number.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

namespace velunor::input {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal order of a non-zero number: it lies in [10^(order-1), 10^order). Used only to
// tell an overflow from an underflow, so the exponent is read with saturation.
std::int64_t decimalOrder(std::string_view mantissa, std::string_view exponent)
{
    std::int64_t order = 0;
    bool seenPoint = false;
    bool seenSignificant = false;
    for (char c : mantissa) {
        if (c == '.') {
            seenPoint = true;
        } else if (!seenSignificant && c == '0') {
            if (seenPoint)
                --order;
        } else {
            seenSignificant = true;
            if (seenPoint)
                break;
            ++order;
        }
    }
    std::int64_t exp = 0;
    bool negative = false;
    for (char c : exponent) {
        if (c == '-')
            negative = true;
        else if (isDigit(c) && exp < 1'000'000'000)
            exp = exp * 10 + (c - '0');
    }
    return order + (negative ? -exp : exp);
}

// The mantissa's digits as an integer, gathered while it is scanned: exact while there are at
// most 19 of them.
struct MantissaDigits
{
    std::uint64_t n = 0;
    int digits = 0;
    int fractionDigits = 0;
};

// The value of a mantissa and exponent whose digits make an integer N up to 2^53 and whose power
// of ten e lies within ±22: N × 10^e in one multiplication or division by an exact power of
// ten, rounded once, as from_chars rounds. Absent for any other number, which from_chars reads.
std::optional<double> exactShortNumber(const MantissaDigits &mantissa, std::string_view exponent)
{
    static constexpr std::array<double, 23> powers {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
        1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (mantissa.digits > 19 || exponent.size() > 4 || mantissa.n > (std::uint64_t(1) << 53))
        return std::nullopt;
    int e = 0;
    bool negativeExponent = false;
    for (const char c : exponent) {
        if (c == '-')
            negativeExponent = true;
        else if (isDigit(c))
            e = e * 10 + (c - '0');
    }
    e = (negativeExponent ? -e : e) - mantissa.fractionDigits;
    if (e < -22 || e > 22)
        return std::nullopt;
    const auto value = static_cast<double>(mantissa.n);
    return e >= 0 ? value * powers[static_cast<std::size_t>(e)]
                  : value / powers[static_cast<std::size_t>(-e)];
}

} // namespace

double ReadLeadingNumber(std::string_view text)
{
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }

    const std::size_t mantissaStart = pos;
    bool seenPoint = false;
    bool seenDigit = false;
    MantissaDigits digits;
    while (pos < text.size()) {
        if (isDigit(text[pos])) {
            seenDigit = true;
            digits.n = digits.n * 10 + static_cast<std::uint64_t>(text[pos] - '0');
            ++digits.digits;
            digits.fractionDigits += seenPoint ? 1 : 0;
        } else if (text[pos] == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
        ++pos;
    }
    if (!seenDigit)
        return 0.0;
    const std::string_view mantissa = text.substr(mantissaStart, pos - mantissaStart);

    // An exponent counts only with at least one digit after its optional sign.
    std::string_view exponent;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t end = pos + 1;
        if (end < text.size() && (text[end] == '+' || text[end] == '-'))
            ++end;
        const std::size_t digitsStart = end;
        while (end < text.size() && isDigit(text[end]))
            ++end;
        if (end > digitsStart) {
            exponent = text.substr(pos + 1, end - pos - 1);
            pos = end;
        }
    }

    if (const std::optional<double> exact = exactShortNumber(digits, exponent))
        return negative ? -*exact : *exact;
    const std::string_view number = text.substr(mantissaStart, pos - mantissaStart);
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(
        number.data(), number.data() + number.size(), value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        value
            = decimalOrder(mantissa, exponent) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

} // namespace velunor::input
