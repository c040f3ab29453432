#include "touchstone/one_port.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <complex>

namespace velunor::touchstone {

namespace {

using Z = std::complex<double>;

Z toStd(calc::Complex z)
{
    return {z.re, z.im};
}

} // namespace

std::string shortestText(double value)
{
    std::array<char, 32> buffer {};
    const char *end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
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
    const Z s = toStd(reflectionAt(file, fxMHz));
    const Z z = file.referenceOhm * (1.0 + s) / (1.0 - s);
    return {z.real(), z.imag()};
}

ImpedanceOrMessage impedanceOrMessage(const OnePort &file, double fxMHz)
{
    if (!(fxMHz >= file.lowestMHz() && fxMHz <= file.highestMHz())) {
        return {false, {},
            file.name + ": la frequenza " + shortestText(fxMHz)
                + " MHz è fuori dall'intervallo del file, da " + shortestText(file.lowestMHz())
                + " a " + shortestText(file.highestMHz()) + " MHz"};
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

} // namespace velunor::touchstone
