// The texts of the choice of network: its candidates, their names and table cells, the reading
// of the loaded Q and the values of a network.

#include "report/network_choice.h"

#include "report/build_report.h"
#include "report/number_text.h"
#include "report/response_summary.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace velunor::report {

namespace {

// A harmonic's frequency as a text: n·f rounded to twelve significant digits first, so that the
// product's last-bit rounding (3 × 1.85 = 5.550000000000001) is not written out.
std::string harmonicFrequencyText(double frequencyMHz)
{
    return frequencyText(roundedToDigits(frequencyMHz, 12));
}

// The number that goes beside a cell's text when there is no figure. NaN compares unequal even to
// itself, so it has to be tested with std::isnan.
constexpr double none = std::numeric_limits<double>::quiet_NaN();

// Gives the same text under any locale. A result that does not fit the 64 characters, such as 1e80
// in fixed format, comes back as "?" and not cut short.
std::string written(double value, std::chars_format format, int precision)
{
    std::array<char, 64> buffer {};
    const auto [end, error]
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    if (error != std::errc())
        return "?";
    return {buffer.data(), end};
}

// "Whole" is about the text, not the value: all of it must be read as one number. "2.5" gives 2.5,
// while an empty text, "2.5x", a leading '+' and a value beyond a double give nothing.
std::optional<double> wholeNumber(std::string_view text)
{
    double value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::string shortest(double value)
{
    std::string text;
    appendShortest(text, value);
    return text;
}

std::string_view kindText(calc::ElementKind kind)
{
    return kind == calc::ElementKind::Capacitor ? "condensatore" : "induttore";
}

std::string variantText(calc::Variant variant)
{
    return variant == calc::Variant::LowPass ? "passa-basso" : "passa-alto";
}

// Where an L network has its shunt element, told from the order of its two elements.
std::string lSide(const calc::Network &network)
{
    // The elements run from generator to load, so a shunt in front stands on the generator's side
    // and one at the back on the load's. Any arrangement not matched here adds nothing to the
    // name.
    const std::vector<calc::NetworkElement> &e = network.elements;
    if (e.size() == 2 && e.front().position == calc::Position::Shunt)
        return ", parallelo lato generatore";
    if (e.size() == 2 && e.back().position == calc::Position::Shunt)
        return ", parallelo lato carico";
    if (e.size() == 1)
        return e.front().position == calc::Position::Shunt ? ", un solo elemento in parallelo"
                                                           : ", un solo elemento in serie";
    return {};
}

// Two decimals, without a sign on a value that rounds to zero.
std::string hundredths(double value)
{
    std::string text = written(value, std::chars_format::fixed, 2);
    // -0.004 is written "-0.00" and becomes "0.00"; "-0.01" keeps its sign because of the 1, and
    // "-inf" because of its letters.
    if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

std::string decibelCell(double dB)
{
    // Only plus infinity is a perfect match; minus infinity goes on to be written as a number.
    if (std::isinf(dB) && dB > 0)
        return "perfetto";
    return hundredths(dB);
}

std::string gainText(double dB)
{
    return hundredths(dB) + " dB";
}

CandidateCell widthCell(const std::optional<calc::Band> &band)
{
    // The text is made from the width times 1e6, while the number beside it stays unscaled, in the
    // unit of the band.
    if (const std::optional<double> width = calc::widthOf(band))
        return {widthText(*width * 1e6), *width};
    return {"\u2014", none};
}

// The value in farads or henries with the digits of its value in pF or µH: the decimal point
// moved, so that 0.47 µH reads 4.7e-07 and not the product's 4.6999999999999995e-07.
std::string siText(const calc::NetworkElement &element)
{
    std::array<char, 64> buffer {};
    // Without a precision, to_chars writes the fewest digits that read back as the same double,
    // and the scientific format always gives an exponent to shift: 0.47 becomes "4.7e-01".
    const auto [end, error] = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), element.value, std::chars_format::scientific);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const std::size_t e = text.find('e');
    // Infinity and NaN have no exponent to move, so they take the plain conversion to SI units.
    if (error != std::errc() || e == std::string_view::npos || !std::isfinite(element.value))
        return shortest(calc::valueSI(element));
    int exponent = 0;
    const std::string_view power = text.substr(e + 1);
    // from_chars refuses a leading '+', so it is stepped over; a '-' is read as part of the
    // number. For 220 pF, "2.2e+02" gives 2, then 2 - 12 = -10, and the text is "2.2e-10".
    std::from_chars(
        power.data() + (power.starts_with('+') ? 1 : 0), power.data() + power.size(), exponent);
    exponent += element.kind == calc::ElementKind::Capacitor ? -12 : -6;
    const int magnitude = std::abs(exponent);
    return std::string(text.substr(0, e)) + (exponent < 0 ? "e-" : "e+")
        + (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
}

// Only the terminals and the frequency are filled in. The element values keep their defaults, so
// the result serves to name the design and not to analyse it.
calc::BuiltCircuit namedDesign(const calc::Network &network)
{
    calc::BuiltCircuit design;
    design.Zs = network.Zs;
    design.ZL = network.ZL;
    design.frequencyMHz = network.frequencyMHz;
    return design;
}

} // namespace

calc::Terminals terminalsOf(const calc::Network &network)
{
    return {network.Zs, network.ZL, network.frequencyMHz};
}

std::vector<Candidate> windowCandidates(const Evaluation &evaluation, std::optional<double> q)
{
    auto ranked = candidates(evaluation, q, NetworkRank::Harmonics);
    // The ranking can return something other than a list; the caller then gets an empty one,
    // without the explanation.
    auto *list = std::get_if<std::vector<Candidate>>(&ranked);
    if (!list)
        return {};
    // Candidates that carry a reason are dropped, and so are Pi and T networks while no Q is
    // given. The other topologies stay with or without a Q.
    std::erase_if(*list, [&q](const Candidate &c) {
        const bool atQ
            = c.network.topology == calc::Topology::Pi || c.network.topology == calc::Topology::T;
        return c.reason || (atQ && !q);
    });
    return std::move(*list);
}

// The larger of the two minimums, so that one Q suits both the Pi and the T: minimums of 3 and 5
// give 5.
double leastNetworkQ(const calc::Terminals &terminals)
{
    return std::max(calc::minimumQ(calc::Topology::Pi, terminals),
        calc::minimumQ(calc::Topology::T, terminals));
}

std::string leastQText(const calc::Terminals &terminals)
{
    const double least = leastNetworkQ(terminals);
    return std::isfinite(least) ? minimumQText(least) : shortest(least);
}

// The text is read first, then held against the least Q of these terminals; a value equal to the
// least is accepted. An empty result means accepted, and q is written only then, so a refused text
// leaves the caller's earlier Q in place.
std::optional<std::string> readNetworkQ(
    std::string_view text, const calc::Terminals &terminals, double &q)
{
    double value = 0;
    if (std::optional<std::string> refused = readNetworkQ(text, value))
        return refused;
    const double least = leastNetworkQ(terminals);
    if (value < least)
        return minimumQMessage(least);
    q = value;
    return std::nullopt;
}

std::string networkName(const calc::Network &network)
{
    // Pi and T show Q with the shortest digits that read back as the same value, while an L goes
    // through qualityText. With no default case, a compiler can warn when a new topology is not
    // handled; the return after the switch covers values outside the enumeration.
    switch (network.topology) {
    case calc::Topology::Seed:
        return "Pi di partenza (condensatori uguali)";
    case calc::Topology::L:
        return "L " + variantText(network.variant) + lSide(network) + ", Q "
            + qualityText(network.q);
    case calc::Topology::Pi:
        return "Pi greco " + variantText(network.variant) + ", Q " + shortest(network.q);
    case calc::Topology::T:
        return "T " + variantText(network.variant) + ", Q " + shortest(network.q);
    case calc::Topology::Ladder2:
        return "Scala a due sezioni " + variantText(network.variant);
    case calc::Topology::Ladder3:
        return "Scala a tre sezioni " + variantText(network.variant);
    }
    return "Rete";
}

// Rounds to five significant digits by writing the value and reading it back: 123.456 becomes
// "1.2346e+02", then 123.46. networkValues does not round this way, so its digits can be longer
// for the same element.
std::string elementValueText(const calc::NetworkElement &element)
{
    const std::string digits = written(element.value, std::chars_format::scientific, 4);
    const std::optional<double> rounded = wholeNumber(digits);
    return partsListValue(rounded ? *rounded : element.value, element.kind);
}

std::string_view positionText(calc::Position position)
{
    return position == calc::Position::Series ? "in serie" : "in parallelo";
}

// The order must match the cells that candidateCells pushes, one for one; a column added here
// needs its cell there.
std::vector<std::string> candidateColumns()
{
    return {"Rete", "RL a f [dB]", "Banda 3 dB", "Banda 10 dB", "Banda 20 dB", "Q caricato",
        "G 2f [dB]", "G 3f [dB]", "G 4f [dB]", "G 5f [dB]", "Parti"};
}

std::vector<CandidateCell> candidateCells(
    const calc::Network &network, const calc::NetworkFigures &figures)
{
    std::vector<CandidateCell> cells;
    cells.push_back({networkName(network), none});
    cells.push_back({decibelCell(figures.returnLossDb), figures.returnLossDb});
    cells.push_back(widthCell(figures.band3dB));
    cells.push_back(widthCell(figures.band10dB));
    cells.push_back(widthCell(figures.band20dB));
    if (figures.loadedQ)
        cells.push_back({qualityText(*figures.loadedQ), *figures.loadedQ});
    else
        cells.push_back({"\u2014", none});
    // One cell for each harmonic: the four headings from 2f to 5f need exactly four entries in
    // that order, or the parts count lands under the wrong heading.
    std::ranges::transform(
        figures.harmonics, std::back_inserter(cells), [](const calc::HarmonicGain &h) {
            return CandidateCell {
                std::isnan(h.gainDb) ? "\u2014" : decibelCell(h.gainDb), h.gainDb};
        });
    cells.push_back({std::to_string(figures.parts), static_cast<double>(figures.parts)});
    return cells;
}

std::string networkFiguresText(const calc::Network &network, const calc::NetworkFigures &figures)
{
    std::string text = networkName(network) + ", " + std::to_string(figures.parts)
        + (figures.parts == 1 ? " parte" : " parti") + ". Perdita di ritorno a "
        + frequencyText(network.frequencyMHz) + ": " + returnLossText(figures.returnLossDb) + "; "
        + bandText("banda a 3 dB", figures.band3dB, figures.loadedQ) + "; "
        + bandText("banda a 10 dB", figures.band10dB) + "; "
        + bandText("banda a 20 dB", figures.band20dB) + ". Guadagno di trasduttore";
    // The first harmonic continues the sentence after "trasduttore"; the later ones follow a
    // comma.
    const char *separator = " a ";
    for (const calc::HarmonicGain &h : figures.harmonics) {
        text += separator + std::to_string(h.n) + "f ("
            + harmonicFrequencyText(h.n * network.frequencyMHz) + "): " + gainText(h.gainDb);
        separator = ", a ";
    }
    return text + ".";
}

std::string networkDescription(const calc::Network &network)
{
    std::string text = "A sinistra il generatore, con l'impedenza interna Zs. ";
    const std::vector<std::string> names = calc::elementNames(network);
    if (names.empty())
        text += "Nessun elemento: il generatore è collegato direttamente al carico. ";
    // Each name is paired with the element at the same index, so elementNames must keep the
    // network's order. The elements form one sentence: a capital on the first, semicolons between,
    // a full stop after the last.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const calc::NetworkElement &e = network.elements[i];
        text += std::string(i == 0 ? "Poi " : "poi ") + std::string(kindText(e.kind)) + " "
            + names[i] + " " + std::string(positionText(e.position)) + " da " + elementValueText(e)
            + (i + 1 == names.size() ? ". " : "; ");
    }
    return text + "A destra il carico ZL.";
}

std::string networkValues(const calc::Network &network)
{
    // Fields are separated by tabs and rows by line feeds. The title row has two fields, the
    // heading and element rows four.
    std::string out = networkName(network) + "\t" + designName(namedDesign(network)) + "\n";
    out += "Elemento\tPosizione\tValore\tValore [F o H]\n";
    const std::vector<std::string> names = calc::elementNames(network);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const calc::NetworkElement &e = network.elements[i];
        out += names[i] + "\t" + std::string(positionText(e.position)) + "\t"
            + partsListValue(e.value, e.kind) + "\t" + siText(e) + "\n";
    }
    return out;
}

std::string harmonicName(int n)
{
    return n == 1 ? "f" : std::to_string(n) + "f";
}

std::string transmissionText(const std::vector<calc::HarmonicMark> &marks)
{
    std::string text = "Guadagno di trasduttore da f/2 a 5f.";
    // Capitalised because it follows a full stop; later marks continue the same sentence after a
    // semicolon.
    const char *separator = " A ";
    for (const calc::HarmonicMark &mark : marks) {
        text += separator + harmonicName(mark.n) + " (" + harmonicFrequencyText(mark.frequencyMHz)
            + "): " + gainText(mark.gainDb);
        separator = "; a ";
    }
    return text + ".";
}

TextOrReason networkNetlistText(const calc::Network &network, const calc::RealBuild *build)
{
    // These texts go only into the deck's heading line, in field order; networkNetlist takes the
    // terminals, the frequency and the element values from the network itself.
    const std::array<std::string, 5> typed {shortest(network.Zs.re), shortest(network.Zs.im),
        shortest(network.ZL.re), shortest(network.ZL.im), shortest(network.frequencyMHz)};
    return networkNetlist({typed[0], typed[1], typed[2], typed[3], typed[4]}, network, build);
}

} // namespace velunor::report
