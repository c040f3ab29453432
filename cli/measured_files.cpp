#include "cli/measured_files.h"

#include "calc/matching_network.h"
#include "input/fields.h"
#include "input/leading_number.h"
#include "input/messages.h"
#include "touchstone/reader.h"

#include <cmath>
#include <limits>
#include <memory>

namespace velunor::cli {

namespace {

using input::Field;

// Reads one file and fills Re and Im of its side at f; false with the run's message if it
// cannot. A file read whose impedance at f is unknown is still named by the terminal, with NaN
// for the impedance (null in the JSON object).
bool readSide(std::string_view path, double fMHz, Field re, Field im, MeasuredRun &run,
    std::optional<report::MeasuredTerminal> &terminal)
{
    touchstone::ReadResult read = touchstone::readFile(std::string(path));
    if (!read.file) {
        run.message = read.message;
        run.exitCode = read.unreadable ? 2 : 1;
        return false;
    }
    auto file = std::make_shared<const touchstone::OnePort>(std::move(*read.file));
    const touchstone::ImpedanceOrMessage z = touchstone::impedanceOrMessage(*file, fMHz);
    constexpr double unknown = std::numeric_limits<double>::quiet_NaN();
    terminal = report::MeasuredTerminal {std::string(path), file->points.size(), file->lowestMHz(),
        file->highestMHz(), z.ok ? z.impedance : calc::Complex {unknown, unknown},
        touchstone::impedanceFunction(file), touchstone::frequenciesOf(*file)};
    if (!z.ok) {
        run.message = z.message;
        return false;
    }
    run.texts.at(input::index(re)) = touchstone::shortestText(z.impedance.re);
    run.texts.at(input::index(im)) = touchstone::shortestText(z.impedance.im);
    return true;
}

// The checks and the readings; the fields a file was to fill hold the stand-in "0" until then.
MeasuredRun readRun(std::optional<std::string_view> sourcePath,
    std::optional<std::string_view> loadPath, const std::vector<std::string_view> &values)
{
    MeasuredRun run;
    // The typed values go to the fields that no file fills, in field order; f is the last.
    std::size_t next = 0;
    for (Field field : {Field::ReZs, Field::ImZs, Field::ReZL, Field::ImZL, Field::Frequency}) {
        const bool fromSource = sourcePath && (field == Field::ReZs || field == Field::ImZs);
        const bool fromLoad = loadPath && (field == Field::ReZL || field == Field::ImZL);
        if (!fromSource && !fromLoad && next < values.size())
            run.texts.at(input::index(field)) = values[next++];
        else
            run.texts.at(input::index(field)) = "0"; // a stand-in until the file fills it
    }
    const input::FieldTexts typed {
        run.texts[0], run.texts[1], run.texts[2], run.texts[3], run.texts[4]};
    if (const auto refusal = input::firstRefusal(typed)) {
        run.message = input::refusalMessage(*refusal);
        return run;
    }
    // The limits that the typed values alone decide (a number beyond the calculable range, f = 0)
    // come before the file, in the design's own order; the stand-in zeros are within range.
    const calc::Limit limit = calc::designMatchingNetwork(input::readInputs(typed)).limit;
    if (limit == calc::Limit::OutOfRange || limit == calc::Limit::ZeroFrequency) {
        run.message = input::limitMessage(limit);
        return run;
    }
    const double fMHz = input::ReadLeadingNumber(run.texts.at(input::index(Field::Frequency)));
    if (sourcePath
        && !readSide(*sourcePath, fMHz, Field::ReZs, Field::ImZs, run, run.terminals.source))
        return run;
    if (loadPath && !readSide(*loadPath, fMHz, Field::ReZL, Field::ImZL, run, run.terminals.load))
        return run;
    run.ok = true;
    return run;
}

} // namespace

MeasuredRun measuredRun(std::optional<std::string_view> sourcePath,
    std::optional<std::string_view> loadPath, const std::vector<std::string_view> &values)
{
    MeasuredRun run = readRun(sourcePath, loadPath, values);
    if (run.ok)
        return run;
    // A field that no file filled is left empty rather than showing the stand-in.
    const auto unfilled = [](const std::optional<report::MeasuredTerminal> &terminal) {
        return !terminal || std::isnan(terminal->atDesign.re);
    };
    for (const Field field : {Field::ReZs, Field::ImZs, Field::ReZL, Field::ImZL}) {
        const bool sourceSide = field == Field::ReZs || field == Field::ImZs;
        if (sourceSide ? sourcePath && unfilled(run.terminals.source)
                       : loadPath && unfilled(run.terminals.load))
            run.texts.at(input::index(field)).clear();
    }
    return run;
}

} // namespace velunor::cli
