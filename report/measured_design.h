#pragma once

#include "input/fields.h"
#include "report/measured_terminals.h"
#include "touchstone/one_port.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velunor::report {

// The design from measured files, for the command line and the window alike: the fields checked
// before a file is read, each file read, and its side's Re and Im written as the texts of its
// impedance at f.

/// Which side of the network a file measures.
enum class MeasuredSide { Source, Load };

/// The Re and Im fields of a side.
std::pair<input::Field, input::Field> fieldsOf(MeasuredSide side);

/// The two texts a file gives at fMHz: the shortest texts that read back as Re and Im of its
/// impedance there; or the message that says why there are none (fMHz outside the file's range,
/// an open circuit).
struct SideTexts
{
    bool ok = false;
    std::string re;
    std::string im;
    std::string message; ///< when not ok
};

SideTexts textsAt(const touchstone::OnePort &file, double fMHz);

/// A file read for a side, and its texts at f.
struct MeasuredReading
{
    std::shared_ptr<const touchstone::OnePort> file; ///< when the file was read
    bool unreadable = false; ///< the file could not be opened or read
    SideTexts texts; ///< texts.message holds the file's refusal when file is absent
};

/// Reads the file at path and its texts at fMHz.
MeasuredReading readMeasured(const std::filesystem::path &path, double fMHz);

/// The file as the response uses it: named `name`, its impedance at fMHz as the design's.
MeasuredTerminal terminalOf(
    std::string name, const std::shared_ptr<const touchstone::OnePort> &file, double fMHz);

/// The message that stops a file being read for the f of fText, before any file is asked for:
/// f as Calcola checks it, then f = 0 or f beyond a double, at the limit Calcola stops at.
std::optional<std::string> frequencyRefusal(std::string_view fText);

/// The five field texts of a run whose generator or load comes from a Touchstone file, with
/// the measured terminals for the response; or the message and exit status that end the run.
struct MeasuredRun
{
    bool ok = false;
    std::string message; ///< when not ok
    int exitCode = 1; ///< when not ok: 2 for a file that cannot be read, 1 otherwise
    std::array<std::string, 5> texts; ///< in the order of input::Field
    MeasuredTerminals terminals;
};

/// values: the typed values in field order (Re/Im of the side not read from a file, then F).
/// Checks them as Calcola would, reads f, reads each file and fills its side's Re and Im with
/// the shortest texts that read back as the impedance at f. A field that no file filled is
/// left empty.
MeasuredRun measuredRun(std::optional<std::string_view> sourcePath,
    std::optional<std::string_view> loadPath, const std::vector<std::string_view> &values);

/// What the response uses for the fields as they stand: the measured terminals whose fields
/// still hold the texts their file gives at the f of the frequency field, and a line that names
/// the files or says that the fields no longer match them (empty when there is no file).
struct MeasuredUse
{
    MeasuredTerminals terminals;
    std::string note;
};

/// The files last loaded into the generator's and the load's fields (either may be null), for
/// these field texts.
MeasuredUse measuredUse(const std::shared_ptr<const touchstone::OnePort> &source,
    const std::shared_ptr<const touchstone::OnePort> &load, const input::FieldTexts &typed);

} // namespace velunor::report
