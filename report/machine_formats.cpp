// The formats for scripts: the JSON object, the tab-separated batch rows and the sweep table.
// Their keys and columns are fixed; the man page of velunor-calc lists them.

#include "report/build_json.h"
#include "report/design_report.h"
#include "report/measured_terminals.h"
#include "report/number_text.h"

#include "calc/adaptive_sweep.h"
#include "calc/smith.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace velunor::report {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::array<std::string_view, 5> inputKeys {"re_zs", "im_zs", "re_zl", "im_zl", "f"};

std::string_view kindName(calc::ElementKind kind)
{
    return kind == calc::ElementKind::Capacitor ? "capacitor" : "inductor";
}

std::string_view unitName(calc::ElementKind kind)
{
    return kind == calc::ElementKind::Capacitor ? "pF" : "uH";
}

// A zero is written without its sign, as the result boxes show it.
double unsignedZero(double value)
{
    return value == 0 ? 0.0 : value;
}

Json side(const calc::SeriesElement &element, const std::string &text)
{
    return Json {
        {"kind", kindName(element.kind)}, {"text", text}, {"unit", unitName(element.kind)}};
}

Json impedance(const std::string &re, const std::string &im)
{
    return Json {{"re", re}, {"im", im}};
}

Json impedanceValue(calc::Complex z)
{
    return Json {{"re", unsignedZero(z.re)}, {"im", unsignedZero(z.im)}};
}

// A return loss as a number; a perfect match (+infinity) has none.
Json decibels(double value)
{
    if (!std::isfinite(value))
        return nullptr;
    return value;
}

Json optionalNumber(std::optional<double> value)
{
    if (!value)
        return nullptr;
    return *value;
}

Json band(const std::optional<calc::Band> &b)
{
    if (!b)
        return nullptr;
    return Json::array({optionalNumber(b->lowMHz), optionalNumber(b->highMHz)});
}

// The unit of every number and shown text, keyed as the object keys them; "values" has the units
// of the texts, and each side's element names its own.
Json units()
{
    Json inputUnits = Json::object();
    for (const std::string_view key : inputKeys)
        inputUnits[std::string(key)] = key == "f" ? "MHz" : "ohm";
    return Json {{"inputs", inputUnits}, {"C", "pF"}, {"L", "uH"}, {"Zi", "ohm"}, {"Zo", "ohm"},
        {"return_loss_db", "dB"}, {"band_10db_mhz", "MHz"}, {"band_20db_mhz", "MHz"},
        {"band_10db_width_hz", "Hz"}, {"band_20db_width_hz", "Hz"}, {"band_3db_mhz", "MHz"},
        {"band_3db_width_hz", "Hz"}, {"smith", {{"z0", "ohm"}}}};
}

constexpr std::string_view emptyResultCells = "\t\t\t\t\t\t\t\t\t\t";

Json measuredFile(const MeasuredTerminal &terminal)
{
    return Json {{"path", terminal.path}, {"points", terminal.points},
        {"f_min_mhz", terminal.lowestMHz}, {"f_max_mhz", terminal.highestMHz},
        {"re", terminal.atDesign.re}, {"im", terminal.atDesign.im}};
}

// The reference impedance of the Smith path in the JSON object, ohms.
constexpr double smithReference = 50.0;

// The model the response window shows: the circuit as built, over the measured generator or
// load where there is one.
std::optional<calc::CircuitModel> shownModel(
    const Evaluation &evaluation, const MeasuredTerminals &measured)
{
    const CircuitOrReason built = buildableCircuit(evaluation);
    const auto *circuit = std::get_if<calc::BuiltCircuit>(&built);
    if (!circuit)
        return std::nullopt;
    return measured.any() ? measuredModel(*circuit, measured) : calc::modelOf(*circuit);
}

// The figures of the response window: the band widths from edges closed in on, the loaded Q and
// the reflection coefficient at each node of the path at f, from the load to the generator.
void addResponseFigures(
    Json &object, const Evaluation &evaluation, const MeasuredTerminals &measured)
{
    const std::optional<calc::CircuitModel> model = shownModel(evaluation, measured);
    if (!model) {
        for (const char *key : {"band_10db_width_hz", "band_20db_width_hz", "band_3db_mhz",
                 "band_3db_width_hz", "loaded_q", "smith"})
            object[key] = nullptr;
        return;
    }
    const double f = evaluation.inputs.frequencyMHz;
    const calc::Response r = calc::refinedModelResponse(*model, f);
    // The edges shown are those the widths are measured between, so width = high − low.
    for (const auto &[key, b] :
        {std::pair {"band_10db_mhz", &r.band10dB}, std::pair {"band_20db_mhz", &r.band20dB}})
        if (object.contains(key) && !object[key].is_null())
            object[key] = band(*b);
    object["band_10db_width_hz"] = optionalNumber(calc::bandWidthHz(r.band10dB));
    object["band_20db_width_hz"] = optionalNumber(calc::bandWidthHz(r.band20dB));
    // The half-power band the loaded Q is read from: f over its width.
    object["band_3db_mhz"] = band(r.band3dB);
    object["band_3db_width_hz"] = optionalNumber(calc::bandWidthHz(r.band3dB));
    object["loaded_q"] = optionalNumber(calc::loadedQ(f, r));
    const std::vector<calc::SmithNode> nodes = calc::modelPath(*model, f, smithReference);
    Json path = Json::array();
    std::transform(
        nodes.begin(), nodes.end(), std::back_inserter(path), [](const calc::SmithNode &node) {
            return Json::array({node.reflection.re, node.reflection.im});
        });
    object["smith"] = Json {{"z0", smithReference}, {"path", path}};
}

} // namespace

std::string json(const input::FieldTexts &texts, const Evaluation &evaluation)
{
    return json(texts, evaluation, MeasuredTerminals {});
}

namespace {

// The object of every key but the real build's.
Json designObject(
    const input::FieldTexts &texts, const Evaluation &evaluation, const MeasuredTerminals &measured)
{
    const Evaluation &e = evaluation;
    Json object;
    Json &inputs = object["inputs"] = Json::object();
    for (std::size_t i = 0; i < inputKeys.size(); ++i)
        inputs[std::string(inputKeys.at(i))] = std::string(texts.at(i));
    object["message"] = e.message.empty() ? Json(nullptr) : Json(e.message);

    if (e.designed()) {
        const calc::Design &d = e.design;
        const bool matched = e.outcome == Outcome::Matched;
        object["C"] = e.C;
        object["L"] = e.L;
        object["generator_side"] = side(d.generatorSide, e.generatorSideText);
        object["load_side"] = side(d.loadSide, e.loadSideText);
        if (e.Zi && e.Zo) {
            object["Zi"] = impedance(e.Zi->re, e.Zi->im);
            object["Zo"] = impedance(e.Zo->re, e.Zo->im);
        }
        Json &values = object["values"] = Json::object();
        values["C"] = matched ? d.C : 0.0;
        values["L"] = matched ? d.L : 0.0;
        values["generator_side"] = unsignedZero(d.generatorSide.value);
        values["load_side"] = unsignedZero(d.loadSide.value);
        if (d.match && e.reliable) {
            values["Zi"] = impedanceValue(d.match->Zi);
            values["Zo"] = impedanceValue(d.match->Zo);
        }
        const std::optional<calc::Response> r = response(e, measured);
        object["return_loss_db"] = r ? decibels(r->returnLossAtDesignDb) : Json(nullptr);
        object["band_10db_mhz"] = r ? band(r->band10dB) : Json(nullptr);
        object["band_20db_mhz"] = r ? band(r->band20dB) : Json(nullptr);
        addResponseFigures(object, e, measured);
        // Whether Zi and Zo are known to five digits; where not, they are left out.
        object["reliable"] = e.reliable;
        object["units"] = units();
    }
    for (const auto &[key, terminal] :
        {std::pair {"source_file", &measured.source}, std::pair {"load_file", &measured.load}}) {
        if (!*terminal)
            continue;
        object[key] = measuredFile(**terminal);
        if (object.contains("units"))
            object["units"][key]
                = Json {{"f_min_mhz", "MHz"}, {"f_max_mhz", "MHz"}, {"re", "ohm"}, {"im", "ohm"}};
    }
    return object;
}

// Field texts are bytes as typed; a sequence that is not UTF-8 is replaced, never thrown.
std::string jsonText(const Json &object)
{
    return object.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

} // namespace

std::string json(
    const input::FieldTexts &texts, const Evaluation &evaluation, const MeasuredTerminals &measured)
{
    return jsonText(designObject(texts, evaluation, measured));
}

std::string json(
    const input::FieldTexts &texts, const Evaluation &evaluation, const calc::BuildOptions &options)
{
    return json(texts, evaluation, DesignOptions {options, {}, {}});
}

std::string json(
    const input::FieldTexts &texts, const Evaluation &evaluation, const DesignOptions &options)
{
    const bool showBuild = !options.build.ideal() || options.choice.asksBuild();
    if (!showBuild && !options.choice.any())
        return json(texts, evaluation, options.measured);
    Json object = designObject(texts, evaluation, options.measured);
    if (evaluation.designed()) {
        const std::optional<BuildFigures> figures
            = buildFigures(evaluation, options.build, options.measured);
        if (figures)
            addChoiceJson(object, *figures, options.build, options.choice, showBuild);
        else if (showBuild)
            object["build"] = unbuiltJson(evaluation);
    }
    return jsonText(object);
}

std::string_view batchHeader()
{
    return "re_zs\tim_zs\tre_zl\tim_zl\tf\tC\tL\tgenerator_kind\tgenerator_text\tload_kind\t"
           "load_text\tre_zi\tim_zi\tre_zo\tim_zo\tmessage\treturn_loss_db\tband_10db_low\t"
           "band_10db_high\tband_20db_low\tband_20db_high\treliable\n";
}

std::string fieldCountMessage(std::size_t fields)
{
    return "La riga ha " + std::to_string(fields) + (fields == 1 ? " campo" : " campi")
        + " invece dei 5 separati da tabulazioni: Re(Zs), Im(Zs), Re(ZL), Im(ZL) e f.";
}

namespace {

// The row of one batch line, as appendBatchRow writes it; then is given the line's evaluation
// once the row is written, or null where the line does not have five fields.
template <typename Then> bool appendRow(std::string &out, std::string_view line, Then &&then)
{
    input::FieldTexts texts {};
    std::size_t fields = 0;
    for (std::size_t start = 0;;) {
        // A plain scan: the fields are a few characters each, shorter than a call to memchr.
        const std::size_t tab = static_cast<std::size_t>(
            std::find(line.begin() + static_cast<std::ptrdiff_t>(start), line.end(), '\t')
            - line.begin());
        const std::string_view field = line.substr(start, tab - start);
        if (fields < texts.size())
            texts.at(fields) = field;
        ++fields;
        if (tab == line.size())
            break;
        start = tab + 1;
    }
    // The first five fields as given: with exactly five, the line itself.
    if (fields == texts.size()) {
        out.append(line);
    } else {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i > 0)
                out += '\t';
            out.append(texts.at(i));
        }
    }
    if (fields != texts.size()) {
        out.append(emptyResultCells).append("\t").append(fieldCountMessage(fields));
        out.append("\t\t\t\t\t\t\n");
        then(nullptr);
        return false;
    }

    const Evaluation e = evaluate(texts);
    if (!e.designed()) {
        out.append(emptyResultCells).append("\t").append(e.message).append("\t\t\t\t\t\t\n");
        then(&e);
        return false;
    }
    const std::optional<calc::Response> r = response(e);
    // The rest of the row is written in place through one cursor: its length is bounded by the
    // message, eight shown texts of at most 16 characters, two kinds, five numbers and the tabs.
    constexpr std::size_t shownTextLength = 16;
    constexpr std::size_t kindLength = 9;
    const std::size_t start = out.size();
    out.resize(start + e.message.size() + 8 * shownTextLength + 2 * kindLength
        + 5 * maxShortestLength + 7 + 32);
    char *p = out.data() + start;
    const auto put = [&p](std::string_view text) {
        std::memcpy(p, text.data(), text.size());
        p += text.size();
    };
    const auto cell = [&p, &put](std::string_view text) {
        *p++ = '\t';
        put(text);
    };
    const auto kindCell = [&p](calc::ElementKind kind) {
        constexpr std::string_view capacitor = "\tcapacitor";
        constexpr std::string_view inductor = "\tinductor";
        if (kind == calc::ElementKind::Capacitor)
            p = std::copy_n(capacitor.data(), capacitor.size(), p);
        else
            p = std::copy_n(inductor.data(), inductor.size(), p);
    };
    const calc::Design &d = e.design;
    cell(e.C);
    cell(e.L);
    kindCell(d.generatorSide.kind);
    cell(e.generatorSideText);
    kindCell(d.loadSide.kind);
    cell(e.loadSideText);
    if (e.Zi && e.Zo) {
        cell(e.Zi->re);
        cell(e.Zi->im);
        cell(e.Zo->re);
        cell(e.Zo->im);
    } else {
        put("\t\t\t\t");
    }
    // Most rows have no message: its cell is then the tab alone.
    if (e.message.empty())
        *p++ = '\t';
    else
        cell(e.message);
    *p++ = '\t';
    if (r) {
        if (std::isfinite(r->returnLossAtDesignDb))
            p = writeShortest(p, r->returnLossAtDesignDb);
        for (const std::optional<calc::Band> &b : {r->band10dB, r->band20dB}) {
            *p++ = '\t';
            if (b && b->lowMHz)
                p = writeShortest(p, *b->lowMHz);
            *p++ = '\t';
            if (b && b->highMHz)
                p = writeShortest(p, *b->highMHz);
        }
    } else {
        put("\t\t\t\t");
    }
    put(e.reliable ? "\ttrue\n" : "\tfalse\n");
    out.resize(static_cast<std::size_t>(p - out.data()));
    then(&e);
    return true;
}

} // namespace

bool appendBatchRow(std::string &out, std::string_view line)
{
    return appendRow(out, line, [](const Evaluation *) {});
}

bool appendBatchRow(
    std::string &out, std::string_view line, const std::function<void(const Evaluation *)> &then)
{
    return appendRow(out, line, then);
}

TextOrReason sweep(const input::FieldTexts &texts)
{
    return sweep(texts, MeasuredTerminals {});
}

TextOrReason sweep(const input::FieldTexts &texts, const MeasuredTerminals &measured)
{
    const CircuitOrReason built = buildableCircuit(evaluate(texts));
    if (const auto *reason = std::get_if<Reason>(&built))
        return *reason;

    const auto &circuit = std::get<calc::BuiltCircuit>(built);
    // The points the response window draws: sampled where the curve bends, with f, the band
    // edges and the highest return loss among them.
    const calc::CircuitModel model
        = measured.any() ? measuredModel(circuit, measured) : calc::modelOf(circuit);
    const double f = circuit.frequencyMHz;
    const std::vector<calc::ResponsePoint> points
        = calc::adaptiveModelResponse(model, f, calc::refinedModelResponse(model, f));
    std::string out = "# f_mhz\treturn_loss_db\n";
    // Only numbers are written: a perfect match (no finite return loss) leaves its cell empty, as
    // the batch rows do, and a frequency past the doubles leaves its row out.
    for (const calc::ResponsePoint &point : points) {
        if (!std::isfinite(point.frequencyMHz))
            continue;
        appendShortest(out, point.frequencyMHz);
        out += '\t';
        if (std::isfinite(point.returnLossDb))
            appendShortest(out, point.returnLossDb);
        out += '\n';
    }
    return out;
}

} // namespace velunor::report
