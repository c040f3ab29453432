#include "report/response_summary.h"

#include "calc/adaptive_sweep.h"
#include "report/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace velunor::report {

namespace {

// Text of more than 64 characters gives "?", as 1e300 in fixed notation would. std::to_chars
// writes no terminating zero, so the string is built from the two pointers.
std::string written(double value, std::chars_format format, int precision)
{
    std::array<char, 64> buffer {};
    const auto [end, error]
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    if (error != std::errc())
        return "?";
    return {buffer.data(), end};
}

// A value to `digits` significant digits, trailing zeros kept, without an exponent where the
// value is neither very large nor very small.
std::string significant(double value, int digits)
{
    const double r = roundedToDigits(value, digits);
    const double size = std::fabs(r);
    if (!(size >= 1e-6 && size < 1e15))
        return written(r, std::chars_format::general, digits);
    const int magnitude = static_cast<int>(std::floor(std::log10(size)));
    return written(r, std::chars_format::fixed, std::max(0, digits - 1 - magnitude));
}

// A value of the design's name: six significant digits at most, so a measured impedance reads
// as plainly as a typed one.
std::string nameNumber(double value)
{
    return plainNumber(std::isfinite(value) ? roundedToDigits(value, 6) : value);
}

// "a + jb" with the sign of b between them: "50 + j30", "75 − j20".
std::string impedanceText(calc::Complex z)
{
    // A part a billion times smaller than the other is the rounding of a measured value: 0.
    const double scale = std::max(std::fabs(z.re), std::fabs(z.im));
    const double re = std::fabs(z.re) < 1e-9 * scale ? 0.0 : z.re;
    // Noise becomes a positive zero, so the sign test below reads plus: 50 with an imaginary part
    // of -1e-12 gives "50 + j0 Ω".
    const double im = std::fabs(z.im) < 1e-9 * scale ? 0.0 : z.im;
    return nameNumber(re) + (std::signbit(im) ? " \u2212 j" : " + j") + nameNumber(std::fabs(im))
        + " \u03a9";
}

} // namespace

std::string plainNumber(double value)
{
    std::array<char, 64> buffer {};
    const double size = std::fabs(value);
    // Without a precision, std::to_chars writes the shortest digits that read back as the same
    // double. Zero and NaN fail the range test and take the general format, so zero reads "0".
    const auto format
        = size >= 1e-6 && size < 1e15 ? std::chars_format::fixed : std::chars_format::general;
    const auto [end, error]
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format);
    if (error != std::errc())
        return written(value, std::chars_format::general, 17);
    return {buffer.data(), end};
}

FrequencyUnit frequencyUnit(double sizeMHz)
{
    const double size = std::fabs(sizeMHz);
    if (size >= 1000)
        return {"GHz", 1e-3};
    // The negated comparison sends zero and NaN to MHz; a plain test for small sizes would let
    // zero fall through to Hz.
    if (size >= 1 || !(size > 0))
        return {"MHz", 1};
    if (size >= 1e-3)
        return {"kHz", 1e3};
    return {"Hz", 1e6};
}

namespace {

// A value in MHz in a unit, to `digits` significant digits or, with none given, the shortest
// digits; the change of unit's rounding (0.0035 · 1000 = 3.5000000000000004) is taken off.
std::string inUnit(double valueMHz, const FrequencyUnit &unit, int digits = 0)
{
    const double scaled = valueMHz * unit.perMHz;
    if (!std::isfinite(scaled))
        return plainNumber(scaled);
    if (digits > 0)
        return significant(scaled, digits);
    return plainNumber(unit.perMHz == 1 ? scaled : roundedToDigits(scaled, 15));
}

} // namespace

std::string frequencyText(double frequencyMHz)
{
    return frequencyText(frequencyMHz, frequencyUnit(frequencyMHz));
}

std::string frequencyText(double frequencyMHz, const FrequencyUnit &unit)
{
    return inUnit(frequencyMHz, unit) + " " + unit.name;
}

std::string widthText(double hz)
{
    constexpr std::array<const char *, 4> units {"Hz", "kHz", "MHz", "GHz"};
    const double r = roundedToDigits(hz, 3);
    std::size_t prefix = 0;
    double scaled = r;
    while (prefix + 1 < units.size() && std::fabs(scaled) >= 1000) {
        scaled /= 1000;
        ++prefix;
    }
    return significant(scaled, 3) + " " + units.at(prefix);
}

int edgeDigits(const calc::Band &band)
{
    if (!band.lowMHz || !band.highMHz)
        return 4;
    const double low = *band.lowMHz;
    const double high = *band.highMHz;
    const double width = high - low;
    for (int digits = 4; digits < 15; ++digits) {
        const double shownWidth = roundedToDigits(high, digits) - roundedToDigits(low, digits);
        if (roundedToDigits(low, digits) != roundedToDigits(high, digits)
            && std::fabs(shownWidth - width) <= 0.01 * width)
            return digits;
    }
    return 15;
}

std::string edgeText(double edgeMHz, int digits)
{
    return significant(edgeMHz, digits);
}

std::string qualityText(double q)
{
    // The two forms meet without a gap: 99.96 goes the second way and still reads "100". From 100
    // up all whole digits stay, so 1514.86 reads "1515".
    if (q >= 100)
        return plainNumber(std::round(q));
    return significant(q, 3);
}

std::string decibelsText(double dB)
{
    // Only positive infinity is a perfect match; negative infinity goes on to the numeric form.
    if (std::isinf(dB) && dB > 0)
        return "adattamento perfetto";
    return written(dB, std::chars_format::fixed, 2) + " dB";
}

std::string yieldNumberText(double fraction, int builds)
{
    if (builds < 1)
        return "?";
    // The passing builds are a whole number; the hundredths of a percent are floored from it.
    const auto passing = static_cast<long long>(std::llround(fraction * builds));
    const long long hundredths = passing * 10000 / builds;
    return std::to_string(hundredths / 100) + "." + (hundredths % 100 < 10 ? "0" : "")
        + std::to_string(hundredths % 100);
}

std::string yieldText(double fraction, int builds)
{
    if (builds < 1)
        return "?";
    return yieldNumberText(fraction, builds) + " %";
}

std::string returnLossText(double returnLossDb)
{
    return decibelsText(returnLossDb);
}

std::string bandText(
    const char *name, const std::optional<calc::Band> &band, std::optional<double> loadedQ)
{
    std::string text = std::string(name) + ": ";
    if (!band)
        return text + "non raggiunta";
    // Past this return at least one edge is known, which the choice of unit below relies on when
    // it falls back to the lower edge.
    if (!band->lowMHz && !band->highMHz)
        return text + "oltre l'intervallo da entrambi i lati";
    const int digits = edgeDigits(*band);
    // One unit serves both edges, so a band from 0.9 to 1.1 MHz reads "0.9000–1.100 MHz" and does
    // not mix kHz with MHz.
    const FrequencyUnit unit = frequencyUnit(band->highMHz ? *band->highMHz : *band->lowMHz);
    const auto edge = [digits, &unit](const std::optional<double> &e) {
        return e ? inUnit(*e, unit, digits) : std::string("oltre l'intervallo");
    };
    // Digits meet at a plain dash; words need room around it.
    const char *dash = band->lowMHz && band->highMHz ? "\u2013" : " \u2013 ";
    text += edge(band->lowMHz) + dash + edge(band->highMHz) + " " + unit.name;
    if (const std::optional<double> width = calc::bandWidthHz(band))
        text += ", larghezza " + widthText(*width);
    if (loadedQ)
        text += ", Q caricato " + qualityText(*loadedQ);
    return text;
}

std::string responseSummary(double designMHz, const calc::Response &response)
{
    return "Perdita di ritorno a " + frequencyText(designMHz) + ": "
        + returnLossText(response.returnLossAtDesignDb) + "; "
        + bandText("banda a 10 dB", response.band10dB) + "; "
        + bandText("banda a 20 dB", response.band20dB) + "; "
        + bandText("banda a 3 dB", response.band3dB, calc::loadedQ(designMHz, response));
}

std::string designName(const calc::BuiltCircuit &circuit)
{
    // The frequency stays in MHz whatever its size, unlike in the summary: 0.0012 reads "0.0012
    // MHz", not "1.2 kHz".
    return "Zs = " + impedanceText(circuit.Zs) + ", ZL = " + impedanceText(circuit.ZL)
        + ", f = " + nameNumber(circuit.frequencyMHz) + " MHz";
}

std::vector<FigureRow> responseFigures(double designMHz, const calc::Response &response)
{
    std::vector<FigureRow> rows;
    rows.push_back({"Frequenza di progetto f", frequencyText(designMHz)});
    rows.push_back({"Perdita di ritorno a f", returnLossText(response.returnLossAtDesignDb)});
    const auto band = [&rows](const char *level, const std::optional<calc::Band> &b) {
        const std::string name = std::string("banda a ") + level;
        if (!b) {
            rows.push_back({"Banda a " + std::string(level), "non raggiunta"});
            return;
        }
        const int digits = edgeDigits(*b);
        const FrequencyUnit unit = frequencyUnit(b->highMHz ? *b->highMHz : *b->lowMHz);
        const auto edge = [digits, &unit](const std::optional<double> &e) {
            return e ? inUnit(*e, unit, digits) + " " + unit.name
                     : std::string("oltre l'intervallo");
        };
        rows.push_back({"Estremo inferiore della " + name, edge(b->lowMHz)});
        rows.push_back({"Estremo superiore della " + name, edge(b->highMHz)});
        const std::optional<double> width = calc::bandWidthHz(b);
        rows.push_back({"Larghezza della " + name, width ? widthText(*width) : "non nota"});
    };
    band("10 dB", response.band10dB);
    band("20 dB", response.band20dB);
    band("3 dB", response.band3dB);
    const std::optional<double> q = calc::loadedQ(designMHz, response);
    rows.push_back({"Q caricato (f / larghezza a 3 dB)", q ? qualityText(*q) : "non noto"});
    return rows;
}

std::string buildSummaryText(double designMHz, const BuildSummary &build)
{
    std::string text = "Componenti reali: perdita di ritorno a " + frequencyText(designMHz) + ": "
        + decibelsText(build.returnLossDb)
        + "; perdita di inserzione: " + decibelsText(build.insertionLossDb);
    // The yield is optional, and its fraction must have been taken over the same builds that are
    // passed with it, since yieldText recovers the passing count from the two.
    if (build.yield20dB)
        text += "; resa a 20 dB: " + yieldText(*build.yield20dB, build.builds);
    return text;
}

std::vector<FigureRow> buildFigureRows(const BuildSummary &build)
{
    std::vector<FigureRow> rows;
    rows.push_back(
        {"Perdita di ritorno a f dei componenti reali", decibelsText(build.returnLossDb)});
    rows.push_back(
        {"Perdita di inserzione dei componenti reali", decibelsText(build.insertionLossDb)});
    if (build.yield20dB)
        rows.push_back({"Resa a 20 dB (" + std::to_string(build.builds) + " realizzazioni)",
            yieldText(*build.yield20dB, build.builds)});
    return rows;
}

} // namespace velunor::report
