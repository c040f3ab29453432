#include "report/design_report.h"

#include "calc/result_format.h"
#include "input/messages.h"

#include <charconv>

namespace velunor::report {

namespace {

using input::Field;

// The captions and units of the window, as its labels show them.
constexpr std::string_view ohm = "[Ω]";
constexpr std::string_view picofarad = "[pF]";
constexpr std::string_view microhenry = "[uH]";

struct InputRow
{
    Field field;
    std::string_view caption;
    std::string_view unit;
};

constexpr std::array<InputRow, 5> inputRows {{
    {Field::ReZs, "Re(Zs)", ohm},
    {Field::ImZs, "Im(Zs)", ohm},
    {Field::ReZL, "Re(ZL)", ohm},
    {Field::ImZL, "Im(ZL)", ohm},
    {Field::Frequency, "f", "[MHz]"},
}};

// The caption of each side's cancelling element, by its kind.
struct SideCaptions
{
    std::string_view capacitor;
    std::string_view inductor;
};

constexpr SideCaptions generatorCaptions {
    "-Im(Zs) è un condensatore di valore:", "-Im(Zs) è un induttore di valore:"};
constexpr SideCaptions loadCaptions {
    "-Im(ZL) è un condensatore di valore:", "-Im(ZL) è un induttore di valore:"};

void appendLine(
    std::string &out, std::string_view caption, std::string_view text, std::string_view unit)
{
    out.append(caption).append("\t").append(text).append("\t").append(unit).append("\n");
}

void appendElement(std::string &out, const SideCaptions &captions,
    const calc::SeriesElement &element, const std::string &text)
{
    const bool capacitor = element.kind == calc::ElementKind::Capacitor;
    appendLine(out, capacitor ? captions.capacitor : captions.inductor, text,
        capacitor ? picofarad : microhenry);
}

// A shown text read back as the number it spells; the notation always spells one.
double readBack(std::string_view text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

calc::BuiltElement builtElement(const calc::SeriesElement &element, std::string_view text)
{
    return {element.kind, readBack(text)};
}

} // namespace

std::string shownText(double value)
{
    // withDecimalPoint would put "." over the separator; written as "." it is already in place.
    return calc::FormatResult(value, ".");
}

Evaluation evaluate(const input::FieldTexts &texts)
{
    Evaluation e;
    if (const auto refusal = input::firstRefusal(texts)) {
        e.outcome = Outcome::Refused;
        e.message = input::refusalMessage(*refusal);
        return e;
    }
    e.inputs = input::readInputs(texts);
    const calc::DesignOutcome outcome = calc::designMatchingNetwork(e.inputs);
    if (outcome.limit != calc::Limit::None) {
        e.outcome = Outcome::Limit;
        e.message = input::limitMessage(outcome.limit);
        return e;
    }
    e.design = outcome.design;
    const calc::Design &d = e.design;
    e.generatorSide = shownText(d.generatorSide.value);
    e.loadSide = shownText(d.loadSide.value);
    if (d.equalResistances) {
        e.outcome = Outcome::EqualResistances;
        // The plain text "0"; written as assign(1, '0') because GCC 12 at -O3 warns falsely
        // (-Wrestrict) on assigning the literal.
        e.C.assign(1, '0');
        e.L.assign(1, '0');
        e.message = input::noNetworkNeededMessage;
        return e;
    }
    e.outcome = Outcome::Matched;
    e.C = shownText(d.C);
    e.L = shownText(d.L);
    e.Zi = ImpedanceTexts {shownText(d.match->Zi.re), shownText(d.match->Zi.im)};
    e.Zo = ImpedanceTexts {shownText(d.match->Zo.re), shownText(d.match->Zo.im)};
    return e;
}

std::string_view unbuildableMessage(const Evaluation &evaluation)
{
    const calc::Inputs &in = evaluation.inputs;
    if (in.frequencyMHz < 0)
        return "La frequenza f è negativa: gli elementi mostrati hanno valori negativi e non "
               "formano un circuito realizzabile.";
    if (in.reZs < 0 && in.reZL < 0)
        return "Le parti reali Re(Zs) e Re(ZL) sono negative: un generatore e un carico con "
               "resistenza negativa non formano un circuito realizzabile.";
    return {};
}

calc::BuiltCircuit builtCircuit(const Evaluation &evaluation)
{
    const calc::Inputs &in = evaluation.inputs;
    calc::BuiltCircuit circuit;
    circuit.Zs = {in.reZs, in.imZs};
    circuit.ZL = {in.reZL, in.imZL};
    circuit.frequencyMHz = in.frequencyMHz;
    circuit.generatorSide = builtElement(evaluation.design.generatorSide, evaluation.generatorSide);
    circuit.loadSide = builtElement(evaluation.design.loadSide, evaluation.loadSide);
    // At equal resistances the circuit is the two cancelling elements alone.
    if (evaluation.outcome == Outcome::Matched) {
        circuit.capacitancePF = readBack(evaluation.C);
        circuit.inductanceUH = readBack(evaluation.L);
    }
    return circuit;
}

std::optional<calc::Response> response(const Evaluation &evaluation)
{
    if (!evaluation.designed() || !unbuildableMessage(evaluation).empty())
        return std::nullopt;
    return calc::analyseResponse(builtCircuit(evaluation));
}

TextOrMessage summary(const input::FieldTexts &texts)
{
    const Evaluation e = evaluate(texts);
    if (!e.designed())
        return {false, e.message};

    std::string out;
    for (const InputRow &row : inputRows)
        appendLine(out, row.caption, texts[input::index(row.field)], row.unit);
    appendLine(out, "C", e.C, picofarad);
    appendLine(out, "L", e.L, microhenry);
    appendElement(out, generatorCaptions, e.design.generatorSide, e.generatorSide);
    appendElement(out, loadCaptions, e.design.loadSide, e.loadSide);
    if (e.Zi && e.Zo) {
        appendLine(out, "Re(Zi)", e.Zi->re, ohm);
        appendLine(out, "Im(Zi)", e.Zi->im, ohm);
        appendLine(out, "Re(Zo)", e.Zo->re, ohm);
        appendLine(out, "Im(Zo)", e.Zo->im, ohm);
    }
    if (!e.message.empty())
        out.append(e.message).append("\n");
    return {true, out};
}

} // namespace velunor::report
