#include "input/leading_number.h"

#include <charconv>
#include <cstdint>
#include <limits>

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
    while (pos < text.size()) {
        if (isDigit(text[pos])) {
            seenDigit = true;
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
