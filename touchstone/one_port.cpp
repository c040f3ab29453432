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

// At most six significant digits, as %g would write them but without the C locale.
std::string sixDigits(double value)
{
    std::array<char, 32> buffer {};
    const char *end = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 6)
                          .ptr;
    return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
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
    const double t = (fxMHz - low.frequencyMHz) / (high.frequencyMHz - low.frequencyMHz);
    return {low.reflection.re + (high.reflection.re - low.reflection.re) * t,
        low.reflection.im + (high.reflection.im - low.reflection.im) * t};
}

calc::Complex impedanceAt(const OnePort &file, double fxMHz)
{
    const Z s = calc::toStdComplex(reflectionAt(file, fxMHz));
    const Z z = file.referenceOhm * (1.0 + s) / (1.0 - s);
    return calc::fromStdComplex(z);
}

ImpedanceOrMessage impedanceOrMessage(const OnePort &file, double fxMHz)
{
    if (!(fxMHz >= file.lowestMHz() && fxMHz <= file.highestMHz())) {
        return {false, {},
            file.name + ": la frequenza " + frequencyText(fxMHz)
                + " è fuori dall'intervallo del file, da "
                + rangeText(file.lowestMHz(), file.highestMHz(), " a ")};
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
    return [file = std::move(file)](double fxMHz) { return impedanceAt(*file, fxMHz); };
}

std::vector<double> frequenciesOf(const OnePort &file)
{
    std::vector<double> frequencies(file.points.size());
    std::ranges::transform(file.points, frequencies.begin(), &Point::frequencyMHz);
    return frequencies;
}

} // namespace velunor::touchstone
