#include "cli/measured_files.h"

#include "input/fields.h"
#include "input/leading_number.h"
#include "touchstone/reader.h"

#include <memory>

namespace velunor::cli {

namespace {

using input::Field;

// Reads one file and fills Re and Im of its side at f; false with the run's message if it
// cannot.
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
    if (!z.ok) {
        run.message = z.message;
        return false;
    }
    run.texts.at(input::index(re)) = touchstone::shortestText(z.impedance.re);
    run.texts.at(input::index(im)) = touchstone::shortestText(z.impedance.im);
    terminal = report::MeasuredTerminal {std::string(path), file->points.size(), file->lowestMHz(),
        file->highestMHz(), z.impedance, touchstone::impedanceFunction(file)};
    return true;
}

} // namespace

MeasuredRun measuredRun(std::optional<std::string_view> sourcePath,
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
    const double fMHz = input::ReadLeadingNumber(run.texts.at(input::index(Field::Frequency)));
    if (sourcePath
        && !readSide(*sourcePath, fMHz, Field::ReZs, Field::ImZs, run, run.terminals.source))
        return run;
    if (loadPath && !readSide(*loadPath, fMHz, Field::ReZL, Field::ImZL, run, run.terminals.load))
        return run;
    run.ok = true;
    return run;
}

} // namespace velunor::cli
