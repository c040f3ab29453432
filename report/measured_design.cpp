#include "report/measured_design.h"

#include "calc/matching_network.h"
#include "input/leading_number.h"
#include "input/messages.h"
#include "input/numeric_field.h"
#include "touchstone/reader.h"

#include <cmath>
#include <limits>
#include <utility>

namespace velunor::report {

namespace {

using input::Field;

// Reads one file and fills Re and Im of its side at f; false with the run's message if it
// cannot. A file read whose impedance at f is unknown is still named by the terminal, with NaN
// for the impedance (null in the JSON object).
bool readSide(std::string_view path, double fMHz, MeasuredSide side, MeasuredRun &run,
    std::optional<MeasuredTerminal> &terminal)
{
    const MeasuredReading reading = readMeasured(std::string(path), fMHz);
    if (!reading.file) {
        run.message = reading.texts.message;
        run.exitCode = reading.unreadable ? 2 : 1;
        return false;
    }
    terminal = terminalOf(std::string(path), reading.file, fMHz);
    if (!reading.texts.ok) {
        run.message = reading.texts.message;
        return false;
    }
    const auto [re, im] = fieldsOf(side);
    run.texts.at(input::index(re)) = reading.texts.re;
    run.texts.at(input::index(im)) = reading.texts.im;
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
    if (sourcePath && !readSide(*sourcePath, fMHz, MeasuredSide::Source, run, run.terminals.source))
        return run;
    if (loadPath && !readSide(*loadPath, fMHz, MeasuredSide::Load, run, run.terminals.load))
        return run;
    run.ok = true;
    return run;
}

struct SideNames
{
    MeasuredSide side;
    const char *measured; ///< how the note names a file in use
    const char *fields; ///< how it names the fields that no longer match
    const char *modelled; ///< what the response uses instead
};

constexpr SideNames sourceNames {MeasuredSide::Source, "generatore misurato", "Re(Zs) e Im(Zs)",
    "il generatore come resistenza e reattanza a f"};
constexpr SideNames loadNames {MeasuredSide::Load, "carico misurato", "Re(ZL) e Im(ZL)",
    "il carico come resistenza e reattanza a f"};

// Adds one side's part of the note, and its terminal where the fields still match the file.
void useSide(const std::shared_ptr<const touchstone::OnePort> &file, const SideNames &names,
    const input::FieldTexts &typed, std::optional<MeasuredTerminal> &terminal, std::string &note)
{
    if (!file)
        return;
    const std::string_view fText = typed.at(input::index(Field::Frequency));
    const bool fAccepted = input::CheckNumericField(fText) == input::FieldCheck::Accepted;
    const double fMHz = fAccepted ? input::ReadLeadingNumber(fText) : 0.0;
    if (!note.empty())
        note += "; ";
    const auto [re, im] = fieldsOf(names.side);
    const SideTexts texts = fAccepted ? textsAt(*file, fMHz) : SideTexts {};
    const bool matches = texts.ok && texts.re == typed.at(input::index(re))
        && texts.im == typed.at(input::index(im));
    if (!matches) {
        note += std::string(names.fields) + " non sono più quelli di " + file->name
            + " a f: la risposta usa " + names.modelled;
        return;
    }
    note += std::string(names.measured) + ": " + file->name + ", "
        + touchstone::rangeText(file->lowestMHz(), file->highestMHz(), "–");
    terminal = terminalOf(file->name, file, fMHz);
}

} // namespace

std::pair<input::Field, input::Field> fieldsOf(MeasuredSide side)
{
    return side == MeasuredSide::Source ? std::pair {Field::ReZs, Field::ImZs}
                                        : std::pair {Field::ReZL, Field::ImZL};
}

SideTexts textsAt(const touchstone::OnePort &file, double fMHz)
{
    const touchstone::ImpedanceOrMessage z = touchstone::impedanceOrMessage(file, fMHz);
    if (!z.ok)
        return {false, {}, {}, z.message};
    return {true, touchstone::shortestText(z.impedance.re),
        touchstone::shortestText(z.impedance.im), {}};
}

MeasuredReading readMeasured(const std::filesystem::path &path, double fMHz)
{
    touchstone::ReadResult read = touchstone::readFile(path);
    if (!read.file)
        return {nullptr, read.unreadable, {false, {}, {}, std::move(read.message)}};
    auto file = std::make_shared<const touchstone::OnePort>(std::move(*read.file));
    SideTexts texts = textsAt(*file, fMHz);
    return {std::move(file), false, std::move(texts)};
}

MeasuredTerminal terminalOf(
    std::string name, const std::shared_ptr<const touchstone::OnePort> &file, double fMHz)
{
    const touchstone::ImpedanceOrMessage z = touchstone::impedanceOrMessage(*file, fMHz);
    constexpr double unknown = std::numeric_limits<double>::quiet_NaN();
    return MeasuredTerminal {std::move(name), file->points.size(), file->lowestMHz(),
        file->highestMHz(), z.ok ? z.impedance : calc::Complex {unknown, unknown},
        touchstone::impedanceFunction(file), touchstone::frequenciesOf(*file)};
}

std::optional<std::string> frequencyRefusal(std::string_view fText)
{
    if (const input::FieldCheck check = input::CheckNumericField(fText);
        check != input::FieldCheck::Accepted)
        return input::refusalMessage({Field::Frequency, check});
    const double fMHz = input::ReadLeadingNumber(fText);
    if (fMHz == 0 || !std::isfinite(fMHz)) {
        const calc::Limit limit = fMHz == 0 ? calc::Limit::ZeroFrequency : calc::Limit::OutOfRange;
        return std::string(input::limitMessage(limit));
    }
    return std::nullopt;
}

MeasuredRun measuredRun(std::optional<std::string_view> sourcePath,
    std::optional<std::string_view> loadPath, const std::vector<std::string_view> &values)
{
    MeasuredRun run = readRun(sourcePath, loadPath, values);
    if (run.ok)
        return run;
    // A field that no file filled is left empty rather than showing the stand-in.
    const auto unfilled = [](const std::optional<MeasuredTerminal> &terminal) {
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

MeasuredUse measuredUse(const std::shared_ptr<const touchstone::OnePort> &source,
    const std::shared_ptr<const touchstone::OnePort> &load, const input::FieldTexts &typed)
{
    MeasuredUse use;
    useSide(source, sourceNames, typed, use.terminals.source, use.note);
    useSide(load, loadNames, typed, use.terminals.load, use.note);
    return use;
}

} // namespace velunor::report
