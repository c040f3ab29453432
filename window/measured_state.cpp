#include "window/measured_state.h"

#include "input/leading_number.h"
#include "input/numeric_field.h"

namespace velunor::window {

namespace {

using input::Field;

struct SideNames
{
    const char *measured; ///< how the note names a file in use
    const char *fields; ///< how it names the fields that no longer match
    const char *modelled; ///< what the response uses instead
    Field re;
    Field im;
};

constexpr SideNames sourceNames {"generatore misurato", "Re(Zs) e Im(Zs)",
    "il generatore come resistenza e reattanza a f", Field::ReZs, Field::ImZs};
constexpr SideNames loadNames {"carico misurato", "Re(ZL) e Im(ZL)",
    "il carico come resistenza e reattanza a f", Field::ReZL, Field::ImZL};

// Adds one side's part of the note, and its terminal where the fields still match the file.
void useSide(const std::shared_ptr<const touchstone::OnePort> &file, const SideNames &names,
    const FieldTextStore &typed, std::optional<report::MeasuredTerminal> &terminal,
    std::string &note)
{
    if (!file)
        return;
    const std::string &fText = typed.at(input::index(Field::Frequency));
    std::optional<std::pair<std::string, std::string>> texts;
    if (input::CheckNumericField(fText) == input::FieldCheck::Accepted)
        texts = MeasuredState::textsAt(*file, input::ReadLeadingNumber(fText));
    if (!note.empty())
        note += "; ";
    const bool matches = texts && texts->first == typed.at(input::index(names.re))
        && texts->second == typed.at(input::index(names.im));
    if (!matches) {
        note += std::string(names.fields) + " non sono più quelli di " + file->name
            + " a f: la risposta usa " + names.modelled;
        return;
    }
    note += std::string(names.measured) + ": " + file->name + ", "
        + touchstone::rangeText(file->lowestMHz(), file->highestMHz(), "–");
    const double fMHz = input::ReadLeadingNumber(fText);
    terminal = report::MeasuredTerminal {file->name, file->points.size(), file->lowestMHz(),
        file->highestMHz(), touchstone::impedanceAt(*file, fMHz),
        touchstone::impedanceFunction(file), touchstone::frequenciesOf(*file)};
}

} // namespace

void MeasuredState::remember(MeasuredSide side, std::shared_ptr<const touchstone::OnePort> file)
{
    (side == MeasuredSide::Source ? m_source : m_load) = std::move(file);
}

std::optional<std::pair<std::string, std::string>> MeasuredState::textsAt(
    const touchstone::OnePort &file, double fMHz)
{
    const touchstone::ImpedanceOrMessage z = touchstone::impedanceOrMessage(file, fMHz);
    if (!z.ok)
        return std::nullopt;
    return std::pair {
        touchstone::shortestText(z.impedance.re), touchstone::shortestText(z.impedance.im)};
}

MeasuredUse MeasuredState::use(const FieldTextStore &typed) const
{
    MeasuredUse use;
    useSide(m_source, sourceNames, typed, use.terminals.source, use.note);
    useSide(m_load, loadNames, typed, use.terminals.load, use.note);
    return use;
}

} // namespace velunor::window
