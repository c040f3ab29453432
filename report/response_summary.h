#pragma once

#include "calc/response.h"

#include <optional>
#include <string>
#include <vector>

namespace velunor::report {

/// A frequency in MHz as a reader writes it: the shortest digits that give the value back,
/// without an exponent unless it is very large or very small ("1", "14.2", "0.7947").
std::string plainNumber(double value);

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

/// The return loss at f as shown: "98.4 dB", or "adattamento perfetto" for +infinity.
std::string returnLossText(double returnLossDb);

/// One band as the summary states it: "banda a 10 dB: 14.1954–14.2047 MHz, larghezza 9.36 kHz",
/// with ", Q caricato …" where loadedQ is given.
std::string bandText(const char *name, const std::optional<calc::Band> &band,
    std::optional<double> loadedQ = std::nullopt);

/// The line under the plot: the return loss at f, each band with its edges, its width and, for
/// the 10 dB band, the loaded Q.
std::string responseSummary(double designMHz, const calc::Response &response);

/// The design a response belongs to: "Zs = 50 + j30 Ω, ZL = 100 + j70 Ω, f = 1 MHz".
std::string designName(const calc::BuiltCircuit &circuit);

/// One row of the table of figures: what it is and its value with its unit.
struct FigureRow
{
    std::string name;
    std::string value;
};

/// The figures of the summary, one per row, for a table a screen reader can walk.
std::vector<FigureRow> responseFigures(double designMHz, const calc::Response &response);

} // namespace velunor::report
