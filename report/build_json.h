#pragma once

// The "build" object of the JSON text, for the formats of the report library only.

#include "report/build_choice_report.h"
#include "report/build_report.h"

#include <nlohmann/json.hpp>

namespace velunor::report {

/// The build's settings, parts and figures, keyed as the man page of velunor-calc lists them.
nlohmann::ordered_json buildJson(const BuildFigures &figures, const calc::BuildOptions &options);

/// The "build" object of a design that cannot be built: {"reason": why}.
nlohmann::ordered_json unbuiltJson(const Evaluation &evaluation);

/// The "stress" object: available_w, load_w, and one entry per part from the generator.
nlohmann::ordered_json stressJson(const calc::RealBuild &build, const calc::StressFigures &stress);

/// The keys the choice adds to the JSON object: with showBuild its "build" object (the chosen
/// build's keys, "nearest" where a goal is asked, the band yield's keys, "trim"), and "stress"
/// with a power. Without choices, "build" is buildJson(nearest, options) exactly. The choice must
/// be one choiceFigures accepts; one it refuses adds "build" as {"reason": why}.
void addChoiceJson(nlohmann::ordered_json &object, const BuildFigures &nearest,
    const calc::BuildOptions &options, const ChoiceOptions &choice, bool showBuild);

} // namespace velunor::report
