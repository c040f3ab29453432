// The texts of a chosen network and of the comparison of every candidate: the readings of
// --network, --q and --rank, the plain lines, the JSON objects and the sweep. The deck is in
// netlist.cpp, beside the seed's.

#include "report/network_report.h"

#include "calc/adaptive_sweep.h"
#include "input/quantities.h"
#include "report/build_json.h"
#include "report/number_text.h"
#include "report/response_summary.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace velunor::report {

namespace {

using Json = nlohmann::ordered_json;
using calc::Topology;
using calc::Variant;

// The text goes between the quotes as it was typed, with nothing escaped, so a refusal shows
// exactly what was read.
std::string quotedText(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// A number with two decimals, without a sign on a value that rounds to zero.
std::string twoDecimals(double value)
{
    // Fixed notation writes out the whole integer part, so a very large value can need more than
    // these 64 characters. to_chars then reports an error and the value is written as "inf" or
    // "-inf" by its sign.
    std::array<char, 64> buffer {};
    const auto [end, error] = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 2);
    if (error != std::errc())
        return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
    std::string text(buffer.data(), end);
    // A value such as -0.004 is formatted as "-0.00"; dropping the first character leaves "0.00".
    // A value of -0.006 becomes "-0.01" and keeps its sign.
    if (text == "-0.00")
        text.erase(0, 1);
    return text;
}

// The two-decimal text read back.
double readBack(const std::string &text)
{
    // The result stays 0 if the text holds no number. The callers pass text made by twoDecimals,
    // so what is read is the rounded value as a reader sees it.
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

Json numberOrNull(double value)
{
    // JSON has no notation for NaN or infinity. The infinite return loss of a perfect match and
    // the NaN Q of the seed's design therefore become null.
    if (!std::isfinite(value))
        return nullptr;
    return value;
}

Json optionalNumber(const std::optional<double> &value)
{
    // A missing value and one that is not finite both end as null, so the JSON does not tell them
    // apart.
    return value ? numberOrNull(*value) : Json(nullptr);
}

Json bandJson(const std::optional<calc::Band> &band)
{
    // A band that is not reached is null as a whole. A band that is reached is a pair, in which an
    // edge beyond the walk is null by itself, as in [13.3, null].
    if (!band)
        return nullptr;
    return Json::array({optionalNumber(band->lowMHz), optionalNumber(band->highMHz)});
}

std::string_view variantWords(Variant variant)
{
    return variant == Variant::LowPass ? "passa-basso" : "passa-alto";
}

std::string_view positionWords(calc::Position position)
{
    return position == calc::Position::Series ? "in serie" : "in parallelo";
}

// A Q as the texts write it: the one asked with its shortest digits, an L's own to three
// significant digits; "-" for the seed's design, which has none.
std::string qWords(const calc::Network &network)
{
    if (!std::isfinite(network.q))
        return "-";
    if (network.topology == Topology::L)
        return qualityText(network.q);
    return plainNumber(network.q);
}

// Fields are separated by tabs. Without a unit its tab is left out too, so a line has either two
// or three fields and no empty one at its end.
void appendLine(
    std::string &out, std::string_view caption, std::string_view text, std::string_view unit = {})
{
    out.append(caption).append("\t").append(text);
    if (!unit.empty())
        out.append("\t").append(unit);
    out.append("\n");
}

// A band's edges in MHz as a reader writes them: "13.3117–14.7209"; an unknown edge "oltre
// l'intervallo", a band not reached "non raggiunta".
std::string edgesText(const std::optional<calc::Band> &band)
{
    if (!band)
        return "non raggiunta";
    // The digit count is taken once from the whole band and used for both edges, so the two
    // numbers are written to the same precision.
    const int digits = edgeDigits(*band);
    const auto edge = [digits](const std::optional<double> &e) {
        return e ? edgeText(*e, digits) : std::string("oltre l'intervallo");
    };
    // The dash is tight between two numbers and has spaces around it when an edge is given in
    // words, as in "13.3117 – oltre l'intervallo".
    const char *dash = band->lowMHz && band->highMHz ? "\u2013" : " \u2013 ";
    return edge(band->lowMHz) + dash + edge(band->highMHz);
}

std::string returnLossWords(double dB)
{
    // Positive infinity alone is put into words. The callers that add a unit must leave it out in
    // that case, as figureLines does.
    if (std::isinf(dB) && dB > 0)
        return "adattamento perfetto";
    return twoDecimals(dB);
}

// The candidate's place under a rank: lower first.
struct RankKey
{
    double first = 0;
    double second = 0;
};

// The width of the 3 dB band for ranking: +infinity where it reaches past the walk on a side,
// below any width where it is not reached.
double rankWidth(const calc::NetworkFigures &figures)
{
    // A measured width is not negative, so -1 ranks below even the narrowest band that is reached.
    if (!figures.band3dB)
        return -1;
    if (!figures.band3dB->lowMHz || !figures.band3dB->highMHz)
        return std::numeric_limits<double>::infinity();
    return *figures.band3dB->highMHz - *figures.band3dB->lowMHz;
}

// Turns the figures into two numbers for rankCandidates, which puts the lower first. It reads the
// first two harmonics, 2f and 3f, so it must be given a candidate that was made: one with a reason
// has empty figures.
RankKey rankKey(const Candidate &c, NetworkRank rank)
{
    const calc::NetworkFigures &f = c.figures;
    switch (rank) {
    case NetworkRank::Bandwidth:
        // The widest band must come first while lower keys win, hence the minus sign. Widths of
        // 1.4 and 0.9 MHz give -1.4 and -0.9, an open band gives -infinity and comes first, and an
        // unreached one gives 1 and comes last. Equal widths are settled by the lower gain at 2f.
        return {-rankWidth(f), f.harmonics[0].gainDb};
    case NetworkRank::Harmonics:
        return {f.harmonics[0].gainDb, f.harmonics[1].gainDb};
    case NetworkRank::Parts:
        return {static_cast<double>(f.parts), f.harmonics[0].gainDb};
    }
    return {};
}

// Builds a network with its terminals, kind and Q but no elements. It stands in the list for a
// candidate that could not be made, so that its row can still say what was tried.
calc::Network namedNetwork(const calc::Terminals &t, Topology topology, Variant variant, double q)
{
    calc::Network network;
    network.topology = topology;
    network.variant = variant;
    network.q = q;
    network.Zs = t.Zs;
    network.ZL = t.ZL;
    network.frequencyMHz = t.frequencyMHz;
    return network;
}

// Why a design of a usable Q gives no network: its match at f is not exact enough.
constexpr std::string_view noDesignMessage
    = "Questa rete non si può progettare con questi valori: il suo adattamento a f non "
      "raggiunge la precisione richiesta.";

// A pi or a T at q, or why there is none.
std::variant<calc::Network, Reason> designed(
    const calc::Terminals &t, Topology topology, Variant variant, double q)
{
    // The minimum is checked before the design is tried, so that a Q that is too low gets the
    // message naming the least value, not the general one about precision. A Q equal to the
    // minimum passes.
    const double least = calc::minimumQ(topology, t);
    if (q < least)
        return Reason {minimumQMessage(least)};
    // Whatever is not Pi is designed as a T here, so a caller must pass one of those two
    // topologies.
    const std::optional<calc::Network> network
        = topology == Topology::Pi ? calc::piNetwork(t, variant, q) : calc::tNetwork(t, variant, q);
    if (!network)
        return Reason {std::string(noDesignMessage)};
    return *network;
}

// Elements run from the generator to the load, so the first one tells which side the shunt part of
// an L is on. A network without elements gives false.
bool shuntAtGenerator(const calc::Network &network)
{
    return !network.elements.empty() && network.elements.front().position == calc::Position::Shunt;
}

Json elementJson(const calc::NetworkElement &element, const std::string &name)
{
    // The same value is given twice: as a number in F or H for programs, and as the text of a
    // parts list for people.
    return Json {{"name", name},
        {"position", element.position == calc::Position::Series ? "series" : "shunt"},
        {"kind", element.kind == calc::ElementKind::Capacitor ? "capacitor" : "inductor"},
        {"value", calc::valueSI(element)}, {"text", partsListValue(element.value, element.kind)}};
}

// Writes one network that was made, both as an object of its own and as an entry of the
// comparison. Keys appear in the order they are set here, since the JSON type keeps insertion
// order.
Json networkObject(const calc::Network &network, const calc::NetworkFigures &figures)
{
    Json object;
    object["topology"] = std::string(calc::topologyName(network.topology));
    object["variant"] = std::string(calc::variantName(network.variant));
    object["q"] = numberOrNull(network.q);
    // The ordered JSON type keeps its members in a vector, so adding another key can move them and
    // leave this reference dangling. The array must be filled before the next key is set; the same
    // holds for the harmonics below.
    Json &elements = object["elements"] = Json::array();
    // The names run parallel to network.elements: name i belongs to element i.
    const std::vector<std::string> names = calc::elementNames(network);
    for (std::size_t i = 0; i < names.size(); ++i)
        elements.push_back(elementJson(network.elements[i], names[i]));
    object["return_loss_db"] = numberOrNull(figures.returnLossDb);
    object["band_3db_mhz"] = bandJson(figures.band3dB);
    object["band_10db_mhz"] = bandJson(figures.band10dB);
    object["band_20db_mhz"] = bandJson(figures.band20dB);
    object["loaded_q"] = optionalNumber(figures.loadedQ);
    Json &harmonics = object["harmonics"] = Json::array();
    std::ranges::transform(
        figures.harmonics, std::back_inserter(harmonics), [](const calc::HarmonicGain &h) {
            return Json {{"n", h.n}, {"gain_db", numberOrNull(h.gainDb)}};
        });
    object["parts"] = figures.parts;
    return object;
}

// Begins with the same three keys as networkObject and then gives the reason. A reader of the
// comparison can tell the two kinds of entry apart by whether "reason" is present.
Json unmadeObject(const calc::Network &network, const std::string &reason)
{
    return Json {{"topology", std::string(calc::topologyName(network.topology))},
        {"variant", std::string(calc::variantName(network.variant))},
        {"q", numberOrNull(network.q)}, {"reason", reason}};
}

std::string jsonText(const Json &object)
{
    return object.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

Json inputsObject(const input::FieldTexts &texts)
{
    // The keys must stay in the order of the field texts, since the loop pairs them by index. The
    // values are the typed strings, not the numbers read from them.
    constexpr std::array<std::string_view, 5> keys {"re_zs", "im_zs", "re_zl", "im_zl", "f"};
    Json inputs = Json::object();
    for (std::size_t i = 0; i < keys.size(); ++i)
        inputs[std::string(keys.at(i))] = std::string(texts.at(i));
    return inputs;
}

// The order matters: the operating point and the drawn builds are both worked out from the real
// build made first.
BuildFigures networkBuild(const calc::Network &network, const calc::BuildOptions &options)
{
    BuildFigures figures;
    figures.build = calc::realBuild(network, options);
    figures.point = calc::buildOperatingPoint(figures.build);
    figures.tolerance = calc::drawBuilds(figures.build, options);
    return figures;
}

} // namespace

std::string minimumQText(double minimum)
{
    // Two decimals rounded up; a step more where rounding the text takes it below the minimum.
    double up = std::ceil(minimum * 100) / 100;
    // For a minimum of √3 the product is 173.205, ceil gives 174 and the text is "1.74". Rounding
    // to nearest would give "1.73", which is below the minimum and would itself be refused.
    std::string text = twoDecimals(up);
    // When the minimum lies a hair above a hundredth, multiplying by 100 can round to the whole
    // number itself, so ceil adds nothing. The text then reads back too low, and one more step of
    // 0.01 brings it above.
    while (readBack(text) < minimum) {
        up += 0.01;
        text = twoDecimals(up);
    }
    return text;
}

std::string minimumQMessage(double minimum)
{
    return "Q deve essere almeno " + minimumQText(minimum) + " per questa rete";
}

// Accepts a plain number above zero and writes q as the last step, so a refused text leaves q as
// it was. The least Q of a network is not checked here, since it depends on the terminals;
// designed() does that.
std::optional<std::string> readNetworkQ(std::string_view text, double &q)
{
    double value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The number must take up the whole text. from_chars skips no blanks, takes no leading plus
    // and ignores the locale, so " 5", "+5", "10x" and "1,5" are refused. So are "inf" and "nan",
    // which it does parse, and "1e999", which is out of range.
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        return "Il Q della rete deve essere un numero maggiore di zero; " + quotedText(text)
            + " non è un numero.";
    if (!(value > 0))
        return "Il Q della rete deve essere maggiore di zero, non " + quotedText(text) + ".";
    q = value;
    return std::nullopt;
}

std::optional<std::string> readTopology(std::string_view text, calc::Topology &topology)
{
    // Just these four can be asked for by name. The ladder topologies that networkTitle can write
    // are not in the list, so their names are refused. The match is exact, including case, and the
    // list in the message below must be kept in step.
    constexpr std::array<Topology, 4> named {
        Topology::Seed, Topology::L, Topology::Pi, Topology::T};
    const auto *found
        = std::ranges::find_if(named, [text](Topology t) { return text == calc::topologyName(t); });
    if (found != named.end()) {
        topology = *found;
        return std::nullopt;
    }
    return "Rete sconosciuta: " + quotedText(text) + "; le reti sono seed, l, pi e t.";
}

// readRank compares against these names and compareJson writes them, so a rank in the output can
// be given back as input unchanged.
std::string_view rankName(NetworkRank rank)
{
    switch (rank) {
    case NetworkRank::Bandwidth:
        return "bandwidth";
    case NetworkRank::Harmonics:
        return "harmonics";
    case NetworkRank::Parts:
        return "parts";
    }
    // Reached only with a value outside the enumeration.
    return "harmonics";
}

std::optional<std::string> readRank(std::string_view text, NetworkRank &rank)
{
    // A new rank needs an entry here, a case in rankName and in rankKey, and a mention in the
    // message below.
    constexpr std::array<NetworkRank, 3> named {
        NetworkRank::Bandwidth, NetworkRank::Harmonics, NetworkRank::Parts};
    const auto *found
        = std::ranges::find_if(named, [text](NetworkRank r) { return text == rankName(r); });
    if (found != named.end()) {
        rank = *found;
        return std::nullopt;
    }
    return "Ordine sconosciuto: " + quotedText(text)
        + "; gli ordini sono bandwidth, harmonics e parts.";
}

calc::Terminals terminalsOf(const Evaluation &evaluation)
{
    const calc::Inputs &in = evaluation.inputs;
    return {{in.reZs, in.imZs}, {in.reZL, in.imZL}, in.frequencyMHz};
}

// A Q that was asked for is returned unchanged, even below the minimum, so that designed() can
// refuse it with a message. Without one the default is raised where the network needs more.
double designQ(calc::Topology topology, const calc::Terminals &terminals, std::optional<double> q)
{
    if (q)
        return *q;
    // The minimum is taken as its rounded text read back, so the Q used is the one the texts show
    // and is not below the minimum. A minimum of 12.341 gives 12.35 where the default is lower.
    return std::max(defaultNetworkQ, readBack(minimumQText(calc::minimumQ(topology, terminals))));
}

// The one place where a choice becomes a network; the summary, JSON, deck, sweep and batch row all
// come through it. A choice's Q counts for the pi and the T, and is ignored for the seed's design
// and the L.
std::variant<calc::Network, Reason> chosenNetwork(
    const Evaluation &evaluation, const NetworkChoice &choice)
{
    // Checked first for every topology: where the evaluation gives no buildable circuit, an L, a
    // pi or a T is refused too, with the same reason.
    const CircuitOrReason built = buildableCircuit(evaluation);
    if (const auto *reason = std::get_if<Reason>(&built))
        return *reason;
    if (choice.topology == Topology::Seed)
        return calc::networkOf(std::get<calc::BuiltCircuit>(built));
    const calc::Terminals t = terminalsOf(evaluation);
    if (choice.topology == Topology::L) {
        std::optional<calc::Network> best;
        // Several L networks can share a variant. The one with the lowest Q is taken, so of Q 1.73
        // and 2.4 the first wins, and on a tie the earlier stays. Moving out of n is fine because
        // the vector is a temporary of this loop.
        for (calc::Network &n : calc::lNetworks(t))
            if (n.variant == choice.variant && (!best || n.q < best->q))
                best = std::move(n);
        if (!best)
            return Reason {std::string(noDesignMessage)};
        return *best;
    }
    return designed(t, choice.topology, choice.variant, designQ(choice.topology, t, choice.q));
}

// Gives one line such as "L passa-basso (parallelo al carico), Q 1.73". The seed's design returns
// early because it has no Q to show.
std::string networkTitle(const calc::Network &network)
{
    if (network.topology == Topology::Seed)
        return "pi del progetto";
    const std::string name = network.topology == Topology::L ? "L"
        : network.topology == Topology::Pi                   ? "pi"
        : network.topology == Topology::T                    ? "T"
        : network.topology == Topology::Ladder2              ? "a scala di due sezioni"
                                                             : "a scala di tre sezioni";
    std::string title = name + " " + std::string(variantWords(network.variant));
    // Two L networks of the same variant can differ in the side their shunt part is on, so the
    // title says which it is.
    if (network.topology == Topology::L)
        title
            += shuntAtGenerator(network) ? " (parallelo al generatore)" : " (parallelo al carico)";
    return title + ", Q " + qWords(network);
}

void rankCandidates(std::vector<Candidate> &list, NetworkRank rank)
{
    // The sort is stable, so candidates with equal keys stay in the order candidates() added them:
    // the seed's, the L networks, the pi and then the T.
    std::ranges::stable_sort(list, [rank](const Candidate &a, const Candidate &b) {
        // Candidates that could not be made go after those that were. Two of them compare as equal
        // and keep their order, and their empty figures are not read.
        if (a.reason || b.reason)
            return !a.reason && b.reason;
        const RankKey ka = rankKey(a, rank);
        const RankKey kb = rankKey(b, rank);
        if (ka.first != kb.first)
            return ka.first < kb.first;
        return ka.second < kb.second;
    });
}

std::variant<std::vector<Candidate>, Reason> candidates(
    const Evaluation &evaluation, std::optional<double> q, NetworkRank rank)
{
    // A refusal here ends the whole comparison, since the other networks depend on the same
    // buildable circuit. Later failures affect one candidate alone.
    const std::variant<calc::Network, Reason> seed = chosenNetwork(evaluation, NetworkChoice {});
    if (const auto *reason = std::get_if<Reason>(&seed))
        return *reason;
    std::vector<Candidate> list;
    const auto add = [&list](const calc::Network &network) {
        // The figures are worked out once, as the candidate is added; the ranking and both outputs
        // then read them from the list.
        list.push_back({network, calc::figuresOf(network), std::nullopt});
    };
    add(std::get<calc::Network>(seed));
    const calc::Terminals t = terminalsOf(evaluation);
    // Every L network is listed, in both variants and with the shunt on either side, where
    // chosenNetwork would keep just one.
    for (const calc::Network &n : calc::lNetworks(t))
        add(n);
    for (const Topology topology : {Topology::Pi, Topology::T})
        for (const Variant variant : {Variant::LowPass, Variant::HighPass}) {
            // Without a Q the pi and the T each start from their own minimum, so the two can be
            // listed at different values.
            const double at = designQ(topology, t, q);
            const std::variant<calc::Network, Reason> n = designed(t, topology, variant, at);
            // A design that fails is kept, with the Q that was tried, empty figures and its
            // reason. Whoever reads the list must look at the reason before using the figures.
            if (const auto *network = std::get_if<calc::Network>(&n))
                add(*network);
            else
                list.push_back(
                    {namedNetwork(t, topology, variant, at), {}, std::get<Reason>(n).message});
        }
    rankCandidates(list, rank);
    return list;
}

std::string figureLines(const calc::NetworkFigures &figures)
{
    std::string out;
    // A perfect match is written in words, and "[dB]" after words would make no sense. The bands
    // follow the same rule: the unit appears when the band is reached.
    const bool perfect = std::isinf(figures.returnLossDb) && figures.returnLossDb > 0;
    appendLine(out, "Perdita di ritorno a f", returnLossWords(figures.returnLossDb),
        perfect ? "" : "[dB]");
    // The pairs hold pointers to the bands, so the first star gives the optional band and the test
    // on it asks whether the band was reached.
    for (const auto &[name, band] : {std::pair {"Banda a 3 dB", &figures.band3dB},
             std::pair {"Banda a 10 dB", &figures.band10dB},
             std::pair {"Banda a 20 dB", &figures.band20dB}})
        appendLine(out, name, edgesText(*band), *band ? "[MHz]" : "");
    appendLine(out, "Q caricato (f / larghezza a 3 dB)",
        figures.loadedQ ? qualityText(*figures.loadedQ) : "non noto");
    for (const calc::HarmonicGain &h : figures.harmonics)
        appendLine(out, "Guadagno a " + std::to_string(h.n) + "f", twoDecimals(h.gainDb), "[dB]");
    appendLine(out, "Componenti", std::to_string(figures.parts));
    return out;
}

TextOrReason networkSummary(const input::FieldTexts &texts, const NetworkChoice &choice,
    const calc::BuildOptions &options, const ChoiceOptions &extra)
{
    const Evaluation evaluation = evaluate(texts);
    const std::variant<calc::Network, Reason> chosen = chosenNetwork(evaluation, choice);
    if (const auto *reason = std::get_if<Reason>(&chosen))
        return *reason;
    const auto &network = std::get<calc::Network>(chosen);
    const calc::NetworkFigures figures = calc::figuresOf(network);
    // The seed's design has a summary of its own, which already covers the build and the extra
    // choices. The network's title and figures are added at its end, and a refusal from it is
    // passed on untouched.
    if (network.topology == Topology::Seed) {
        TextOrReason plain = summary(texts, DesignOptions {options, {}, extra});
        if (auto *text = std::get_if<std::string>(&plain))
            *text += "Rete\t" + networkTitle(network) + "\n" + figureLines(figures);
        return plain;
    }
    using input::Quantity;
    std::string out;
    // Must be in the order of the field texts, which are read by the same index.
    constexpr std::array<Quantity, 5> inputs {
        Quantity::ReZs, Quantity::ImZs, Quantity::ReZL, Quantity::ImZL, Quantity::Frequency};
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const input::QuantityTexts &q = input::quantityTexts(inputs.at(i));
        appendLine(out, q.caption, texts.at(i), q.unit);
    }
    appendLine(out, "Rete", networkTitle(network));
    const std::vector<std::string> names = calc::elementNames(network);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const calc::NetworkElement &e = network.elements[i];
        appendLine(out, names[i] + " " + std::string(positionWords(e.position)),
            partsListValue(e.value, e.kind));
    }
    out += figureLines(figures);
    // The extra choices can need the build's figures even when the parts are ideal. The build is
    // therefore worked out in both cases, and showBuild tells choiceLines whether to write the
    // build's own lines too.
    const bool showBuild = !options.ideal() || extra.asksBuild();
    if (showBuild || extra.any()) {
        const TextOrReason lines
            = choiceLines(networkBuild(network, options), options, extra, showBuild);
        // A refused choice refuses the whole summary: the lines gathered so far are dropped, not
        // returned half finished.
        if (const auto *reason = std::get_if<Reason>(&lines))
            return *reason;
        out += std::get<std::string>(lines);
    }
    return out;
}

std::string networkJsonText(const calc::Network &network, const calc::NetworkFigures &figures)
{
    return jsonText(networkObject(network, figures));
}

std::string networkJson(const input::FieldTexts &texts, const Evaluation &evaluation,
    const NetworkChoice &choice, const calc::BuildOptions &options, bool &made,
    const ChoiceOptions &extra)
{
    // The plain object of the seed's design, without its build: the build is the chosen one's.
    Json object = Json::parse(json(texts, evaluation));
    // Set to true only once a network has been chosen. Both early returns leave it false while
    // still giving a complete JSON text.
    made = false;
    // Without a design the plain object is returned as it is, with no "network" key. A design
    // whose network cannot be made does get that key, holding the reason.
    if (!evaluation.designed())
        return jsonText(object);
    const std::variant<calc::Network, Reason> chosen = chosenNetwork(evaluation, choice);
    if (const auto *reason = std::get_if<Reason>(&chosen)) {
        calc::Network asked;
        asked.topology = choice.topology;
        asked.variant = choice.variant;
        // Records the Q that was asked for, not the one worked out in its place. When none was
        // given, NaN is written as null.
        if (choice.topology == Topology::Pi || choice.topology == Topology::T)
            asked.q = choice.q ? *choice.q : std::numeric_limits<double>::quiet_NaN();
        object["network"] = unmadeObject(asked, reason->message);
        return jsonText(object);
    }
    made = true;
    const auto &network = std::get<calc::Network>(chosen);
    object["network"] = networkObject(network, calc::figuresOf(network));
    if (extra.any()) {
        // The seed's design is built as its own parts, as its summary builds it.
        const std::optional<BuildFigures> seed = network.topology == Topology::Seed
            ? buildFigures(evaluation, options)
            : std::optional<BuildFigures> {};
        // The last argument is the test networkSummary uses for showBuild: non-ideal parts, or an
        // extra choice that asks for the build. Without extra choices the branch below adds the
        // build just for non-ideal parts.
        addChoiceJson(object, seed ? *seed : networkBuild(network, options), options, extra,
            !options.ideal() || extra.asksBuild());
    } else if (!options.ideal()) {
        object["build"] = buildJson(networkBuild(network, options), options);
    }
    return jsonText(object);
}

TextOrReason compareText(const input::FieldTexts &texts, std::optional<double> q, NetworkRank rank)
{
    const auto list = candidates(evaluate(texts), q, rank);
    if (const auto *reason = std::get_if<Reason>(&list))
        return *reason;
    std::string out = "rete\tvariante\tQ\tcomponenti\tperdita di ritorno a f [dB]\t"
                      "banda a 3 dB [MHz]\tQ caricato\t2f [dB]\t3f [dB]\t4f [dB]\t5f [dB]\t"
                      "elementi\n";
    for (const Candidate &c : std::get<std::vector<Candidate>>(list)) {
        const calc::Network &n = c.network;
        out.append(calc::topologyName(n.topology)).append("\t");
        out.append(variantWords(n.variant)).append("\t").append(qWords(n)).append("\t");
        // The reason takes the place of the parts count and ends the row, so such a row has four
        // fields where a full one has twelve.
        if (c.reason) {
            out.append(*c.reason).append("\n");
            continue;
        }
        const calc::NetworkFigures &f = c.figures;
        out.append(std::to_string(f.parts)).append("\t");
        out.append(returnLossWords(f.returnLossDb)).append("\t");
        out.append(edgesText(f.band3dB)).append("\t");
        out.append(f.loadedQ ? qualityText(*f.loadedQ) : "non noto");
        // Each gain brings its own tab, so the harmonics must be the four from 2f to 5f, in that
        // order, to stand under their headers.
        for (const calc::HarmonicGain &h : f.harmonics)
            out.append("\t").append(twoDecimals(h.gainDb));
        out.append("\t");
        const std::vector<std::string> names = calc::elementNames(n);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const calc::NetworkElement &e = n.elements[i];
            // The elements share one field and are joined by commas, since a tab would start a new
            // column.
            if (i > 0)
                out.append(", ");
            out.append(names[i]).append(" ").append(positionWords(e.position)).append(" ");
            out.append(partsListValue(e.value, e.kind));
        }
        out.append("\n");
    }
    return out;
}

std::string compareJson(const input::FieldTexts &texts, const Evaluation &evaluation,
    std::optional<double> q, NetworkRank rank, bool &made)
{
    Json object;
    object["inputs"] = inputsObject(texts);
    object["message"] = evaluation.message.empty() ? Json(nullptr) : Json(evaluation.message);
    object["rank"] = std::string(rankName(rank));
    // The Q as asked, or null. The Q used for each pi and T is in that network's own object.
    object["q"] = q ? Json(*q) : Json(nullptr);
    const auto list = candidates(evaluation, q, rank);
    // True as soon as there is a list, even if some of its networks could not be made. It is false
    // when the comparison as a whole is refused, and the object then has "reason" in place of
    // "networks".
    made = std::holds_alternative<std::vector<Candidate>>(list);
    if (const auto *reason = std::get_if<Reason>(&list)) {
        object["reason"] = reason->message;
        return jsonText(object);
    }
    Json &networks = object["networks"] = Json::array();
    std::ranges::transform(std::get<std::vector<Candidate>>(list), std::back_inserter(networks),
        [](const Candidate &c) {
            return c.reason ? unmadeObject(c.network, *c.reason)
                            : networkObject(c.network, c.figures);
        });
    return jsonText(object);
}

TextOrReason networkNetlist(const input::FieldTexts &texts, const NetworkChoice &choice,
    const calc::BuildOptions &options, const ChoiceOptions &extra)
{
    const std::variant<calc::Network, Reason> chosen = chosenNetwork(evaluate(texts), choice);
    if (const auto *reason = std::get_if<Reason>(&chosen))
        return *reason;
    const auto &network = std::get<calc::Network>(chosen);
    // A null build asks for the deck of the ideal parts. On this path the extra choices are not
    // used.
    if (options.ideal())
        return networkNetlist(texts, network, nullptr);
    const calc::RealBuild build = chosenBuild(calc::realBuild(network, options), options, extra);
    return networkNetlist(texts, network, &build);
}

TextOrReason networkSweep(const input::FieldTexts &texts, const NetworkChoice &choice,
    const calc::BuildOptions &options, bool harmonics, const ChoiceOptions &extra)
{
    const std::variant<calc::Network, Reason> chosen = chosenNetwork(evaluate(texts), choice);
    if (const auto *reason = std::get_if<Reason>(&chosen))
        return *reason;
    const auto &network = std::get<calc::Network>(chosen);
    const double f = network.frequencyMHz;
    // The ideal model is first and the build's, if there is one, second. The columns below follow
    // that order.
    std::vector<calc::CircuitModel> models {calc::modelOf(network)};
    if (!options.ideal())
        models.push_back(
            calc::modelOf(chosenBuild(calc::realBuild(network, options), options, extra)));
    // The range and the special frequencies come from the ideal model alone, so adding a build
    // does not change the span that is drawn.
    const calc::Response r = calc::refinedModelResponse(models[0], f);
    std::vector<double> always = calc::specialFrequencies(f, r);
    calc::SweepRange range = r.range;
    // For f = 14 MHz the range is 7 to 70 MHz, with points forced at 28, 42, 56 and 70. The
    // harmonics are appended after the special frequencies, so the list is put back in order
    // before it is used.
    if (harmonics) {
        // The transmission tab's range, each harmonic a point.
        range = {f / 2, 5 * f};
        for (int n = 2; n <= 5; ++n)
            always.push_back(n * f);
        std::ranges::sort(always);
    }
    const std::vector<std::vector<calc::ResponsePoint>> curves
        = calc::adaptiveModelsResponse(models, f, range, always);
    std::string out = "# f_mhz\treturn_loss_db\tgain_db";
    if (models.size() > 1)
        out += "\tbuild_return_loss_db\tbuild_gain_db";
    out += "\n";
    // The tab is written even when the value is not finite, which leaves an empty cell and keeps
    // later values in their columns.
    const auto cell = [&out](double value) {
        out += '\t';
        if (std::isfinite(value))
            appendShortest(out, value);
    };
    for (std::size_t i = 0; i < curves[0].size(); ++i) {
        const double fx = curves[0][i].frequencyMHz;
        if (!std::isfinite(fx))
            continue;
        appendShortest(out, fx);
        // The row's frequency is that of the first curve. The size check guards against a curve
        // with fewer points. The return loss comes from the curve, while the gain is worked out
        // again from the model at that frequency.
        for (std::size_t m = 0; m < models.size() && i < curves[m].size(); ++m) {
            cell(curves[m][i].returnLossDb);
            cell(calc::operatingPoint(models[m], fx).gainDb);
        }
        out += '\n';
    }
    return out;
}

std::variant<calc::RealBuild, Reason> nearestBuild(
    const Evaluation &evaluation, const NetworkChoice &choice, const calc::BuildOptions &options)
{
    // The seed's design is built from its circuit and not from its network form, as networkJson
    // and networkTouchstone also do, so that its parts are the same in all three.
    if (choice.topology == Topology::Seed) {
        const CircuitOrReason built = buildableCircuit(evaluation);
        if (const auto *reason = std::get_if<Reason>(&built))
            return *reason;
        return calc::realBuild(std::get<calc::BuiltCircuit>(built), options);
    }
    const std::variant<calc::Network, Reason> chosen = chosenNetwork(evaluation, choice);
    if (const auto *reason = std::get_if<Reason>(&chosen))
        return *reason;
    return calc::realBuild(std::get<calc::Network>(chosen), options);
}

// Checks the extra choices against the build they apply to. No message does not mean that the
// network can be made: without a design or a build it also returns nothing, and chosenNetwork
// gives that reason when the output is produced.
std::optional<std::string> choiceRefusal(const Evaluation &evaluation, const NetworkChoice &choice,
    const calc::BuildOptions &options, const ChoiceOptions &extra)
{
    if (!evaluation.designed())
        return std::nullopt;
    const std::variant<calc::RealBuild, Reason> build = nearestBuild(evaluation, choice, options);
    const auto *made = std::get_if<calc::RealBuild>(&build);
    if (!made)
        return std::nullopt;
    if (extra.band)
        if (std::optional<std::string> message = bandRefusal(*extra.band, made->frequencyMHz))
            return message;
    // An automatic trim names no part, so there is no key to look up. A key that was given must
    // belong to a part of this build.
    if (extra.trim && !extra.trim->automatic && !partWithKey(*made, extra.trim->key))
        return unknownPartMessage(*made, extra.trim->key);
    return std::nullopt;
}

TextOrReason networkTouchstone(const input::FieldTexts &texts, const NetworkChoice &choice,
    const calc::BuildOptions &options, const ChoiceOptions &extra, double z0)
{
    const Evaluation evaluation = evaluate(texts);
    // The circuit is needed as well as the network, because the seed's design is modelled and
    // built from it.
    const CircuitOrReason built = buildableCircuit(evaluation);
    if (const auto *reason = std::get_if<Reason>(&built))
        return *reason;
    const std::variant<calc::Network, Reason> chosen = chosenNetwork(evaluation, choice);
    if (const auto *reason = std::get_if<Reason>(&chosen))
        return *reason;
    const auto &network = std::get<calc::Network>(chosen);
    const auto &circuit = std::get<calc::BuiltCircuit>(built);
    const bool seed = network.topology == Topology::Seed;
    const double f = network.frequencyMHz;
    // The models the sweep of the same options draws: the ideal one, then the build's.
    std::vector<calc::CircuitModel> models {seed ? calc::modelOf(circuit) : calc::modelOf(network)};
    if (!options.ideal()) {
        const calc::RealBuild nearest
            = seed ? calc::realBuild(circuit, options) : calc::realBuild(network, options);
        models.push_back(calc::modelOf(chosenBuild(nearest, options, extra)));
    }
    std::vector<double> frequencies;
    if (extra.band) {
        constexpr int points = 201;
        const calc::SweepRange band = *extra.band;
        // 201 points make 200 equal steps: from 10 to 20 MHz they are 10, 10.05, 10.1 and so on.
        // The last point is taken directly from the band, so rounding cannot move it off the upper
        // edge.
        for (int i = 0; i < points; ++i)
            frequencies.push_back(i == points - 1
                    ? band.highMHz
                    : band.lowMHz + (band.highMHz - band.lowMHz) * i / (points - 1));
    } else {
        const calc::Response r = calc::refinedModelResponse(models[0], f);
        // The ideal seed's design uses the single-model walk. The other cases walk the models
        // together and take the frequencies of the first curve.
        const std::vector<calc::ResponsePoint> points = seed && models.size() == 1
            ? calc::adaptiveModelResponse(models[0], f, r)
            : calc::adaptiveModelsResponse(models, f, r.range, calc::specialFrequencies(f, r))[0];
        for (const calc::ResponsePoint &p : points)
            if (std::isfinite(p.frequencyMHz))
                frequencies.push_back(p.frequencyMHz);
    }
    // The last model is the build's where there is one and the ideal one otherwise, so the file
    // describes one network even when two were used to find the frequencies.
    return touchstoneText(models.back(), frequencies, z0);
}

namespace {

// The columns a chosen network adds to a batch row.
constexpr std::array<std::string_view, 13> networkColumns {"network_topology", "network_variant",
    "network_q", "network_parts", "network_return_loss_db", "network_band_3db_low_mhz",
    "network_band_3db_high_mhz", "network_loaded_q", "network_gain_2f_db", "network_gain_3f_db",
    "network_gain_4f_db", "network_gain_5f_db", "network_elements"};

} // namespace

std::string networkBatchHeader(const calc::BuildOptions &options)
{
    std::string header = batchHeader(options);
    // Removes the newline that ends the plain header so that more columns can follow on the same
    // line. The names must stay in the order in which appendNetworkBatchRow writes its cells.
    header.pop_back();
    for (const std::string_view column : networkColumns)
        header.append("\t").append(column);
    return header + "\n";
}

bool appendNetworkBatchRow(std::string &out, std::string_view line, const NetworkChoice &choice,
    const calc::BuildOptions &options)
{
    std::optional<calc::Network> network;
    // The callback picks up the evaluation while the plain row is being written, so the line is
    // not evaluated a second time. It can be given a null pointer. A network that cannot be made
    // leaves the optional empty and its reason is not written.
    bool designed = appendBatchRow(out, line, [&](const Evaluation *evaluation) {
        if (evaluation && evaluation->designed())
            if (auto made = chosenNetwork(*evaluation, choice);
                auto *n = std::get_if<calc::Network>(&made))
                network = std::move(*n);
    });
    out.pop_back();
    // The build's columns are the chosen network's.
    if (!options.ideal()) {
        // Stays empty when there is no network, and appendBuildCells is still called, so the row
        // can keep the place of the build's columns.
        std::optional<BuildFigures> build;
        if (network)
            build = networkBuild(*network, options);
        appendBuildCells(out, build);
    }
    const auto cell = [&](double value) {
        out += '\t';
        if (std::isfinite(value))
            appendShortest(out, value);
    };
    if (!network) {
        // Thirteen tabs give thirteen empty cells, one for each network column. The result is
        // false even if the plain row was designed, because the chosen network was not made.
        out.append(networkColumns.size(), '\t');
        out += '\n';
        return false;
    }
    const calc::NetworkFigures figures = calc::figuresOf(*network);
    out.append("\t").append(calc::topologyName(network->topology));
    out.append("\t").append(calc::variantName(network->variant));
    // The seed's design has no finite Q, so this cell is left empty for it, as is the return loss
    // of a perfect match.
    cell(network->q);
    cell(static_cast<double>(figures.parts));
    cell(figures.returnLossDb);
    // A missing value is passed on as NaN, which cell() turns into an empty cell. An unreached
    // band and an edge beyond the walk therefore look the same in a batch row.
    const auto edge = [&](const std::optional<double> &mhz) {
        cell(mhz ? *mhz : std::numeric_limits<double>::quiet_NaN());
    };
    edge(figures.band3dB ? figures.band3dB->lowMHz : std::nullopt);
    edge(figures.band3dB ? figures.band3dB->highMHz : std::nullopt);
    edge(figures.loadedQ);
    // Fills the four gain columns, so the harmonics must be 2f to 5f in that order.
    for (const calc::HarmonicGain &h : figures.harmonics)
        cell(h.gainDb);
    // Each element from the generator as position:kind:value in F or H, separated by spaces.
    out += '\t';
    // The whole network goes into the last cell, as in "shunt:capacitor:1e-09
    // series:inductor:2e-06". Spaces separate the elements because a tab would start a new column.
    for (std::size_t i = 0; i < network->elements.size(); ++i) {
        const calc::NetworkElement &e = network->elements[i];
        if (i > 0)
            out += ' ';
        out.append(e.position == calc::Position::Series ? "series:" : "shunt:");
        out.append(e.kind == calc::ElementKind::Capacitor ? "capacitor:" : "inductor:");
        appendShortest(out, calc::valueSI(e));
    }
    out += '\n';
    return designed;
}

} // namespace velunor::report
