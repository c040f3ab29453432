#pragma once

// The "build" object of the JSON text, for the formats of the report library only.

#include "report/build_report.h"

#include <nlohmann/json.hpp>

namespace velunor::report {

/// The build's settings, parts and figures, keyed as the man page of velunor-calc lists them.
nlohmann::ordered_json buildJson(const BuildFigures &figures, const calc::BuildOptions &options);

/// The "build" object of a design that cannot be built: {"reason": why}.
nlohmann::ordered_json unbuiltJson(const Evaluation &evaluation);

} // namespace velunor::report
