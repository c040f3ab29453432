/*
 * Puts measured impedances into a calculated circuit model and its real build, and analyses the
 * response over them. The ideal model comes first; each measured terminal then replaces its side
 * and narrows the frequency range, and the real build takes its range from that same model. With
 * no measured terminal, the response is the ordinary one.
 */
#include "report/measured_terminals.h"

#include <algorithm>
#include <iterator>

namespace velunor::report {

namespace {

void measure(calc::ImpedanceAt &part, calc::CircuitModel &model, const MeasuredTerminal &terminal)
{
    part = terminal.impedance;
    // The range only shrinks: 1 to 30 MHz met by 5 to 50 MHz leaves 5 to 30 MHz.
    model.lowestMHz = std::max(model.lowestMHz, terminal.lowestMHz);
    model.highestMHz = std::min(model.highestMHz, terminal.highestMHz);
    std::vector<double> knots;
    // Both lists must be increasing. A frequency found in both is kept once, and the separate
    // output is needed because set_union may not write over its inputs.
    std::ranges::set_union(model.knotsMHz, terminal.frequenciesMHz, std::back_inserter(knots));
    model.knotsMHz = std::move(knots);
}

} // namespace

calc::CircuitModel measuredModel(
    const calc::BuiltCircuit &circuit, const MeasuredTerminals &measured)
{
    calc::CircuitModel model = calc::modelOf(circuit);
    if (measured.source)
        measure(model.source, model, *measured.source);
    if (measured.load)
        measure(model.load, model, *measured.load);
    return model;
}

calc::RealBuild measuredBuild(const calc::BuiltCircuit &circuit, const calc::BuildOptions &options,
    const MeasuredTerminals &measured)
{
    calc::RealBuild build = calc::realBuild(circuit, options);
    // The same terminals and range as the ideal circuit's measured model.
    const calc::CircuitModel terminals = measuredModel(circuit, measured);
    if (measured.source)
        build.source = terminals.source;
    if (measured.load)
        build.load = terminals.load;
    build.lowestMHz = terminals.lowestMHz;
    build.highestMHz = terminals.highestMHz;
    build.knotsMHz = terminals.knotsMHz;
    return build;
}

std::optional<calc::Response> response(
    const Evaluation &evaluation, const MeasuredTerminals &measured)
{
    if (!measured.any())
        return response(evaluation);
    const CircuitOrReason built = buildableCircuit(evaluation);
    const auto *circuit = std::get_if<calc::BuiltCircuit>(&built);
    // No buildable circuit means no response; the reason is dropped here.
    if (!circuit)
        return std::nullopt;
    return calc::analyseModel(measuredModel(*circuit, measured), circuit->frequencyMHz);
}

} // namespace velunor::report
