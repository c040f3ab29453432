// The texts of a real build: the readings of its settings, the lines of the summary, the JSON
// object, the parts list, the sweep column and the batch columns.

#include "report/build_report.h"

#include "calc/adaptive_sweep.h"

#include "report/build_choice_report.h"
#include "report/build_json.h"
#include "report/number_text.h"
#include "report/response_summary.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace velunor::report {

namespace {

using Json = nlohmann::ordered_json;
using calc::ElementKind;
using calc::PartRole;

// Quotes a refused text as it was typed, for the messages of the readers below.
std::string quotedText(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// The whole text read as a double (not a whole number: "0.5" is one); nothing where any
// character is left over.
std::optional<double> numberFromWholeText(std::string_view text)
{
    // from_chars takes no leading blank and no plus sign, and reads the decimal point the same in
    // any locale. It does take "inf" and "nan", so each caller has to test the range of what it
    // gets.
    double value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // A number followed by anything else stops before end: "5 " and "5x" are refused whole rather
    // than read as 5. A value past the range of a double, such as "1e999", comes back as an error.
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// The preposition is part of the words, so that they fit straight after "Il fattore di merito QC"
// and "La tolleranza".
std::string_view kindWords(ElementKind kind)
{
    return kind == ElementKind::Capacitor ? "dei condensatori" : "degli induttori";
}

// A number with `decimals` decimals, without a sign on a value that rounds to zero.
std::string fixedText(double value, int decimals)
{
    // 64 characters hold a positive value of up to 61 digits before the point with two decimals.
    // Past that to_chars reports an error and the text becomes "inf".
    std::array<char, 64> buffer {};
    const auto [end, error] = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return "inf";
    std::string text(buffer.data(), end);
    // -0.004 with two decimals comes out as "-0.00", which holds nothing but '-', '0' and '.', so
    // its sign goes; "-0.01" has another digit and keeps it. errorText counts on this to write
    // "+0.00 %".
    if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

// An SI prefix as the power of ten it stands for and the symbol put before the unit.
struct Prefix
{
    int exponent;
    std::string_view symbol;
};

// Kept in rising order and ending at 0: partsListValue takes the first entry not below the power
// it wants, and dereferences the result without a test because that power is clamped to -15...0.
constexpr std::array<Prefix, 6> prefixes {
    {{-15, "f"}, {-12, "p"}, {-9, "n"}, {-6, "µ"}, {-3, "m"}, {0, ""}}};

// The names follow the order in which appendBuildCells writes its cells: three for the operating
// point, then six for the tolerance. A column added here needs its cell there, and the run of six
// tabs changed if it is a tolerance column.
constexpr std::array<std::string_view, 9> batchColumns {"build_return_loss_db", "build_gain_db",
    "build_efficiency", "build_yield_10db", "build_yield_20db", "build_rl_median_db",
    "build_rl_p5_db", "build_worst_corner_db", "build_most_sensitive"};

// Writes caption, text and unit with tabs between them. With no unit its tab is left out too, so
// the line has two cells instead of three.
void appendLine(
    std::string &out, std::string_view caption, std::string_view text, std::string_view unit = {})
{
    out.append(caption).append("\t").append(text);
    if (!unit.empty())
        out.append("\t").append(unit);
    out.append("\n");
}

// JSON has no infinity or NaN, so such a value becomes null. A lossless quality factor and the
// return loss of a perfect match, both infinite, therefore read as null.
Json numberOrNull(double value)
{
    if (!std::isfinite(value))
        return nullptr;
    return value;
}

} // namespace

// Nothing returned means the text was accepted, and a string is the message of a refusal; the
// readers that follow work the same way. The series is written only on acceptance.
std::optional<std::string> readSeries(std::string_view text, std::optional<calc::Series> &series)
{
    if (text.empty()) {
        series.reset();
        return std::nullopt;
    }
    if (const std::optional<calc::Series> named = calc::seriesNamed(text)) {
        series = named;
        return std::nullopt;
    }
    return "Serie sconosciuta: " + quotedText(text)
        + ". Le serie di valori normalizzati sono E6, E12, E24, E48, E96 ed E192.";
}

std::optional<std::string> readQuality(
    std::string_view text, calc::ElementKind kind, double &quality)
{
    // No quality factor means no losses, held as infinity; the text "inf" gives the same value
    // through the number reader.
    if (text.empty()) {
        quality = std::numeric_limits<double>::infinity();
        return std::nullopt;
    }
    const std::optional<double> value = numberFromWholeText(text);
    // NaN fails this comparison as well, so "nan" is refused along with "0" and negative numbers.
    if (value && *value > 0) {
        quality = *value;
        return std::nullopt;
    }
    return "Il fattore di merito " + std::string(kind == ElementKind::Capacitor ? "QC " : "QL ")
        + std::string(kindWords(kind)) + " deve essere un numero maggiore di zero (vuoto o inf: "
        + "senza perdite); " + quotedText(text) + " non lo è.";
}

std::optional<std::string> readTolerance(
    std::string_view text, calc::ElementKind kind, double &percent)
{
    // One final percent sign is dropped before the number is read: "5%" gives 5, while "5%%"
    // leaves "5%" and "5 %" leaves "5 ", both refused.
    std::string_view number = text;
    if (number.ends_with('%'))
        number.remove_suffix(1);
    // The test is on the text as typed, not on the number: an empty text means no tolerance, but a
    // lone "%" goes on to the number reader, which refuses its empty text.
    if (text.empty()) {
        percent = 0;
        return std::nullopt;
    }
    const std::optional<double> value = numberFromWholeText(number);
    // Both ends are accepted, and NaN fails the comparisons.
    if (value && *value >= 0 && *value <= 50) {
        percent = *value;
        return std::nullopt;
    }
    return "La tolleranza " + std::string(kindWords(kind))
        + " deve essere un numero da 0 a 50 (per cento); " + quotedText(text) + " non lo è.";
}

std::optional<std::string> readBuilds(std::string_view text, int &builds)
{
    int value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Reading as an int stops at the first character that is not a digit, so "2.5" and "1e3" are
    // refused by the stop test. A number too large for an int is refused by the error, and zero or
    // a negative one by the range.
    if (!text.empty() && error == std::errc() && stop == end && value >= 1 && value <= 10000000) {
        builds = value;
        return std::nullopt;
    }
    return "Il numero di realizzazioni deve essere un intero da 1 a 10000000; " + quotedText(text)
        + " non lo è.";
}

std::optional<std::string> readSeed(std::string_view text, std::uint64_t &seed)
{
    std::uint64_t value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The type sets the range here: from_chars takes no minus sign for an unsigned type, and
    // 18446744073709551616 overflows into an error, so no comparison is needed.
    if (!text.empty() && error == std::errc() && stop == end) {
        seed = value;
        return std::nullopt;
    }
    return "Il seme deve essere un intero da 0 a 18446744073709551615; " + quotedText(text)
        + " non lo è.";
}

std::optional<BuildFigures> buildFigures(const Evaluation &evaluation,
    const calc::BuildOptions &options, const MeasuredTerminals &measured)
{
    // The reason is dropped here. A caller that has to tell it asks buildableCircuit again, as
    // summary and unbuiltJson do.
    const CircuitOrReason built = buildableCircuit(evaluation);
    if (std::holds_alternative<Reason>(built))
        return std::nullopt;
    BuildFigures figures;
    // The parts come first, because the operating point and the drawn builds are both worked out
    // from this same build.
    figures.build = measuredBuild(std::get<calc::BuiltCircuit>(built), options, measured);
    figures.point = calc::buildOperatingPoint(figures.build);
    figures.tolerance = calc::drawBuilds(figures.build, options);
    return figures;
}

// The build is needed for network elements alone, whose names are in its ladder. The part must
// belong to that build: at() throws where its place is not in the ladder.
std::string partCaption(const calc::RealBuild &build, const calc::RealPart &part)
{
    switch (part.role) {
    case PartRole::CapacitorAtGenerator:
        return "C lato generatore";
    case PartRole::Inductor:
        return "L";
    case PartRole::CapacitorAtLoad:
        return "C lato carico";
    case PartRole::GeneratorSide:
        return "-Im(Zs)";
    case PartRole::LoadSide:
        return "-Im(ZL)";
    case PartRole::Element:
        return build.ladder.at(part.place).name;
    }
    return {};
}

// These keys are what the JSON object and the batch column write for a part, so changing one
// changes the output that other programs read. Unlike partCaption it needs no build.
std::string partKey(const calc::RealPart &part)
{
    switch (part.role) {
    case PartRole::CapacitorAtGenerator:
        return "c_generator";
    case PartRole::Inductor:
        return "l";
    case PartRole::CapacitorAtLoad:
        return "c_load";
    case PartRole::GeneratorSide:
        return "generator_side";
    case PartRole::LoadSide:
        return "load_side";
    case PartRole::Element:
        // Places count from 0 and keys from 1: place 0 is element_1.
        return "element_" + std::to_string(part.place + 1);
    }
    return {};
}

// Works on the decimal digits rather than dividing by a power of ten, so no rounding creeps in.
// 2200 pF is "2.2e+03": digits "22", exponent 3 - 12 = -9, prefix n, one digit before the point,
// "2.2 nF".
std::string partsListValue(double value, calc::ElementKind kind)
{
    const std::string_view unit = kind == ElementKind::Capacitor ? "F" : "H";
    // The shortest decimal digits of the value, and the power of ten of the first.
    std::array<char, 64> buffer {};
    const auto [end, error] = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    // Infinity and NaN have no 'e' to split at, zero has no first digit to scale by, and a minus
    // sign would end up among the digits. These values are written as they are, in pF or µH.
    if (error != std::errc() || !std::isfinite(value) || value <= 0) {
        std::string text;
        appendShortest(text, value);
        return text + (kind == ElementKind::Capacitor ? " pF" : " µH");
    }
    const std::string_view scientific(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const std::size_t e = scientific.find('e');
    std::string digits;
    // The mantissa without its point: "2.2508" gives "22508". The point is put back later, where
    // the prefix wants it.
    for (const char c : scientific.substr(0, e))
        if (c != '.')
            digits += c;
    int exponent = 0;
    const std::string_view power = scientific.substr(e + 1);
    // from_chars refuses a plus sign but reads a minus, so the '+' of "+03" has to be stepped
    // over; otherwise the exponent would stay 0.
    std::from_chars(
        power.data() + (power.starts_with('+') ? 1 : 0), power.data() + power.size(), exponent);
    // From pF or µH to farad or henry: the exponent now counts in the whole unit, as the prefixes
    // do.
    exponent += kind == ElementKind::Capacitor ? -12 : -6;

    // Past the prefixes (1000 units and more, or below a tenth of a femto) the digits with a
    // power of ten, as 2.2e+300 F, rather than hundreds of zeros.
    if (exponent > 2 || exponent < -16) {
        std::string text = digits.substr(0, 1);
        if (digits.size() > 1)
            text += "." + digits.substr(1);
        const std::string tens = std::to_string(std::abs(exponent));
        text += exponent < 0 ? "e-" : "e+";
        // The exponent gets at least two digits, as printf writes it: 3.3e15 pF has exponent 3 and
        // reads "3.3e+03 F".
        text += std::string(tens.size() < 2 ? 1 : 0, '0') + tens;
        return text + " " + std::string(unit);
    }

    // The prefix that leaves one to three digits before the point, within femto to units.
    const int wanted = static_cast<int>(std::floor(exponent / 3.0)) * 3;
    // The floor goes down for negative exponents, where integer division would go towards zero:
    // 0.47 µH has exponent -7 and takes n, not µ. The clamp matters at exponent -16, which asks
    // for -18 and gets f.
    const Prefix &prefix = *std::ranges::find_if(
        prefixes, [&](const Prefix &p) { return p.exponent >= std::clamp(wanted, -15, 0); });
    // From 1 to 3 for exponents of -15 and more, and 0 at -16, the one case written with "0." in
    // front: 0.22 fF.
    const int before = exponent - prefix.exponent + 1; // digits before the point
    std::string text;
    if (before <= 0) {
        text = "0." + std::string(static_cast<std::size_t>(-before), '0') + digits;
    } else {
        // Zeros fill the places before the point that the shortest digits leave out: 0.47 µH has
        // digits "47" and three places, so it becomes "470 nH".
        if (digits.size() < static_cast<std::size_t>(before))
            digits.append(static_cast<std::size_t>(before) - digits.size(), '0');
        text = digits.substr(0, static_cast<std::size_t>(before));
        // The point is written only where digits are left after it, so 11 µH does not end in a
        // bare point.
        if (digits.size() > static_cast<std::size_t>(before))
            text += "." + digits.substr(static_cast<std::size_t>(before));
    }
    return text + " " + std::string(prefix.symbol) + std::string(unit);
}

std::string boughtText(const calc::RealPart &part)
{
    // Each value of a pair picks its own prefix, so the two may differ, as in "2.2 nF + 330 pF".
    if (part.pair)
        return partsListValue(part.pair->larger.value, part.kind) + " + "
            + partsListValue(part.pair->smaller.value, part.kind);
    return partsListValue(part.value, part.kind);
}

std::string errorText(double percent)
{
    // A small negative error has already lost its sign in fixedText, so -0.001 gets the plus:
    // "+0.00 %". partsList cuts the last two characters off this text, so the ending must stay two
    // characters long.
    std::string text = fixedText(percent, 2);
    if (!text.starts_with('-'))
        text.insert(0, 1, '+');
    return text + " %";
}

std::string decibelText(double dB)
{
    if (std::isinf(dB))
        return "inf";
    return fixedText(dB, 2);
}

namespace {

// Said in place of a figure the numbers cannot hold (a part whose loss is past their range).
constexpr std::string_view outOfRange = "non calcolabile (fuori dall'intervallo dei numeri)";

// A return loss in the summary's lines: a perfect match said as the summary says it.
std::string returnLossLine(double dB)
{
    // Positive infinity means that nothing is reflected. Negative infinity and NaN fall through to
    // the words for a figure out of range.
    if (std::isinf(dB) && dB > 0)
        return "adattamento perfetto";
    if (!std::isfinite(dB))
        return std::string(outOfRange);
    return fixedText(dB, 2);
}

// A figure with `decimals` decimals, or why it has none.
std::string figureText(double value, int decimals)
{
    if (!std::isfinite(value))
        return std::string(outOfRange);
    return fixedText(value, decimals);
}

} // namespace

std::string buildLines(const BuildFigures &figures)
{
    std::string out;
    for (const calc::RealPart &part : figures.build.parts)
        appendLine(
            out, partCaption(figures.build, part), boughtText(part), errorText(part.errorPercent));
    // A figure said in words has no unit.
    const auto unit = [](double value, std::string_view symbol) {
        return std::isfinite(value) ? symbol : std::string_view {};
    };
    const calc::OperatingPoint &point = figures.point;
    // The unit is chosen from the same number as the text, so that words and unit cannot disagree.
    appendLine(out, "Perdita di ritorno della realizzazione", returnLossLine(point.returnLossDb),
        unit(point.returnLossDb, "[dB]"));
    // The loss is the gain with its sign turned: a gain of -0.35 dB is written as 0.35.
    appendLine(
        out, "Perdita di inserzione", figureText(-point.gainDb, 2), unit(point.gainDb, "[dB]"));
    // The efficiency is held as a fraction and shown in per cent: 0.953 reads 95.30. The JSON
    // object and the batch cells keep the fraction.
    appendLine(
        out, "Rendimento", figureText(100 * point.efficiency, 2), unit(point.efficiency, "[%]"));
    // Without tolerance figures the text ends at the efficiency.
    if (const auto &t = figures.tolerance) {
        appendLine(out, "Realizzazioni", std::to_string(t->builds));
        appendLine(out, "Seme", std::to_string(t->seed));
        // Floored as the response window writes it: only every build passing reads 100.00.
        appendLine(out, "Resa a 10 dB", yieldNumberText(t->yield10dB, t->builds), "[%]");
        appendLine(out, "Resa a 20 dB", yieldNumberText(t->yield20dB, t->builds), "[%]");
        appendLine(out, "Perdita di ritorno mediana", returnLossLine(t->medianDb), "[dB]");
        appendLine(
            out, "Perdita di ritorno al 5° percentile", returnLossLine(t->percentile5Db), "[dB]");
        appendLine(out, "Perdita di ritorno peggiore agli estremi",
            returnLossLine(t->worstCornerDb), "[dB]");
        // The most sensitive part is held as an index into the build's parts, so the figures and
        // the parts must come from the same build.
        appendLine(out, "Componente più sensibile",
            partCaption(figures.build, figures.build.parts.at(t->mostSensitive)));
    }
    return out;
}

std::string partsList(const calc::RealBuild &build)
{
    // Each value as a number and its unit in cells of their own, so that a spreadsheet reads
    // numbers; a pair is written as its sum.
    const auto cells = [](double value, calc::ElementKind kind) {
        std::string text = partsListValue(value, kind);
        // The space before the unit is the one to turn into a tab: "2.2 nF" becomes two cells,
        // "2.2" and "nF".
        const std::size_t space = text.rfind(' ');
        if (space != std::string::npos)
            text[space] = '\t';
        return text;
    };
    std::string out = "Elemento\tCalcolato\tUnità\tDi serie\tUnità\tErrore [%]\n";
    for (const calc::RealPart &part : build.parts) {
        std::string error = errorText(part.errorPercent);
        error.resize(error.size() - 2); // the number without " %"
        out.append(partCaption(build, part)).append("\t");
        // The calculated and the bought value choose their prefixes separately, for instance 980
        // pF against 1 nF, which is why each has a unit column.
        out.append(cells(part.ideal, part.kind)).append("\t");
        out.append(cells(part.value, part.kind)).append("\t").append(error);
        out.append("\n");
    }
    return out;
}

Json buildJson(const BuildFigures &figures, const calc::BuildOptions &options)
{
    // No series is written as null, so the key is there either way.
    const auto seriesOrNull = [](const std::optional<calc::Series> &series) {
        return series ? Json(std::string(calc::seriesName(*series))) : Json(nullptr);
    };
    // An ordered object keeps its keys in the order they are first assigned, so the order of these
    // statements is the order of the text.
    Json build;
    build["series_c"] = seriesOrNull(options.seriesC);
    build["series_l"] = seriesOrNull(options.seriesL);
    build["ql"] = numberOrNull(options.qL);
    build["qc"] = numberOrNull(options.qC);
    build["tolerance_c"] = options.toleranceCPercent;
    build["tolerance_l"] = options.toleranceLPercent;
    // This reference points into the object's own storage, which may move when another key is
    // added. The loop has to be done with it before "return_loss_db" is assigned.
    Json &parts = build["parts"] = Json::array();
    for (const calc::RealPart &part : figures.build.parts) {
        // Values stay in pF or µH at full precision, without prefixes, and the unit is written
        // "uH" in plain ASCII.
        Json entry {{"element", partKey(part)}, {"ideal", part.ideal}, {"standard", part.value},
            {"error_percent", part.errorPercent},
            {"unit", part.kind == ElementKind::Capacitor ? "pF" : "uH"}};
        // The key is present only for a part made of two, the larger value first.
        if (part.pair)
            entry["pair"] = Json::array({part.pair->larger.value, part.pair->smaller.value});
        parts.push_back(entry);
    }
    build["return_loss_db"] = numberOrNull(figures.point.returnLossDb);
    build["gain_db"] = numberOrNull(figures.point.gainDb);
    build["efficiency"] = numberOrNull(figures.point.efficiency);
    // Without tolerance figures these keys are left out, not set to null; null here means a figure
    // that is not finite.
    if (const auto &t = figures.tolerance) {
        build["builds"] = t->builds;
        build["seed"] = t->seed;
        build["yield_10db"] = t->yield10dB;
        build["yield_20db"] = t->yield20dB;
        build["rl_median_db"] = numberOrNull(t->medianDb);
        build["rl_p5_db"] = numberOrNull(t->percentile5Db);
        build["worst_corner_db"] = numberOrNull(t->worstCornerDb);
        // The same key as the "element" of one entry in "parts", so a reader can look the part up.
        build["most_sensitive"] = partKey(figures.build.parts.at(t->mostSensitive));
    }
    return build;
}

Json unbuiltJson(const Evaluation &evaluation)
{
    // Held in a variable because the reason is reached through a pointer into it. A design that
    // can be built gives an empty reason.
    const CircuitOrReason built = buildableCircuit(evaluation);
    const auto *reason = std::get_if<Reason>(&built);
    return Json {{"reason", reason ? reason->message : std::string()}};
}

// The same summary with no measured terminals and the default choices.
TextOrReason summary(const input::FieldTexts &texts, const calc::BuildOptions &options)
{
    return summary(texts, DesignOptions {options, {}, {}});
}

TextOrReason summary(const input::FieldTexts &texts, const DesignOptions &options)
{
    // The plain summary is made first and whatever follows is added to it, so a refusal of the
    // fields themselves is returned as it is.
    TextOrReason plain = summary(texts);
    // A power or a band alone does not show the build: showBuild stays false, yet any() is true,
    // and choiceLines is left to add its own lines.
    const bool showBuild = !options.build.ideal() || options.choice.asksBuild();
    if (std::holds_alternative<Reason>(plain) || (!showBuild && !options.choice.any()))
        return plain;
    const Evaluation evaluation = evaluate(texts);
    if (const std::optional<BuildFigures> figures
        = buildFigures(evaluation, options.build, options.measured)) {
        const TextOrReason lines = choiceLines(*figures, options.build, options.choice, showBuild);
        // A refused choice takes the place of the whole text; the plain summary is not returned
        // with it.
        if (const auto *reason = std::get_if<Reason>(&lines))
            return *reason;
        std::get<std::string>(plain) += std::get<std::string>(lines);
    } else if (!showBuild) {
        // The design cannot be built but nobody asked for a build, so the plain summary stands
        // without the reason.
        return plain;
    } else if (const CircuitOrReason built = buildableCircuit(evaluation);
               const auto *reason = std::get_if<Reason>(&built))
        // Why there are no real parts, in place of their lines.
        std::get<std::string>(plain) += reason->message + "\n";
    return plain;
}

TextOrReason sweep(const input::FieldTexts &texts, const calc::BuildOptions &options)
{
    return sweep(texts, DesignOptions {options, {}, {}});
}

TextOrReason sweep(const input::FieldTexts &texts, const DesignOptions &options)
{
    // With ideal parts there is no second curve to draw, and the table keeps its two columns.
    if (options.build.ideal())
        return sweep(texts, options.measured);
    const CircuitOrReason built = buildableCircuit(evaluate(texts));
    if (const auto *reason = std::get_if<Reason>(&built))
        return *reason;

    // The ideal column and the real build's at the points the response window draws for both:
    // where either curve bends, over the ideal curve's range, with f and the band edges of both
    // among them; a cell without a finite return loss is empty, as in the plain sweep. With a
    // measured generator or load both use it, over the range the file covers.
    const auto &circuit = std::get<calc::BuiltCircuit>(built);
    const double f = circuit.frequencyMHz;
    // The order counts: model 0 is the ideal design, which sets the range and the special
    // frequencies, and model 1 the real build. The curves below are taken out by the same
    // positions.
    const std::vector<calc::CircuitModel> models {
        options.measured.any() ? measuredModel(circuit, options.measured) : calc::modelOf(circuit),
        calc::modelOf(chosenBuild(measuredBuild(circuit, options.build, options.measured),
            options.build, options.choice))};
    const calc::Response r = calc::refinedModelResponse(models[0], f);
    const std::vector<std::vector<calc::ResponsePoint>> curves
        = calc::adaptiveModelsResponse(models, f, r.range, calc::specialFrequencies(f, r));
    const std::vector<calc::ResponsePoint> &ideal = curves[0];
    const std::vector<calc::ResponsePoint> &real = curves[1];
    std::string out = "# f_mhz\treturn_loss_db\tbuild_return_loss_db\n";
    // The tab is written even when the number is not, so an empty cell keeps its column.
    const auto cell = [&out](double dB) {
        out += '\t';
        if (std::isfinite(dB))
            appendShortest(out, dB);
    };
    // Both curves are read at the same index and the frequency is taken from the ideal one, so the
    // loop ends with the shorter of the two.
    for (std::size_t i = 0; i < ideal.size() && i < real.size(); ++i) {
        if (!std::isfinite(ideal[i].frequencyMHz))
            continue;
        appendShortest(out, ideal[i].frequencyMHz);
        cell(ideal[i].returnLossDb);
        cell(real[i].returnLossDb);
        out += '\n';
    }
    return out;
}

std::string batchHeader(const calc::BuildOptions &options)
{
    std::string header(batchHeader());
    if (options.ideal())
        return header;
    // The plain header ends with its newline, which has to go before the columns are joined to the
    // same line and come back after them.
    header.pop_back();
    for (const std::string_view column : batchColumns)
        header.append("\t").append(column);
    return header + "\n";
}

bool appendBatchRow(std::string &out, std::string_view line, const calc::BuildOptions &options)
{
    if (options.ideal())
        return appendBatchRow(out, line);
    // Filled by the callback below, and left empty when the line does not have five fields or its
    // design cannot be built; the row then gets empty cells.
    std::optional<BuildFigures> figures;
    const bool designed = appendBatchRow(out, line, [&](const Evaluation *evaluation) {
        if (evaluation)
            figures = buildFigures(*evaluation, options);
    });
    // Takes off the newline of the plain row so that the build's cells land on the same line. The
    // result still tells whether the line gave a design, even one that cannot be built.
    out.pop_back();
    appendBuildCells(out, figures);
    out += '\n';
    return designed;
}

// Each path writes nine tabs, as many as batchColumns has names, so rows stay in line with the
// header whatever is missing.
void appendBuildCells(std::string &out, const std::optional<BuildFigures> &figures)
{
    const auto cell = [&](double value) {
        out += '\t';
        if (std::isfinite(value))
            appendShortest(out, value);
    };
    if (figures) {
        cell(figures->point.returnLossDb);
        cell(figures->point.gainDb);
        cell(figures->point.efficiency);
        if (const auto &t = figures->tolerance) {
            cell(t->yield10dB);
            cell(t->yield20dB);
            cell(t->medianDb);
            cell(t->percentile5Db);
            cell(t->worstCornerDb);
            out.append("\t").append(partKey(figures->build.parts.at(t->mostSensitive)));
        } else {
            // Six tabs stand for the five tolerance numbers and the most sensitive part.
            out.append(6, '\t');
        }
    } else {
        out.append(batchColumns.size(), '\t');
    }
}

} // namespace velunor::report
