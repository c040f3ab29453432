#include "report/build_choice_report.h"

#include "report/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace velunor::report {

namespace {

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

std::optional<double> positiveNumber(std::string_view text)
{
    double value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || !(value > 0)
        || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void appendLine(
    std::string &out, std::string_view caption, std::string_view text, std::string_view unit = {})
{
    out.append(caption).append("\t").append(text);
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

// A figure with four significant digits, as the response's figures are written.
std::string significant(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4g", value);
    return buffer;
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
    if (text.empty())
        return std::string("Il componente da regolare non può essere vuoto: scrivi il suo nome "
                           "(c_generator, l, c_load, generator_side, load_side, element_1…) o "
                           "auto.");
    trim.automatic = text == "auto";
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

std::string trimLines(const calc::RealBuild &build, const calc::TrimFigures &trim)
{
    std::string out;
    const calc::RealPart &part = build.parts.at(trim.part);
    appendLine(out, "Componente da regolare", partCaption(build, part));
    appendLine(out, "Valore di regolazione", partsListValue(trim.value, part.kind));
    appendLine(out, "Perdita di ritorno regolata", decibelText(trim.returnLossDb), "[dB]");
    if (trim.rangeLow && trim.rangeHigh && trim.yield20dB) {
        appendLine(out, "Intervallo di regolazione",
            partsListValue(*trim.rangeLow, part.kind) + " – "
                + partsListValue(*trim.rangeHigh, part.kind));
        appendLine(out, "Resa a 20 dB regolata",
            fixed(std::floor(10000 * *trim.yield20dB) / 100, 2), "[%]");
    }
    return out;
}

std::string stressLines(const calc::RealBuild &build, const calc::StressFigures &stress)
{
    std::string out;
    appendLine(out, "Potenza disponibile", significant(stress.availableW), "[W]");
    appendLine(out, "Potenza al carico", significant(stress.loadW), "[W]");
    for (std::size_t place = 0; place < stress.parts.size() && place < build.ladder.size();
         ++place) {
        const calc::PartStress &s = stress.parts[place];
        out.append(build.ladder[place].name)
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
            fixed(std::floor(10000 * nearest.tolerance->yield20dB) / 100, 2), "[%]");
    return out;
}

std::string touchstoneText(
    const calc::CircuitModel &model, std::span<const double> frequenciesMHz, double z0)
{
    std::string out = "! Velunor: la rete adattatrice come doppio bipolo, porta 1 al generatore\n";
    out.append("# MHz S RI R ");
    appendShortest(out, z0);
    out.append("\n");
    for (const double f : frequenciesMHz) {
        appendShortest(out, f);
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
