#pragma once

#include "calc/circuit_model.h"
#include "calc/real_build.h"
#include "report/design_report.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace velunor::report {

/// A generator or a load measured over frequency (read from a file), as the response uses it.
struct MeasuredTerminal
{
    std::string path; ///< as given
    std::size_t points = 0;
    double lowestMHz = 0.0;
    double highestMHz = 0.0;
    calc::Complex atDesign; ///< the impedance the design used, at f
    calc::ImpedanceAt impedance; ///< at any frequency inside the range
    /// The file's frequencies, MHz, increasing: the impedance is interpolated between them.
    std::vector<double> frequenciesMHz;
};

/// The measured terminals of a design; either may be absent (modelled as today).
struct MeasuredTerminals
{
    std::optional<MeasuredTerminal> source;
    std::optional<MeasuredTerminal> load;

    bool any() const { return source || load; }
};

/// The model of the built circuit with each measured terminal in place of its one-element
/// model, known only over the range that every measured terminal covers.
calc::CircuitModel measuredModel(
    const calc::BuiltCircuit &circuit, const MeasuredTerminals &measured);

/// The real build of the circuit (calc::realBuild) with each measured terminal in place of its
/// one-element model, known only over the range that every measured terminal covers.
calc::RealBuild measuredBuild(const calc::BuiltCircuit &circuit, const calc::BuildOptions &options,
    const MeasuredTerminals &measured);

/// As response(evaluation), over the measured model when a terminal is measured.
std::optional<calc::Response> response(
    const Evaluation &evaluation, const MeasuredTerminals &measured);

/// As json(texts, evaluation), the response over the measured model, with "source_file" and
/// "load_file" (path, points, f_min_mhz, f_max_mhz, re, im) for the measured terminals.
std::string json(const input::FieldTexts &texts, const Evaluation &evaluation,
    const MeasuredTerminals &measured);

/// As sweep(texts), over the measured model's range and with its return loss.
TextOrReason sweep(const input::FieldTexts &texts, const MeasuredTerminals &measured);

} // namespace velunor::report
