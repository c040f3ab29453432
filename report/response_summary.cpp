#include "report/response_summary.h"

#include "calc/adaptive_sweep.h"

#include <array>
#include <charconv>
#include <cmath>

namespace velunor::report {

namespace {

std::string written(double value, std::chars_format format, int precision)
{
    std::array<char, 64> buffer {};
    const auto [end, error]
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    if (error != std::errc())
        return "?";
    return {buffer.data(), end};
}

// A value rounded to `digits` significant digits, read back as a double.
double rounded(double value, int digits)
{
    const std::string text = written(value, std::chars_format::scientific, digits - 1);
    double back = value;
    std::from_chars(text.data(), text.data() + text.size(), back);
    return back;
}

// A value to `digits` significant digits, trailing zeros kept, without an exponent where the
// value is neither very large nor very small.
std::string significant(double value, int digits)
{
    const double r = rounded(value, digits);
    const double size = std::fabs(r);
    if (!(size >= 1e-6 && size < 1e15))
        return written(r, std::chars_format::general, digits);
    const int magnitude = static_cast<int>(std::floor(std::log10(size)));
    return written(r, std::chars_format::fixed, std::max(0, digits - 1 - magnitude));
}

// "a + jb" with the sign of b between them: "50 + j30", "75 − j20".
std::string impedanceText(calc::Complex z)
{
    const bool negative = std::signbit(z.im);
    return plainNumber(z.re) + (negative ? " \u2212 j" : " + j") + plainNumber(std::fabs(z.im))
        + " \u03a9";
}

} // namespace

std::string plainNumber(double value)
{
    std::array<char, 64> buffer {};
    const double size = std::fabs(value);
    const auto format
        = size >= 1e-6 && size < 1e15 ? std::chars_format::fixed : std::chars_format::general;
    const auto [end, error]
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format);
    if (error != std::errc())
        return written(value, std::chars_format::general, 17);
    return {buffer.data(), end};
}

std::string widthText(double hz)
{
    constexpr std::array<const char *, 4> units {"Hz", "kHz", "MHz", "GHz"};
    const double r = rounded(hz, 3);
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
        const double shownWidth = rounded(high, digits) - rounded(low, digits);
        if (rounded(low, digits) != rounded(high, digits)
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
    if (q >= 100)
        return plainNumber(std::round(q));
    return significant(q, 3);
}

std::string returnLossText(double returnLossDb)
{
    if (std::isinf(returnLossDb) && returnLossDb > 0)
        return "adattamento perfetto";
    return written(returnLossDb, std::chars_format::fixed, 1) + " dB";
}

std::string bandText(
    const char *name, const std::optional<calc::Band> &band, std::optional<double> loadedQ)
{
    std::string text = std::string(name) + ": ";
    if (!band)
        return text + "non raggiunta";
    if (!band->lowMHz && !band->highMHz)
        return text + "oltre l'intervallo da entrambi i lati";
    const int digits = edgeDigits(*band);
    const auto edge = [digits](const std::optional<double> &e) {
        return e ? edgeText(*e, digits) : std::string("oltre l'intervallo");
    };
    // Digits meet at a plain dash; words need room around it.
    const char *dash = band->lowMHz && band->highMHz ? "\u2013" : " \u2013 ";
    text += edge(band->lowMHz) + dash + edge(band->highMHz) + " MHz";
    if (const std::optional<double> width = calc::bandWidthHz(band))
        text += ", larghezza " + widthText(*width);
    if (loadedQ)
        text += ", Q caricato " + qualityText(*loadedQ);
    return text;
}

std::string responseSummary(double designMHz, const calc::Response &response)
{
    return "Perdita di ritorno a " + plainNumber(designMHz)
        + " MHz: " + returnLossText(response.returnLossAtDesignDb) + "; "
        + bandText("banda a 10 dB", response.band10dB, calc::loadedQ(designMHz, response)) + "; "
        + bandText("banda a 20 dB", response.band20dB);
}

std::string designName(const calc::BuiltCircuit &circuit)
{
    return "Zs = " + impedanceText(circuit.Zs) + ", ZL = " + impedanceText(circuit.ZL)
        + ", f = " + plainNumber(circuit.frequencyMHz) + " MHz";
}

std::vector<FigureRow> responseFigures(double designMHz, const calc::Response &response)
{
    std::vector<FigureRow> rows;
    rows.push_back({"Frequenza di progetto f", plainNumber(designMHz) + " MHz"});
    rows.push_back({"Perdita di ritorno a f", returnLossText(response.returnLossAtDesignDb)});
    const auto band = [&rows](const char *level, const std::optional<calc::Band> &b) {
        const std::string name = std::string("banda a ") + level;
        if (!b) {
            rows.push_back({"Banda a " + std::string(level), "non raggiunta"});
            return;
        }
        const int digits = edgeDigits(*b);
        const auto edge = [digits](const std::optional<double> &e) {
            return e ? edgeText(*e, digits) + " MHz" : std::string("oltre l'intervallo");
        };
        rows.push_back({"Estremo inferiore della " + name, edge(b->lowMHz)});
        rows.push_back({"Estremo superiore della " + name, edge(b->highMHz)});
        const std::optional<double> width = calc::bandWidthHz(b);
        rows.push_back({"Larghezza della " + name, width ? widthText(*width) : "non nota"});
    };
    band("10 dB", response.band10dB);
    band("20 dB", response.band20dB);
    const std::optional<double> q = calc::loadedQ(designMHz, response);
    rows.push_back({"Q caricato (f / larghezza a 10 dB)", q ? qualityText(*q) : "non noto"});
    return rows;
}

} // namespace velunor::report
