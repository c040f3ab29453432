#include "touchstone/one_port.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <complex>

namespace velunor::touchstone {

namespace {

using Z = std::complex<double>;

} // namespace

std::string shortestText(double value)
{
    std::array<char, 32> buffer {};
    const char *end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
}

namespace {

// A frequency's unit: the factor from MHz and its name.
struct FrequencyUnit
{
    double perMHz;
    const char *name;
};

// At most `digits` significant digits, as %g would write them but without the C locale.
std::string digitsText(double value, int digits)
{
    std::array<char, 40> buffer {};
    const char *end = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, digits)
                          .ptr;
    return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
}

std::string sixDigits(double value)
{
    return digitsText(value, 6);
}

double readBack(const std::string &text)
{
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The largest unit in which the value, once rounded to six digits, is at least 1; MHz, the
// unit of f, for zero.
FrequencyUnit unitOf(double fxMHz)
{
    constexpr std::array<FrequencyUnit, 4> units {FrequencyUnit {1e-3, "GHz"},
        FrequencyUnit {1.0, "MHz"}, FrequencyUnit {1e3, "kHz"}, FrequencyUnit {1e6, "Hz"}};
    if (fxMHz == 0)
        return units.at(1);
    for (const FrequencyUnit &unit : units) {
        // Rounding comes before the comparison, so 0.9999999 MHz, which six digits write as 1,
        // stays in MHz and does not become "1000 kHz".
        const std::string shown = sixDigits(std::fabs(fxMHz) * unit.perMHz);
        double rounded = 0.0;
        std::from_chars(shown.data(), shown.data() + shown.size(), rounded);
        if (rounded >= 1.0)
            return unit;
    }
    return units.back();
}

std::string inUnit(double fxMHz, FrequencyUnit unit)
{
    return sixDigits(fxMHz * unit.perMHz);
}

} // namespace

std::string frequencyText(double fxMHz)
{
    const FrequencyUnit unit = unitOf(fxMHz);
    return inUnit(fxMHz, unit) + " " + unit.name;
}

std::string rangeText(double lowMHz, double highMHz, std::string_view between)
{
    const FrequencyUnit unit = unitOf(highMHz);
    return inUnit(lowMHz, unit) + std::string(between) + inUnit(highMHz, unit) + " " + unit.name;
}

calc::Complex reflectionAt(const OnePort &file, double fxMHz)
{
    const std::vector<Point> &points = file.points;
    // Written with ! so that NaN also returns here. Past both end checks fx lies strictly between
    // the first and last point, so upper_bound below gives neither begin() nor end().
    if (!(fxMHz > points.front().frequencyMHz))
        return points.front().reflection;
    if (!(fxMHz < points.back().frequencyMHz))
        return points.back().reflection;
    // The first point above fx; the one before it is at or below fx.
    const auto above = std::upper_bound(points.begin(), points.end(), fxMHz,
        [](double f, const Point &point) { return f < point.frequencyMHz; });
    const Point &high = *above;
    const Point &low = *(above - 1);
    if (low.frequencyMHz == fxMHz)
        return low.reflection;
    // Strictly increasing frequencies keep the divisor above zero. Between 3.5 and 4 MHz, 3.6
    // gives t = 0.2.
    const double t = (fxMHz - low.frequencyMHz) / (high.frequencyMHz - low.frequencyMHz);
    return {low.reflection.re + (high.reflection.re - low.reflection.re) * t,
        low.reflection.im + (high.reflection.im - low.reflection.im) * t};
}

calc::Complex impedanceAt(const OnePort &file, double fxMHz)
{
    const Z s = calc::toStdComplex(reflectionAt(file, fxMHz));
    // S = 0 gives R itself; S = 1 divides by zero and gives a result that is not finite, which
    // impedanceOrMessage tests for.
    const Z z = file.referenceOhm * (1.0 + s) / (1.0 - s);
    return calc::fromStdComplex(z);
}

std::string outsideRangeText(double fxMHz, double lowMHz, double highMHz)
{
    // Six digits, each frequency in its unit, while they show fx outside the range: judged in the
    // range's unit, where f's own unit is no coarser near either end.
    const FrequencyUnit unit = unitOf(highMHz);
    const auto outside = [&](int digits) {
        const double f = readBack(digitsText(fxMHz * unit.perMHz, digits));
        return f < readBack(digitsText(lowMHz * unit.perMHz, digits))
            || f > readBack(digitsText(highMHz * unit.perMHz, digits));
    };
    if (outside(6) || std::isnan(fxMHz))
        return frequencyText(fxMHz) + " è fuori dall'intervallo del file, da "
            + rangeText(lowMHz, highMHz, " a ");
    // Otherwise as many digits as it takes, all three in the range's unit; at worst the shortest
    // texts in MHz, which read back as the very numbers compared.
    for (int digits = 7; digits <= 15; ++digits) {
        if (outside(digits))
            return digitsText(fxMHz * unit.perMHz, digits) + " " + unit.name
                + " è fuori dall'intervallo del file, da "
                + digitsText(lowMHz * unit.perMHz, digits) + " a "
                + digitsText(highMHz * unit.perMHz, digits) + " " + unit.name;
    }
    return shortestText(fxMHz) + " MHz è fuori dall'intervallo del file, da " + shortestText(lowMHz)
        + " a " + shortestText(highMHz) + " MHz";
}

ImpedanceOrMessage impedanceOrMessage(const OnePort &file, double fxMHz)
{
    if (!(fxMHz >= file.lowestMHz() && fxMHz <= file.highestMHz())) {
        return {false, {},
            file.name + ": la frequenza "
                + outsideRangeText(fxMHz, file.lowestMHz(), file.highestMHz())};
    }
    const calc::Complex z = impedanceAt(file, fxMHz);
    if (!std::isfinite(z.re) || !std::isfinite(z.im)) {
        return {false, {},
            file.name + ": a " + shortestText(fxMHz)
                + " MHz il file dà un circuito aperto (S = 1): l'impedenza è infinita"};
    }
    return {true, z, {}};
}

calc::ImpedanceAt impedanceFunction(std::shared_ptr<const OnePort> file)
{
    // The lambda holds a share of the file, which so lives as long as the function or a copy of
    // it.
    return [file = std::move(file)](double fxMHz) { return impedanceAt(*file, fxMHz); };
}

std::vector<double> frequenciesOf(const OnePort &file)
{
    std::vector<double> frequencies(file.points.size());
    std::ranges::transform(file.points, frequencies.begin(), &Point::frequencyMHz);
    return frequencies;
}

} // namespace velunor::touchstone
