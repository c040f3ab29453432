#pragma once

#include "report/measured_terminals.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velunor::cli {

/// The five field texts of a run whose generator or load comes from a Touchstone file, with
/// the measured terminals for the response; or the message and exit status that end the run.
struct MeasuredRun
{
    bool ok = false;
    std::string message; ///< when not ok
    int exitCode = 1; ///< when not ok: 2 for a file that cannot be read, 1 otherwise
    std::array<std::string, 5> texts; ///< in the order of input::Field
    report::MeasuredTerminals terminals;
};

/// values: the typed values in field order (Re/Im of the side not read from a file, then F).
/// Checks them as Calcola would, reads f, reads each file and fills its side's Re and Im with
/// the shortest texts that read back as the impedance at f.
MeasuredRun measuredRun(std::optional<std::string_view> sourcePath,
    std::optional<std::string_view> loadPath, const std::vector<std::string_view> &values);

} // namespace velunor::cli
