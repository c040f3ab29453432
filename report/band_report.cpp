/*
 * Turns typed field texts plus a requested frequency band into band-matching results, and writes
 * them as tab-separated text, JSON, a netlist, a sweep table or table cells. The path from the
 * typed texts goes through bandFigures, which evaluates and builds the circuit, then figuresOver,
 * which checks the band, obtains the designs and attaches the Bode–Fano limit and the figures of a
 * real build; a caller that already has a circuit enters through bandFiguresOf. Failures travel as
 * a Reason that callers test for before touching the figures. The first entry of a successful
 * result is treated as the best design, so the order received from the design search must be kept.
 */
#include "report/band_report.h"

#include "report/measured_terminals.h"
#include "report/network_report.h"
#include "report/number_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string>

namespace velunor::report {

namespace {

using Json = nlohmann::ordered_json;

// The seed of the band designs' searches: fixed, so that a run gives the same network each time.
constexpr std::uint32_t searchSeed = 1;

// Wraps appendShortest, which appends to a string it is given, so that a number can be joined into
// a longer message as one expression.
std::string number(double value)
{
    std::string text;
    appendShortest(text, value);
    return text;
}

// A number with `decimals` decimals, as the build's lines write theirs.
std::string fixedText(double value, int decimals)
{
    std::array<char, 64> buffer {};
    const auto [end, error] = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    // to_chars fails only when the text does not fit in the 64 characters. With 3 decimals, 1e60
    // needs 61 digits, the point and the decimals, 65 in total, and so reads "inf".
    if (error != std::errc())
        return "inf";
    return {buffer.data(), end};
}

// Reads a number only if it takes up the whole text: "14 " and "14MHz" are refused because
// from_chars stops before the end, and "+14" because from_chars takes no plus sign. It does accept
// "inf" and "nan", so a value returned here need not be finite, and later checks must allow for
// that.
std::optional<double> readNumber(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string bandText(calc::FrequencyBand band)
{
    return "da " + number(band.lowMHz) + " a " + number(band.highMHz) + " MHz";
}

// Words the refusal for a problem that calc::bandProblem has reported; it does not look for
// problems itself. The model is used only for the limits of the measured range.
std::string problemMessage(calc::BandProblem problem, calc::FrequencyBand band, double designMHz,
    const calc::CircuitModel &m)
{
    switch (problem) {
    // One problem has two wordings. A band of 0 to 10 gets the first, because its lower limit is
    // not above zero; a band of 10 to 10 has usable limits and gets the second. The negated test
    // also sends a NaN limit to the first wording.
    case calc::BandProblem::Empty:
        if (!(std::isfinite(band.lowMHz) && std::isfinite(band.highMHz) && band.lowMHz > 0))
            return "gli estremi della banda devono essere frequenze maggiori di zero";
        return "la banda " + bandText(band)
            + " è vuota: il primo estremo deve essere minore del secondo";
    case calc::BandProblem::MissesDesign:
        return "la banda " + bandText(band)
            + " non contiene la frequenza di progetto F = " + number(designMHz) + " MHz";
    case calc::BandProblem::OutsideRange:
        return "la banda " + bandText(band)
            + " esce dall'intervallo in cui i file misurati sono noti, da " + number(m.lowestMHz)
            + " a " + number(m.highestMHz) + " MHz";
    }
    return {};
}

// Share of the theoretical limit that is reached: a worst return loss of 12 dB against a bound of
// 16 dB gives 0.75. An infinite bound gives 0 outright, since an infinite loss divided by it would
// be NaN. A bound of zero is not caught here and gives a non-finite ratio, which finiteOrNull and
// ratioText turn into null or words.
double ratioOf(double worstDb, double boundDb)
{
    if (std::isinf(boundDb))
        return 0;
    return worstDb / boundDb;
}

// JSON has no notation for infinity or NaN, so such figures become null.
Json finiteOrNull(double value)
{
    if (!std::isfinite(value))
        return nullptr;
    return value;
}

// The network object of the other network texts (report/network_report.h): its elements, with
// its figures around f between the band design's terminals.
Json networkObject(const BandFigures &figures)
{
    // Parsing the text that networkJsonText writes, rather than building the object again here,
    // keeps both outputs with the same keys and values.
    return Json::parse(networkJsonText(figures.design.network, figures.figures));
}

Json matchObject(const BandFigures &figures, calc::FrequencyBand band)
{
    const calc::WorstPoint &worst = figures.design.worst;
    Json match {
        {"low_mhz", band.lowMHz},
        {"high_mhz", band.highMHz},
        {"worst_rl_db", finiteOrNull(worst.returnLossDb)},
        {"worst_at_mhz", worst.atMHz},
        {"load_q", finiteOrNull(figures.limit.loadQ)},
        {"bode_fano_db", finiteOrNull(figures.limit.boundDb)},
        {"ratio", finiteOrNull(figures.ratio)},
    };
    // The "build" key is present only when a real build was computed. buildRatio can be
    // dereferenced under this test because figuresOver sets it together with buildWorst.
    if (figures.buildWorst)
        match["build"] = Json {
            {"worst_rl_db", finiteOrNull(figures.buildWorst->returnLossDb)},
            {"worst_at_mhz", figures.buildWorst->atMHz},
            {"ratio", finiteOrNull(*figures.buildRatio)},
            {"past_limit", *figures.buildRatio > 1},
        };
    return match;
}

std::string ratioText(double ratio)
{
    return std::isfinite(ratio) ? fixedText(ratio, 3) : "non calcolabile";
}

// Said where a lossy build's worst return loss passes the bound: the loss, not the match.
constexpr std::string_view pastLimitNote
    = "la realizzazione supera il limite di Bode–Fano, che vale per le reti senza perdite: la "
      "potenza dissipata nei componenti riduce la riflessione, non la adatta";

// The band figures of a design between its terminals (measured where a file gives them).
BandFiguresOrReason figuresOver(const calc::BuiltCircuit &circuit,
    const calc::CircuitModel &terminals, const BandRequest &request, const DesignOptions &options);

} // namespace

// Returns the refusal text, or nothing on success, and writes to band only on success. "14:14.35"
// gives 14 and 14.35. The text is split at the first colon, so "1:2:3" is refused because "2:3" is
// not a number. Order and sign are not checked here: "20:10" is read, and judging it is left to
// calc::bandProblem in figuresOver.
std::optional<std::string> readBand(std::string_view text, calc::FrequencyBand &band)
{
    const std::size_t colon = text.find(':');
    const std::string refused = "--band vuole due frequenze in MHz separate da \":\", "
                                "F1:F2, non \""
        + std::string(text) + "\"";
    if (colon == std::string_view::npos)
        return refused;
    const auto low = readNumber(text.substr(0, colon));
    const auto high = readNumber(text.substr(colon + 1));
    if (!low || !high)
        return refused;
    band = {*low, *high};
    return std::nullopt;
}

// Follows readBand's convention: an empty return means success, and a refusal leaves topology as
// it was. An empty topology after success is meaningful: it stands for "best" and makes
// figuresOver ask for designs without fixing a topology.
std::optional<std::string> readBandNetwork(
    std::string_view text, std::optional<calc::Topology> &topology)
{
    if (text == "best") {
        topology.reset();
        return std::nullopt;
    }
    constexpr std::array topologies {calc::Topology::Seed, calc::Topology::L, calc::Topology::Pi,
        calc::Topology::T, calc::Topology::Ladder2, calc::Topology::Ladder3};
    // Names are compared exactly with calc::topologyName, so a different letter case is refused.
    const auto *named = std::ranges::find_if(topologies,
        [&](calc::Topology candidate) { return text == calc::topologyName(candidate); });
    if (named != topologies.end()) {
        topology = *named;
        return std::nullopt;
    }
    return "--network vuole l, pi, t, ladder2, ladder3, seed o best, non \"" + std::string(text)
        + "\"";
}

// Takes the typed texts as far as a circuit and hands over to figuresOver. The evaluation must
// have produced a design before buildableCircuit is called, and either step can end the run with
// its own reason.
BandFiguresOrReason bandFigures(
    const input::FieldTexts &texts, const BandRequest &request, const DesignOptions &options)
{
    const Evaluation evaluation = evaluate(texts);
    if (!evaluation.designed())
        return Reason {evaluation.message};
    const CircuitOrReason built = buildableCircuit(evaluation);
    if (const auto *reason = std::get_if<Reason>(&built))
        return *reason;
    const auto &circuit = std::get<calc::BuiltCircuit>(built);
    // The generator and the load over frequency, measured where a file gives them; the seed's
    // own circuit between them.
    return figuresOver(circuit, measuredModel(circuit, options.measured), request, options);
}

namespace {

// Shared by the typed-text path and bandFiguresOf. On success the vector holds at least one entry,
// and callers rely on this when they take front() without a check.
BandFiguresOrReason figuresOver(const calc::BuiltCircuit &circuit,
    const calc::CircuitModel &terminals, const BandRequest &request, const DesignOptions &options)
{
    const double f = circuit.frequencyMHz;
    // The band is checked before anything else, so that the limit and the searches below run only
    // on a band that bandProblem lets through.
    if (const auto problem = calc::bandProblem(terminals, f, request.band))
        return Reason {problemMessage(*problem, request.band, f, terminals)};
    // The limit depends on the load and the band, not on the network, so it is computed once and
    // copied into each entry.
    const calc::BodeFanoLimit limit = calc::bodeFanoLimit(terminals.load, request.band);

    std::vector<calc::BandDesign> designs;
    if (!request.topology) {
        designs = calc::bandDesigns(terminals, f, request.band, searchSeed);
    } else if (*request.topology == calc::Topology::Seed) {
        // The seed is not searched for: its network is the circuit's own, and its worst point
        // comes straight from terminals, the model that already contains that circuit.
        calc::BandDesign seed;
        seed.network = calc::networkOf(circuit);
        seed.worst = calc::worstReturnLoss(terminals, request.band);
        designs.push_back(std::move(seed));
    } else if (auto design
        = calc::bandDesign(terminals, f, request.band, *request.topology, searchSeed)) {
        designs.push_back(std::move(*design));
    }
    if (designs.empty())
        return Reason {"nessuna rete " + std::string(calc::topologyName(*request.topology))
            + " adatta questi terminali sulla banda"};

    std::vector<BandFigures> figures;
    for (calc::BandDesign &design : designs) {
        BandFigures entry;
        entry.limit = limit;
        entry.ratio = ratioOf(design.worst.returnLossDb, limit.boundDb);
        // bandModel puts this design's network between the terminals; using terminals directly
        // would give the figures of the seed's circuit instead.
        entry.figures = calc::figuresOf(calc::bandModel(design.network, terminals), f,
            static_cast<int>(design.network.elements.size()));
        // For ideal components build, buildWorst and buildRatio stay empty, and the writers below
        // take that as the sign to leave out the build's lines, key or column.
        if (!options.build.ideal()) {
            calc::RealBuild build = calc::realBuild(design.network, options.build);
            // Only a side with a measured file is replaced; the other keeps what realBuild gave
            // it. Both replacements and the range must be in place before modelOf, or the build's
            // worst point would be computed with the wrong terminals.
            if (options.measured.source)
                build.source = terminals.source;
            if (options.measured.load)
                build.load = terminals.load;
            build.lowestMHz = terminals.lowestMHz;
            build.highestMHz = terminals.highestMHz;
            entry.buildWorst = calc::worstReturnLoss(calc::modelOf(build), request.band);
            entry.buildRatio = ratioOf(entry.buildWorst->returnLossDb, limit.boundDb);
            // Moved only now, since modelOf above still reads the build.
            entry.build = std::move(build);
        }
        entry.terminals = terminals;
        // The design goes last because its worst point, its network and its element count are read
        // by the steps above; moving it earlier would leave them reading a moved-from object.
        entry.design = std::move(design);
        figures.push_back(std::move(entry));
    }
    return figures;
}

} // namespace

} // namespace velunor::report

namespace velunor::report {

TextOrReason bandSummary(
    const input::FieldTexts &texts, const BandRequest &request, const DesignOptions &options)
{
    const BandFiguresOrReason result = bandFigures(texts, request, options);
    if (const auto *reason = std::get_if<Reason>(&result))
        return *reason;
    const auto &figures = std::get<std::vector<BandFigures>>(result);
    // Each entry carries the same limit, so the first one serves for the heading lines.
    const calc::BodeFanoLimit &limit = figures.front().limit;
    std::string out;
    out += "Banda\t" + number(request.band.lowMHz) + "\t" + number(request.band.highMHz)
        + "\tMHz\n";
    out += "Q del carico\t"
        + (std::isfinite(limit.loadQ) ? fixedText(limit.loadQ, 3) : std::string("non calcolabile"))
        + "\n";
    out += "Limite di Bode–Fano\t" + decibelText(limit.boundDb) + "\tdB\n";
    std::size_t rank = 0;
    for (const BandFigures &entry : figures) {
        const calc::Network &network = entry.design.network;
        out += "\nRete " + std::to_string(++rank) + "\t"
            + std::string(calc::topologyName(network.topology)) + "\t"
            + std::string(calc::variantName(network.variant)) + "\n";
        const std::vector<std::string> names = calc::elementNames(network);
        for (std::size_t i = 0; i < network.elements.size(); ++i) {
            const calc::NetworkElement &element = network.elements[i];
            out += names[i] + "\t"
                + (element.position == calc::Position::Series ? "in serie" : "in parallelo") + "\t"
                + partsListValue(roundedToDigits(element.value, 5), element.kind) + "\n";
        }
        out += "RL minima sulla banda\t" + decibelText(entry.design.worst.returnLossDb)
            + "\tdB\ta\t" + number(roundedToDigits(entry.design.worst.atMHz, 6)) + "\tMHz\n";
        out += "Rapporto al limite\t" + ratioText(entry.ratio) + "\n";
        if (entry.buildWorst) {
            out += "RL minima della realizzazione\t" + decibelText(entry.buildWorst->returnLossDb)
                + "\tdB\ta\t" + number(roundedToDigits(entry.buildWorst->atMHz, 6)) + "\tMHz\n";
            out += "Rapporto al limite della realizzazione\t" + ratioText(*entry.buildRatio) + "\n";
            // A NaN ratio fails this comparison, so the note appears only for a computed ratio
            // above 1.
            if (*entry.buildRatio > 1)
                out += std::string(pastLimitNote) + "\n";
        }
    }
    return out;
}

// Unlike the other writers, it gives a full document even on refusal: the ordinary evaluation with
// "band_error" added, paired with the reason so that the caller can still tell it failed.
std::pair<std::string, std::optional<Reason>> bandJson(
    const input::FieldTexts &texts, const BandRequest &request, const DesignOptions &options)
{
    const Evaluation evaluation = evaluate(texts);
    Json object = Json::parse(json(texts, evaluation, options));
    const BandFiguresOrReason result = bandFigures(texts, request, options);
    if (const auto *reason = std::get_if<Reason>(&result)) {
        object["band_error"] = reason->message;
        // By default dump throws on text that is not valid UTF-8; the replace handler writes a
        // replacement character instead.
        return {object.dump(2, ' ', false, Json::error_handler_t::replace) + "\n", *reason};
    }
    const auto &figures = std::get<std::vector<BandFigures>>(result);
    // Assigning replaces any "network" that the ordinary JSON already has, so the top-level keys
    // describe the first design, which also opens "band_designs".
    object["network"] = networkObject(figures.front());
    object["band_match"] = matchObject(figures.front(), request.band);
    Json ranked = Json::array();
    std::ranges::transform(figures, std::back_inserter(ranked), [&](const BandFigures &entry) {
        return Json {
            {"network", networkObject(entry)}, {"band_match", matchObject(entry, request.band)}};
    });
    object["band_designs"] = ranked;
    return {object.dump(2, ' ', false, Json::error_handler_t::replace) + "\n", std::nullopt};
}

} // namespace velunor::report

namespace velunor::report {

TextOrReason bandNetlist(
    const input::FieldTexts &texts, const BandRequest &request, const DesignOptions &options)
{
    const BandFiguresOrReason result = bandFigures(texts, request, options);
    if (const auto *reason = std::get_if<Reason>(&result))
        return *reason;
    const BandFigures &best = std::get<std::vector<BandFigures>>(result).front();
    // The build is passed as a pointer into result, which outlives the call; a null pointer stands
    // for ideal components.
    return networkNetlist(texts, best.design.network, best.build ? &*best.build : nullptr);
}

TextOrReason bandSweep(
    const input::FieldTexts &texts, const BandRequest &request, const DesignOptions &options)
{
    const BandFiguresOrReason result = bandFigures(texts, request, options);
    if (const auto *reason = std::get_if<Reason>(&result))
        return *reason;
    const BandFigures &best = std::get<std::vector<BandFigures>>(result).front();
    const calc::CircuitModel model = calc::bandModel(best.design.network, best.terminals);
    const std::optional<calc::CircuitModel> built
        = best.build ? std::optional(calc::modelOf(*best.build)) : std::nullopt;
    // The band and as much again on each side, kept within the terminals' range.
    const double width = request.band.highMHz - request.band.lowMHz;
    // A band of 14 to 15 MHz has a width of 1 and is swept from 13 to 16, unless the terminals'
    // range ends sooner.
    const double low = std::max(request.band.lowMHz - width, best.terminals.lowestMHz);
    const double high = std::min(request.band.highMHz + width, best.terminals.highestMHz);
    std::string out
        = built ? "# f_mhz\treturn_loss_db\tbuild_return_loss_db\n" : "# f_mhz\treturn_loss_db\n";
    for (int i = 0; i < bandSweepPoints; ++i) {
        // The last point is set to high itself, and the others are clamped, so that rounding in
        // the interpolation cannot put a frequency outside the terminals' range.
        const double f = std::max(low,
            std::min(high,
                i == bandSweepPoints - 1 ? high : low + (high - low) * i / (bandSweepPoints - 1)));
        // A wide band can reach below zero: 10 to 40 MHz would start at -20 if the range did not
        // stop it. Those points are dropped, so the table may have fewer than bandSweepPoints
        // rows.
        if (!(f > 0))
            continue;
        appendShortest(out, f);
        out += '\t';
        appendShortest(out, calc::returnLossDb(model, f));
        if (built) {
            out += '\t';
            appendShortest(out, calc::returnLossDb(*built, f));
        }
        out += '\n';
    }
    return out;
}

} // namespace velunor::report

namespace velunor::report {

// Does for two separate texts what readBand does for one, and also checks the band against the
// design frequency, so the refusal comes before any design is attempted. band changes only when
// the whole check passes.
std::optional<std::string> readWindowBand(
    std::string_view low, std::string_view high, double designMHz, calc::FrequencyBand &band)
{
    const auto lowValue = readNumber(low);
    const auto highValue = readNumber(high);
    if (!lowValue || !highValue)
        return "la banda vuole due frequenze in MHz, la inferiore e la superiore";
    const calc::FrequencyBand read {*lowValue, *highValue};
    const calc::CircuitModel everywhere; // typed terminals are known at every frequency
    if (const auto problem = calc::bandProblem(everywhere, designMHz, read))
        return problemMessage(*problem, read, designMHz, everywhere);
    band = read;
    return std::nullopt;
}

// Enters figuresOver with no measured files, default options and no topology, which asks for the
// designs of bandDesigns rather than one chosen network.
BandFiguresOrReason bandFiguresOf(const calc::BuiltCircuit &circuit, calc::FrequencyBand band)
{
    return figuresOver(circuit, measuredModel(circuit, {}), BandRequest {band, std::nullopt}, {});
}

std::string bandDesignName(const calc::Network &network)
{
    // Worked out before the switch but unused for the seed, whose name mentions no variant.
    const std::string variant
        = network.variant == calc::Variant::LowPass ? "passa-basso" : "passa-alto";
    switch (network.topology) {
    case calc::Topology::Seed:
        return "Pi di partenza (condensatori uguali) sulla banda";
    case calc::Topology::L:
        return "L " + variant + " sulla banda";
    case calc::Topology::Pi:
        return "Pi greco " + variant + " sulla banda";
    case calc::Topology::T:
        return "T " + variant + " sulla banda";
    case calc::Topology::Ladder2:
        return "Scala a due sezioni " + variant + " sulla banda";
    case calc::Topology::Ladder3:
        return "Scala a tre sezioni " + variant + " sulla banda";
    }
    return "Rete sulla banda";
}

// These headings belong to the two cells that bandCells inserts after the name; the order must
// change in both places together.
std::vector<std::string> bandColumns()
{
    return {"RL minima sulla banda [dB]", "Rapporto al limite di Bode–Fano"};
}

std::vector<CandidateCell> bandCells(const BandFigures &figures)
{
    std::vector<CandidateCell> cells = candidateCells(figures.design.network, figures.figures);
    // Only the text of the name cell is replaced; its key is carried over from candidateCells,
    // which must therefore return at least one cell.
    cells.front() = {bandDesignName(figures.design.network), cells.front().key};
    // The cell's text is formatted, while its key keeps the unrounded figure.
    const double worst = figures.design.worst.returnLossDb;
    // Beside the name, where the eye looks first.
    cells.insert(cells.begin() + 1,
        {CandidateCell {decibelText(worst), worst},
            CandidateCell {ratioText(figures.ratio), figures.ratio}});
    return cells;
}

// Gives the figures of bandSummary as one sentence, with the same rounding: six digits for the
// frequency and three decimals for Q and the ratio.
std::string bandMatchText(const BandFigures &figures, calc::FrequencyBand band)
{
    const calc::WorstPoint &worst = figures.design.worst;
    return "Sulla banda " + bandText(band) + ": RL minima " + decibelText(worst.returnLossDb)
        + " dB a " + number(roundedToDigits(worst.atMHz, 6)) + " MHz; limite di Bode–Fano "
        + decibelText(figures.limit.boundDb) + " dB (Q del carico "
        + (std::isfinite(figures.limit.loadQ) ? fixedText(figures.limit.loadQ, 3)
                                              : std::string("non calcolabile"))
        + "); rapporto al limite " + ratioText(figures.ratio) + ".";
}

} // namespace velunor::report
