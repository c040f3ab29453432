#include "report/evaluation.h"

#include "calc/result_format.h"
#include "input/messages.h"

#include <string_view>

namespace velunor::report {

namespace {

// Why a designed circuit cannot be built; empty when it can.
std::string_view unbuildableMessage(const calc::Inputs &in)
{
    if (in.frequencyMHz < 0)
        return "La frequenza f è negativa: gli elementi mostrati hanno valori negativi e non "
               "formano un circuito realizzabile.";
    if (in.reZs < 0 && in.reZL < 0)
        return "Le parti reali Re(Zs) e Re(ZL) sono negative: un generatore e un carico con "
               "resistenza negativa non formano un circuito realizzabile.";
    return {};
}

// A shown text written straight into its string: at most maxResultLength characters, which a
// std::string holds in place, so no text is formed, moved and copied for each result box.
void setShownText(std::string &text, double value)
{
    text.resize(calc::maxResultLength);
    char *begin = text.data();
    text.resize(static_cast<std::size_t>(calc::writeResult(begin, value) - begin));
}

// The same, with the number the text spells.
void setShownText(std::string &text, double value, double &readBack)
{
    text.resize(calc::maxResultLength);
    char *begin = text.data();
    text.resize(static_cast<std::size_t>(calc::writeResult(begin, value, readBack) - begin));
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
    setShownText(e.generatorSideText, d.generatorSide.value, e.shownValues.generatorSide);
    setShownText(e.loadSideText, d.loadSide.value, e.shownValues.loadSide);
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
    setShownText(e.C, d.C, e.shownValues.C);
    setShownText(e.L, d.L, e.shownValues.L);
    // Zi and Zo are shown only where their five digits can be trusted.
    if (!d.match->reliable()) {
        e.reliable = false;
        e.message = unreliableCheckMessage;
        return e;
    }
    setShownText(e.Zi.emplace().re, d.match->Zi.re);
    setShownText(e.Zi->im, d.match->Zi.im);
    setShownText(e.Zo.emplace().re, d.match->Zo.re);
    setShownText(e.Zo->im, d.match->Zo.im);
    return e;
}

CircuitOrReason buildableCircuit(const Evaluation &evaluation)
{
    if (!evaluation.designed())
        return Reason {evaluation.message};
    const calc::Inputs &in = evaluation.inputs;
    if (const std::string_view why = unbuildableMessage(in); !why.empty())
        return Reason {std::string(why)};

    calc::BuiltCircuit circuit;
    circuit.Zs = {in.reZs, in.imZs};
    circuit.ZL = {in.reZL, in.imZL};
    circuit.frequencyMHz = in.frequencyMHz;
    const Evaluation::ShownValues &shown = evaluation.shownValues;
    circuit.generatorCanceller = {evaluation.design.generatorSide.kind, shown.generatorSide};
    circuit.loadCanceller = {evaluation.design.loadSide.kind, shown.loadSide};
    // At equal resistances the circuit is the two cancelling elements alone.
    if (evaluation.outcome == Outcome::Matched) {
        circuit.capacitancePF = shown.C;
        circuit.inductanceUH = shown.L;
    }
    return circuit;
}

std::optional<calc::Response> response(const Evaluation &evaluation)
{
    const CircuitOrReason built = buildableCircuit(evaluation);
    if (const auto *circuit = std::get_if<calc::BuiltCircuit>(&built))
        return calc::analyseResponse(*circuit);
    return std::nullopt;
}

} // namespace velunor::report
