#include "report/number_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace velunor::report {

namespace {

// GCC and Clang have 128-bit integers; __extension__ says so to -Wpedantic.
// NOLINTNEXTLINE(modernize-use-using): __extension__ tells -Wpedantic the type is meant.
__extension__ typedef unsigned __int128 Wide;

// 10^0 … 10^22, exact as integers.
constexpr std::array<Wide, 23> powersOfTen = [] {
    std::array<Wide, 23> p {};
    Wide power = 1;
    for (Wide &entry : p) {
        entry = power;
        power *= 10;
    }
    return p;
}();

// The shortest decimal digits that read back as the value, and the power of ten of the last one:
// value = digits × 10^exponent.
struct Decimal
{
    std::uint64_t digits = 0;
    int exponent = 0;
    int digitsBeforeRounding = 0; ///< the count of digits, one less when rounding carried
};

// The shortest decimal of a positive double from 2^-9 to 2^53, with the rules of
// std::to_chars: of the shortest digit strings in the interval of decimals that read back as the
// value, the nearest to it, ties to even. The value is m × 2^q exactly, and its neighbours'
// midpoints are (4m ± 2) × 2^(q-2) (the lower one (4m - 1) × 2^(q-2) at a power of two): the
// three scaled by 10^k and divided by 2^(2-q) are exact in 128 bits in this range. Then the
// digits are removed one at a time while the interval still holds a shorter string.
Decimal shortestDecimal(double value, int binaryExponent)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
    const std::uint64_t m = fraction | (std::uint64_t(1) << 52);
    const int q = binaryExponent - 52;
    const bool acceptBounds = m % 2 == 0; // a midpoint reads back as the even neighbour
    const std::uint64_t lowerGap = fraction == 0 ? 1 : 2;
    const int shift = 2 - q; // from 2 (below 2^53) to 63 (2^-9), k at most 21: 125 bits at most

    // k makes the scaled value about 10^18, so that the interval is some 80 units wide: floor of
    // log10 of the value is the estimate or one more.
    // floor(binaryExponent · log10 2) in integers, exact over this range: 78913 is log10 2 in
    // 18 bits, and the shift rounds towards −infinity.
    const int estimate = (binaryExponent * 78913) >> 18;
    int k = 18 - estimate;
    // x × 10^k / 2^shift, and whether it is a whole number. 10^k is split as 10^(k - 19) ×
    // 10^19 beyond 64 bits: x × 100 still fits in them. The shift is below 64, so the bits it
    // drops are all in the lower half.
    const std::uint64_t lowBits = (std::uint64_t(1) << shift) - 1;
    const auto scaled = [&](std::uint64_t x, bool &exact) {
        const int small = k > 19 ? k - 19 : 0;
        const auto factor
            = static_cast<std::uint64_t>(powersOfTen[static_cast<std::size_t>(small)]);
        const auto power
            = static_cast<std::uint64_t>(powersOfTen[static_cast<std::size_t>(k - small)]);
        const Wide n = Wide(x * factor) * power;
        exact = (static_cast<std::uint64_t>(n) & lowBits) == 0;
        return n >> shift;
    };
    bool vrExact = false;
    Wide wideVr = scaled(4 * m, vrExact);
    if (wideVr >= Wide(10'000'000'000'000'000'000u)) {
        --k;
        wideVr = scaled(4 * m, vrExact);
    }
    // Now below 10^19, and the interval's ends within a part in 2^52 of it: 64 bits hold them.
    auto vr = static_cast<std::uint64_t>(wideVr);
    bool vmExact = false;
    bool vpExact = false;
    auto vm = static_cast<std::uint64_t>(scaled(4 * m - lowerGap, vmExact));
    auto vp = static_cast<std::uint64_t>(scaled(4 * m + 2, vpExact));
    // The upper midpoint is outside when it reads back as the other neighbour.
    if (vpExact && !acceptBounds)
        --vp;
    bool vmIsTrailingZeros = vmExact && acceptBounds;
    bool vrIsTrailingZeros = vrExact;

    int removed = 0;
    if (!vmIsTrailingZeros && !vrIsTrailingZeros) {
        // The usual case: no end of the interval and not the value itself is a decimal at this
        // scale, so no tie can arise and the rounding needs only the first removed digit. Two
        // digits go at a time while they can.
        bool roundUp = false;
        if (vp / 100 > vm / 100) {
            roundUp = vr % 100 >= 50;
            vr /= 100;
            vp /= 100;
            vm /= 100;
            removed += 2;
        }
        while (vp / 10 > vm / 10) {
            roundUp = vr % 10 >= 5;
            vr /= 10;
            vp /= 10;
            vm /= 10;
            ++removed;
        }
        return {vr + (vr == vm || roundUp ? 1 : 0), removed - k, 19 - removed};
    }
    std::uint64_t lastRemovedDigit = 0;
    while (vp / 10 > vm / 10) {
        vmIsTrailingZeros = vmIsTrailingZeros && vm % 10 == 0;
        vrIsTrailingZeros = vrIsTrailingZeros && lastRemovedDigit == 0;
        lastRemovedDigit = vr % 10;
        vr /= 10;
        vp /= 10;
        vm /= 10;
        ++removed;
    }
    if (vmIsTrailingZeros) {
        while (vm % 10 == 0) {
            vrIsTrailingZeros = vrIsTrailingZeros && lastRemovedDigit == 0;
            lastRemovedDigit = vr % 10;
            vr /= 10;
            vp /= 10;
            vm /= 10;
            ++removed;
        }
    }
    if (vrIsTrailingZeros && lastRemovedDigit == 5 && vr % 2 == 0)
        lastRemovedDigit = 4; // exactly halfway: to the even digit
    const bool up = (vr == vm && (!acceptBounds || !vmIsTrailingZeros)) || lastRemovedDigit >= 5;
    return {vr + (up ? 1 : 0), removed - k, 19 - removed};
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

// Writes the last n digits of value (n at most 8), the last at end - 1.
void writeSmallDigits(char *end, std::uint32_t value, int n)
{
    for (; n >= 2; n -= 2) {
        const std::size_t pair = static_cast<std::size_t>(value % 100) * 2;
        value /= 100;
        *--end = twoDigitTable[pair + 1];
        *--end = twoDigitTable[pair];
    }
    if (n == 1)
        *--end = static_cast<char>('0' + value % 10);
}

// Writes the eight digits of value below 10^8, the last at end - 1: four pairs that do not
// wait on one another.
void writeEightDigits(char *end, std::uint32_t value)
{
    const std::uint32_t high = value / 10000;
    const std::uint32_t low = value % 10000;
    std::memcpy(end - 8, &twoDigitTable[2 * std::size_t(high / 100)], 2);
    std::memcpy(end - 6, &twoDigitTable[2 * std::size_t(high % 100)], 2);
    std::memcpy(end - 4, &twoDigitTable[2 * std::size_t(low / 100)], 2);
    std::memcpy(end - 2, &twoDigitTable[2 * std::size_t(low % 100)], 2);
}

// Writes the last n digits of value, the last at end - 1: eight at a time in 32 bits.
void writeDigits(char *end, std::uint64_t value, int n)
{
    for (; n >= 8; n -= 8) {
        writeEightDigits(end, static_cast<std::uint32_t>(value % 100'000'000));
        value /= 100'000'000;
        end -= 8;
    }
    writeSmallDigits(end, static_cast<std::uint32_t>(value % 100'000'000), n);
}

// Writes the decimal as std::to_chars does without a format: fixed or scientific, whichever is
// shorter, fixed on a tie; the scientific exponent has a sign and at least two digits. The text
// is written at out; its end.
char *writeDecimal(char *out, bool negative, Decimal d)
{
    int n = d.digitsBeforeRounding;
    if (d.digits == static_cast<std::uint64_t>(powersOfTen[static_cast<std::size_t>(n)]))
        ++n; // 999 rounded up to 1000
    const int scientificExponent = d.exponent + n - 1;
    const int exponentMagnitude = scientificExponent < 0 ? -scientificExponent : scientificExponent;
    const int scientificLength = n + (n > 1 ? 1 : 0) + 2 + (exponentMagnitude >= 100 ? 3 : 2);
    int fixedLength = 0;
    if (d.exponent >= 0)
        fixedLength = n + d.exponent;
    else if (scientificExponent >= 0)
        fixedLength = n + 1;
    else
        fixedLength = n + 1 - scientificExponent;

    // At most 17 digits, a sign, a point and an exponent: fixed is written only where it is
    // shorter than that.
    char *p = out;
    if (negative)
        *p++ = '-';
    if (fixedLength <= scientificLength) {
        if (d.exponent >= 0) {
            writeDigits(p + n, d.digits, n);
            p += n;
            for (int i = 0; i < d.exponent; ++i)
                *p++ = '0';
        } else if (scientificExponent >= 0) {
            // The digits one place to the right, then the whole part moved back over the gap.
            const auto whole = static_cast<std::size_t>(scientificExponent) + 1;
            writeDigits(p + n + 1, d.digits, n);
            std::memmove(p, p + 1, whole);
            p[whole] = '.';
            p += n + 1;
        } else {
            *p++ = '0';
            *p++ = '.';
            for (int i = 0; i < -scientificExponent - 1; ++i)
                *p++ = '0';
            writeDigits(p + n, d.digits, n);
            p += n;
        }
    } else {
        // d.ddd: the digits one place to the right, then the first one moved back before the point.
        writeDigits(p + n + 1, d.digits, n);
        p[0] = p[1];
        if (n > 1) {
            p[1] = '.';
            p += n + 1;
        } else {
            p += 1;
        }
        *p++ = 'e';
        *p++ = scientificExponent < 0 ? '-' : '+';
        if (exponentMagnitude >= 100)
            *p++ = static_cast<char>('0' + exponentMagnitude / 100);
        *p++ = static_cast<char>('0' + exponentMagnitude / 10 % 10);
        *p++ = static_cast<char>('0' + exponentMagnitude % 10);
    }
    return p;
}

} // namespace

char *writeShortest(char *out, double value)
{
    // The range of the analysis' figures (frequencies in MHz, return losses in dB) takes the
    // exact 128-bit path; everything else, zero, infinities and NaN included, std::to_chars.
    const double magnitude = value < 0 ? -value : value;
    if (magnitude >= 0x1p-9 && magnitude < 0x1p53) {
        const auto bits = std::bit_cast<std::uint64_t>(magnitude);
        const int binaryExponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
        return writeDecimal(out, value < 0, shortestDecimal(magnitude, binaryExponent));
    }
    return std::to_chars(out, out + maxShortestLength, value).ptr;
}

void appendShortest(std::string &out, double value)
{
    std::array<char, maxShortestLength> text {};
    out.append(
        text.data(), static_cast<std::size_t>(writeShortest(text.data(), value) - text.data()));
}

double roundedToDigits(double value, int digits)
{
    std::array<char, 64> buffer {};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
        std::chars_format::scientific, digits - 1);
    double back = value;
    if (error == std::errc())
        std::from_chars(buffer.data(), end, back);
    return back;
}

} // namespace velunor::report
