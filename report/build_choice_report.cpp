/*
 * Turns typed choices (a goal, a part to trim, a power, a reference resistance, a band) into
 * values, and the build they ask for into tab-separated lines, JSON or Touchstone text. The
 * readers return nothing on success and the refusal message otherwise, and they leave their output
 * argument untouched when they refuse. choiceFigures sits in the middle: it checks the band and
 * the part key against the build, then works out the chosen build, its trim, the stress and the
 * band yield, in that order. choiceLines and addChoiceJson both draw on it, so text and JSON
 * refuse the same requests and show the same figures.
 */
#include "report/build_choice_report.h"

#include "report/build_json.h"
#include "report/number_text.h"
#include "report/response_summary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velunor::report {

namespace {

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// The whole text must be the number: from_chars skips no leading space and accepts no plus sign,
// and "3.5x" is refused because parsing stops before the end.
std::optional<double> positiveNumber(std::string_view text)
{
    double value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars also reads "inf" and "nan". The negated comparison turns away NaN along with zero
    // and negatives, and isfinite turns away infinity.
    if (text.empty() || error != std::errc() || stop != end || !(value > 0)
        || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void appendLine(
    std::string &out, std::string_view caption, std::string_view text, std::string_view unit = {})
{
    out.append(caption).append("\t").append(text);
    // Without a unit the tab goes too, so the line has two columns instead of an empty third.
    if (!unit.empty())
        out.append("\t").append(unit);
    out.append("\n");
}

// A figure with `decimals` decimals.
std::string fixed(double value, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// A value rounded to four significant digits, as one sets a variable part.
double fourDigits(double value)
{
    // Rounding goes through decimal text: 17.6749 becomes 17.67 and 0.0123456 becomes 0.01235.
    // snprintf and strtod follow the same C locale, so the decimal separator written is the one
    // read back.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4g", value);
    return std::strtod(buffer, nullptr);
}

// A figure with four significant digits, as the response's figures are written.
std::string significant(double value)
{
    // %.4g drops trailing zeros and turns to an exponent for large or tiny figures: 5 gives "5",
    // 123456 gives "1.235e+05".
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4g", value);
    return buffer;
}

// The caption of the part at a place of the ladder, or the place's own name.
std::string placeCaption(const calc::RealBuild &build, std::size_t place)
{
    // A place counts along the ladder, while parts has an order of its own, so the part is
    // searched by its place field and not indexed. With no part there, ladder.at throws for a
    // place past the end.
    const auto part = std::ranges::find_if(
        build.parts, [place](const calc::RealPart &p) { return p.place == place; });
    return part == build.parts.end() ? build.ladder.at(place).name : partCaption(build, *part);
}

// The fallback key counts from one, so place 0 gives element_1. It does not read the ladder, so
// any place gets a key.
std::string placeKey(const calc::RealBuild &build, std::size_t place)
{
    const auto part = std::ranges::find_if(
        build.parts, [place](const calc::RealPart &p) { return p.place == place; });
    return part == build.parts.end() ? "element_" + std::to_string(place + 1) : partKey(*part);
}

using Json = nlohmann::ordered_json;

// JSON has no infinity or NaN, and a perfect match has an infinite return loss, so such figures
// become null.
Json numberOrNull(double value)
{
    if (!std::isfinite(value))
        return nullptr;
    return value;
}

} // namespace

std::optional<std::string> readGoal(std::string_view text, calc::BuildGoal &goal)
{
    if (text.empty())
        goal = calc::BuildGoal::Nearest;
    else if (text == "rl")
        goal = calc::BuildGoal::ReturnLoss;
    else if (text == "yield")
        goal = calc::BuildGoal::Yield;
    else if (text == "band")
        goal = calc::BuildGoal::Band;
    else
        return "L'obiettivo della scelta dei valori deve essere rl, yield o band; " + quoted(text)
            + " non lo è.";
    return std::nullopt;
}

std::optional<std::string> readTrim(std::string_view text, TrimChoice &trim)
{
    // Just emptiness is refused at this point. Whether the key names a part depends on the build,
    // which choiceFigures checks later.
    if (text.empty())
        return std::string("Il componente da regolare non può essere vuoto: scrivi il suo nome "
                           "(c_generator, l, c_load, generator_side, load_side, element_1…) o "
                           "auto.");
    trim.automatic = text == "auto";
    // The key is cleared for "auto", so a key from an earlier reading does not linger beside the
    // automatic flag.
    trim.key = trim.automatic ? std::string() : std::string(text);
    return std::nullopt;
}

std::optional<std::string> readPower(std::string_view text, double &watts)
{
    if (const std::optional<double> value = positiveNumber(text)) {
        watts = *value;
        return std::nullopt;
    }
    return "La potenza disponibile deve essere un numero di watt maggiore di zero; " + quoted(text)
        + " non lo è.";
}

std::optional<std::string> readReference(std::string_view text, double &ohms)
{
    if (const std::optional<double> value = positiveNumber(text)) {
        ohms = *value;
        return std::nullopt;
    }
    return "La resistenza di riferimento deve essere un numero di ohm maggiore di zero; "
        + quoted(text) + " non lo è.";
}

std::optional<std::string> readBand(std::string_view text, calc::SweepRange &band)
{
    // The split is at the first colon: "3:4:5" leaves "4:5" as the second number, which
    // positiveNumber refuses. A missing colon leaves both edges empty and ends in the same
    // message.
    const std::size_t colon = text.find(':');
    const std::optional<double> low
        = colon == std::string_view::npos ? std::nullopt : positiveNumber(text.substr(0, colon));
    const std::optional<double> high
        = colon == std::string_view::npos ? std::nullopt : positiveNumber(text.substr(colon + 1));
    if (!low || !high)
        return "La banda deve essere scritta F1:F2, due frequenze in MHz maggiori di zero; "
            + quoted(text) + " non lo è.";
    // Equal edges are refused too: "3.5:3.5" is not a band.
    if (!(*low < *high))
        return "Nella banda F1:F2 la prima frequenza deve essere minore della seconda; "
            + quoted(text) + " non lo è.";
    band = {*low, *high};
    return std::nullopt;
}

std::optional<std::string> bandRefusal(const calc::SweepRange &band, double fMHz)
{
    // Both edges belong to the band: 3.5:3.8 serves a design at 3.5 MHz or at 3.8 MHz.
    if (band.lowMHz <= fMHz && fMHz <= band.highMHz)
        return std::nullopt;
    return "La banda " + plainNumber(band.lowMHz) + ":" + plainNumber(band.highMHz)
        + " MHz deve contenere la frequenza di progetto, " + plainNumber(fMHz) + " MHz.";
}

// The result is an index into build.parts, not a place of the ladder; calc::trimPart and
// TrimFigures::part use the same index.
std::optional<std::size_t> partWithKey(const calc::RealBuild &build, std::string_view key)
{
    for (std::size_t i = 0; i < build.parts.size(); ++i)
        if (partKey(build.parts[i]) == key)
            return i;
    return std::nullopt;
}

std::string unknownPartMessage(const calc::RealBuild &build, std::string_view key)
{
    std::string names;
    // The names come from partKey, the function partWithKey compares with, so every name listed is
    // one it finds.
    for (const calc::RealPart &part : build.parts)
        names.append(names.empty() ? "" : ", ").append(partKey(part));
    return "Il componente da regolare deve essere uno di: " + names + " o auto; " + quoted(key)
        + " non è fra questi.";
}

std::optional<calc::TrimFigures> trimOf(
    const calc::RealBuild &build, const calc::BuildOptions &options, const TrimChoice &trim)
{
    if (trim.automatic)
        return calc::autoTrim(build, options);
    const std::optional<std::size_t> part = partWithKey(build, trim.key);
    if (!part)
        return std::nullopt;
    return calc::trimPart(build, options, *part);
}

// trim.part indexes build.parts, so the build must be the one the trim was worked out for; at
// throws where the index is past its parts.
std::string trimLines(const calc::RealBuild &build, const calc::TrimFigures &trim)
{
    std::string out;
    const calc::RealPart &part = build.parts.at(trim.part);
    appendLine(out, "Componente da regolare", partCaption(build, part));
    // The rounding to four digits is for the text alone; addChoiceJson writes trim.value
    // unrounded.
    appendLine(out, "Valore di regolazione", partsListValue(fourDigits(trim.value), part.kind));
    appendLine(out, "Perdita di ritorno regolata", decibelText(trim.returnLossDb), "[dB]");
    // The range and the yield appear together or not at all, so one missing figure drops both
    // lines.
    if (trim.rangeLow && trim.rangeHigh && trim.yield20dB) {
        appendLine(out, "Intervallo di regolazione",
            partsListValue(fourDigits(*trim.rangeLow), part.kind) + " – "
                + partsListValue(fourDigits(*trim.rangeHigh), part.kind));
        appendLine(out, "Resa a 20 dB regolata", fixed(100 * *trim.yield20dB, 2), "[%]");
    }
    return out;
}

std::string trimValueText(const calc::TrimFigures &trim, calc::ElementKind kind)
{
    std::string text = partsListValue(fourDigits(trim.value), kind);
    // A range with one end missing is left out whole, and the text is then the value alone.
    if (trim.rangeLow && trim.rangeHigh)
        text += " (" + partsListValue(fourDigits(*trim.rangeLow), kind) + " – "
            + partsListValue(fourDigits(*trim.rangeHigh), kind) + ")";
    return text;
}

std::string stressLines(const calc::RealBuild &build, const calc::StressFigures &stress)
{
    std::string out;
    appendLine(out, "Potenza disponibile", significant(stress.availableW), "[W]");
    appendLine(out, "Potenza al carico", significant(stress.loadW), "[W]");
    // stress.parts runs by ladder place, not by build.parts. Stopping at the shorter of the two
    // keeps placeCaption from asking the ladder for a place it lacks.
    for (std::size_t place = 0; place < stress.parts.size() && place < build.ladder.size();
         ++place) {
        const calc::PartStress &s = stress.parts[place];
        out.append(placeCaption(build, place))
            .append("\t")
            .append(significant(s.voltagePeakV))
            .append("\t[V di picco]\t")
            .append(significant(s.currentRmsA))
            .append("\t[A efficaci]\t")
            .append(significant(s.dissipationW))
            .append("\t[W dissipati]\n");
    }
    return out;
}

// The lines carry the nearest build's values; chosen bounds the loop, and its own values come from
// buildLines. Parts are matched by index, so both builds must hold them in the same order.
std::string nearestLines(const BuildFigures &nearest, const BuildFigures &chosen)
{
    std::string out;
    for (std::size_t i = 0; i < chosen.build.parts.size() && i < nearest.build.parts.size(); ++i) {
        const calc::RealPart &n = nearest.build.parts[i];
        out.append(partCaption(nearest.build, n))
            .append(" (più vicino)\t")
            .append(boughtText(n))
            .append("\t")
            .append(errorText(n.errorPercent))
            .append("\n");
    }
    appendLine(out, "Perdita di ritorno con i valori più vicini",
        decibelText(nearest.point.returnLossDb), "[dB]");
    if (nearest.tolerance)
        appendLine(out, "Resa a 20 dB con i valori più vicini",
            fixed(100 * nearest.tolerance->yield20dB, 2), "[%]");
    return out;
}

calc::RealBuild chosenBuild(
    const calc::RealBuild &nearest, const calc::BuildOptions &options, const ChoiceOptions &choice)
{
    // With no goal there is no search: the result is a copy of the nearest build.
    if (choice.goal == calc::BuildGoal::Nearest)
        return nearest;
    return calc::optimiseBuild(nearest, options, choice.goal, choice.band);
}

// Refusals come first, before the optimiser and the draws run. The trim is then worked out on the
// chosen build, not the nearest, and the stress on the trimmed one, so the trim must precede the
// stress.
std::variant<ChoiceFigures, Reason> choiceFigures(
    const BuildFigures &nearest, const calc::BuildOptions &options, const ChoiceOptions &choice)
{
    const double f = nearest.build.frequencyMHz;
    if (choice.band)
        if (std::optional<std::string> message = bandRefusal(*choice.band, f))
            return Reason {std::move(*message)};
    // This check is what gives an unknown key its message: later, trimOf would merely return
    // nothing and the trim would drop out silently.
    if (choice.trim && !choice.trim->automatic && !partWithKey(nearest.build, choice.trim->key))
        return Reason {unknownPartMessage(nearest.build, choice.trim->key)};
    ChoiceFigures figures;
    figures.nearest = nearest;
    if (choice.goal == calc::BuildGoal::Nearest) {
        // The chosen build is the nearest one, so its operating point and tolerance are copied
        // instead of being worked out and drawn again.
        figures.chosen = nearest;
    } else {
        figures.chosen.build = chosenBuild(nearest.build, options, choice);
        // The point and the tolerance follow from the part values, so the nearest build's figures
        // cannot stand for the optimised build.
        figures.chosen.point = calc::buildOperatingPoint(figures.chosen.build);
        figures.chosen.tolerance = calc::drawBuilds(figures.chosen.build, options);
    }
    const calc::RealBuild &build = figures.chosen.build;
    if (choice.trim)
        figures.trim = trimOf(build, options, *choice.trim);
    // An empty ladder has no parts to stress, so the stress stays unset and no stress is written.
    if (choice.powerW && !build.ladder.empty()) {
        // With a part to trim, the build as it works on the bench: that part at its value.
        calc::RealBuild working = build;
        if (figures.trim) {
            calc::RealPart &part = working.parts.at(figures.trim->part);
            part.value = figures.trim->value;
            // The pair still describes the two values bought for the old part, which no longer
            // match the trimmed value, so it must go before the model is made.
            part.pair.reset();
        }
        figures.stress = calc::stressAt(calc::modelOf(working), f, *choice.powerW);
    }
    // The band yield is drawn from the chosen build as it stands, without the trimmed value that
    // the stress uses.
    if (choice.band)
        figures.bandYield = calc::drawBandBuilds(build, options, *choice.band);
    return figures;
}

std::string bandYieldLines(const calc::BandToleranceFigures &band)
{
    std::string out;
    appendLine(out, "Banda della resa",
        plainNumber(band.band.lowMHz) + "\u2013" + plainNumber(band.band.highMHz), "[MHz]");
    // The yields are fractions and are written as percentages: 0.85 gives 85.00.
    appendLine(out, "Resa a 10 dB sulla banda", fixed(100 * band.yield10dB, 2), "[%]");
    appendLine(out, "Resa a 20 dB sulla banda", fixed(100 * band.yield20dB, 2), "[%]");
    appendLine(out, "Perdita di ritorno peggiore sulla banda, mediana", decibelText(band.medianDb),
        "[dB]");
    appendLine(out, "Perdita di ritorno peggiore sulla banda al 5° percentile",
        decibelText(band.percentile5Db), "[dB]");
    return out;
}

TextOrReason choiceLines(const BuildFigures &nearest, const calc::BuildOptions &options,
    const ChoiceOptions &choice, bool showBuild)
{
    // With no choice made, choiceFigures is skipped, so nothing is optimised or drawn here;
    // without showBuild the text is then empty.
    if (!choice.any())
        return showBuild ? buildLines(nearest) : std::string();
    // This runs even when showBuild is false, so a bad band or part key is refused although just
    // the stress would be written.
    const std::variant<ChoiceFigures, Reason> made = choiceFigures(nearest, options, choice);
    if (const auto *reason = std::get_if<Reason>(&made))
        return *reason;
    const auto &figures = std::get<ChoiceFigures>(made);
    std::string out;
    if (showBuild) {
        out += buildLines(figures.chosen);
        if (choice.goal != calc::BuildGoal::Nearest)
            out += nearestLines(figures.nearest, figures.chosen);
        if (figures.bandYield)
            out += bandYieldLines(*figures.bandYield);
        if (figures.trim)
            out += trimLines(figures.chosen.build, *figures.trim);
    }
    // The stress comes from a copy of the chosen build in which at most one part's value and pair
    // differ, so ladder places agree and the chosen build can supply the captions.
    if (figures.stress)
        out += stressLines(figures.chosen.build, *figures.stress);
    return out;
}

Json stressJson(const calc::RealBuild &build, const calc::StressFigures &stress)
{
    Json object;
    object["available_w"] = numberOrNull(stress.availableW);
    object["load_w"] = numberOrNull(stress.loadW);
    // ordered_json keeps its members in a vector, so adding another key to object could move them
    // and leave this reference dangling. Keys added before the array is filled must go above this
    // line.
    Json &parts = object["parts"] = Json::array();
    for (std::size_t place = 0; place < stress.parts.size(); ++place) {
        const calc::PartStress &s = stress.parts[place];
        parts.push_back(Json {{"element", placeKey(build, place)},
            {"voltage_peak_v", numberOrNull(s.voltagePeakV)},
            {"current_rms_a", numberOrNull(s.currentRmsA)},
            {"dissipation_w", numberOrNull(s.dissipationW)}});
    }
    return object;
}

// Adds to an object the caller has already begun. The keys it may set are `build` and `stress`;
// with no choice and no showBuild the object is left as it was.
void addChoiceJson(Json &object, const BuildFigures &nearest, const calc::BuildOptions &options,
    const ChoiceOptions &choice, bool showBuild)
{
    if (!choice.any()) {
        if (showBuild)
            object["build"] = buildJson(nearest, options);
        return;
    }
    const std::variant<ChoiceFigures, Reason> made = choiceFigures(nearest, options, choice);
    if (const auto *reason = std::get_if<Reason>(&made)) {
        // A refusal puts the reason under `build` even when showBuild is false, and no `stress` is
        // written.
        object["build"] = Json {{"reason", reason->message}};
        return;
    }
    const auto &figures = std::get<ChoiceFigures>(made);
    if (showBuild) {
        Json build = buildJson(figures.chosen, options);
        // Without a goal the nearest build is the chosen one, so `nearest` would just repeat it.
        if (choice.goal != calc::BuildGoal::Nearest) {
            Json parts = Json::array();
            for (const calc::RealPart &part : figures.nearest.build.parts) {
                Json entry {{"element", partKey(part)}, {"ideal", part.ideal},
                    {"standard", part.value}, {"error_percent", part.errorPercent},
                    {"unit", part.kind == calc::ElementKind::Capacitor ? "pF" : "uH"}};
                // `pair` appears when the part is made of two, the larger value first.
                if (part.pair)
                    entry["pair"]
                        = Json::array({part.pair->larger.value, part.pair->smaller.value});
                parts.push_back(entry);
            }
            Json n {{"parts", parts},
                {"return_loss_db", numberOrNull(figures.nearest.point.returnLossDb)}};
            // A missing tolerance leaves the key out instead of writing null. The yield stays a
            // fraction here, where nearestLines writes a percentage.
            if (figures.nearest.tolerance)
                n["yield_20db"] = figures.nearest.tolerance->yield20dB;
            build["nearest"] = n;
        }
        if (const auto &b = figures.bandYield) {
            build["band_low_mhz"] = b->band.lowMHz;
            build["band_high_mhz"] = b->band.highMHz;
            build["band_yield_10db"] = b->yield10dB;
            build["band_yield_20db"] = b->yield20dB;
            build["band_rl_median_db"] = numberOrNull(b->medianDb);
            build["band_rl_p5_db"] = numberOrNull(b->percentile5Db);
        }
        if (const auto &t = figures.trim) {
            const calc::RealPart &part = figures.chosen.build.parts.at(t->part);
            Json trim {{"element", partKey(part)}, {"value", t->value},
                {"unit", part.kind == calc::ElementKind::Capacitor ? "pF" : "uH"},
                {"return_loss_db", numberOrNull(t->returnLossDb)}};
            // As in trimLines, the range and the yield are written together or left out together.
            if (t->rangeLow && t->rangeHigh && t->yield20dB) {
                trim["range_low"] = *t->rangeLow;
                trim["range_high"] = *t->rangeHigh;
                trim["yield_20db"] = *t->yield20dB;
            }
            build["trim"] = trim;
        }
        object["build"] = build;
    }
    // `stress` stands beside `build`, not inside it, so it is written even when the build is not
    // shown.
    if (figures.stress)
        object["stress"] = stressJson(figures.chosen.build, *figures.stress);
}

// Frequencies are written in the order given, without sorting, so the caller must pass them
// increasing as Touchstone requires. An empty span gives the comment and the option line alone.
std::string touchstoneText(
    const calc::CircuitModel &model, std::span<const double> frequenciesMHz, double z0)
{
    std::string out = "! Velunor: la rete adattatrice come doppio bipolo, porta 1 al generatore\n";
    // The option line declares MHz, S-parameters, real and imaginary pairs and the reference
    // resistance; the numbers below must keep to it. With z0 at 50 it ends in "R 50".
    out.append("# MHz S RI R ");
    appendShortest(out, z0);
    out.append("\n");
    for (const double f : frequenciesMHz) {
        appendShortest(out, f);
        // A line holds nine numbers: the frequency and four pairs. Touchstone puts S21 before S12
        // for a two-port, and this loop does not reorder, so sParametersAt must return them in
        // that order.
        for (const calc::Complex s : calc::sParametersAt(model, f, z0)) {
            out += ' ';
            appendShortest(out, s.re);
            out += ' ';
            appendShortest(out, s.im);
        }
        out += '\n';
    }
    return out;
}

} // namespace velunor::report
