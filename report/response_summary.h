#pragma once

#include "calc/response.h"

#include <optional>
#include <string>
#include <vector>

namespace velunor::report {

/// A frequency in MHz as a reader writes it: the shortest digits that give the value back,
/// without an exponent unless it is very large or very small ("1", "14.2", "0.7947").
std::string plainNumber(double value);

/// The unit a frequency is written in: the SI prefix that keeps a value in MHz between 1 and
/// 1000 in it (Hz below 1 kHz, GHz from 1 GHz up), and how many of the unit make one MHz.
struct FrequencyUnit
{
    const char *name;
    double perMHz;
};

/// The unit for a frequency of `sizeMHz` (its magnitude): 0.0012 → kHz, 1214000 → GHz.
FrequencyUnit frequencyUnit(double sizeMHz);

/// A frequency in MHz in the unit its size asks, with the shortest digits that give the value
/// back: "1 MHz", "1 kHz", "1000 GHz", "455.3 kHz".
std::string frequencyText(double frequencyMHz);

/// A frequency in MHz in a given unit, the shortest digits: (0.9, kHz) → "900 kHz".
std::string frequencyText(double frequencyMHz, const FrequencyUnit &unit);

/// A width in Hz to three significant digits with the SI prefix that keeps it between 1 and
/// 1000: "457 Hz", "9.36 kHz", "552 kHz", "1.50 MHz".
std::string widthText(double hz);

/// How many significant digits show both edges of a band apart, and their difference within
/// 1 % of the width: at least 4, at most 15. 4 where an edge is unknown.
int edgeDigits(const calc::Band &band);

/// An edge in MHz to `digits` significant digits, as a reader writes it.
std::string edgeText(double edgeMHz, int digits);

/// The loaded Q as shown: a whole number from 100 up, three significant digits below.
std::string qualityText(double q);

/// A level in dB as the summary and the table write every level: to the hundredth, "98.43 dB",
/// "0.05 dB"; "adattamento perfetto" stands for a return loss of +infinity.
std::string decibelsText(double dB);

/// A yield as a percentage floored to the hundredth, so that only every build passing reads
/// "100.00 %": 9999 passing of 10000 builds reads "99.99 %".
std::string yieldText(double fraction, int builds);

/// The number of yieldText without its " %": "99.99"; "?" without builds.
std::string yieldNumberText(double fraction, int builds);

/// The return loss at f as shown: "98.43 dB", or "adattamento perfetto" for +infinity.
std::string returnLossText(double returnLossDb);

/// One band as the summary states it: "banda a 10 dB: 14.1954–14.2047 MHz, larghezza 9.36 kHz",
/// both edges in the unit of the larger one ("455.3–1214 GHz"),
/// with ", Q caricato …" where loadedQ is given.
std::string bandText(const char *name, const std::optional<calc::Band> &band,
    std::optional<double> loadedQ = std::nullopt);

/// The line under the plot: the return loss at f, the 10 dB, 20 dB and 3 dB (half-power) bands
/// with their edges and widths, and with the 3 dB band the loaded Q read from its width.
std::string responseSummary(double designMHz, const calc::Response &response);

/// The design a response belongs to: "Zs = 50 + j30 Ω, ZL = 100 + j70 Ω, f = 1 MHz", each
/// number to six significant digits at most.
std::string designName(const calc::BuiltCircuit &circuit);

/// One row of the table of figures: what it is and its value with its unit.
struct FigureRow
{
    std::string name;
    std::string value;
};

/// The figures of the summary, one per row, for a table a screen reader can walk.
std::vector<FigureRow> responseFigures(double designMHz, const calc::Response &response);

/// What the real build does at f, as the summary and the table give it.
struct BuildSummary
{
    double returnLossDb = 0;
    double insertionLossDb = 0; ///< −10·log10 GT, never negative
    std::optional<double> yield20dB; ///< the fraction of builds with RL ≥ 20 dB, with a tolerance
    int builds = 0; ///< how many builds the yield counts
};

/// The real build's line under the plot: "Componenti reali: perdita di ritorno a 1 MHz:
/// 29.87 dB; perdita di inserzione: 0.05 dB", with "; resa a 20 dB: 99.15 %" given a yield.
std::string buildSummaryText(double designMHz, const BuildSummary &build);

/// The real build's figures, one per row, in the summary's order.
std::vector<FigureRow> buildFigureRows(const BuildSummary &build);

} // namespace velunor::report
