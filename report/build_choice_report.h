#pragma once

#include "calc/build_choice.h"
#include "calc/part_stress.h"
#include "report/build_report.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace velunor::report {

// The readings of the choices beyond the nearest build, shared by velunor-calc and the window:
// each gives its value, or the Italian message that says why the text is refused.

/// A goal: "rl", "yield" or "band" (an empty text: the nearest values).
std::optional<std::string> readGoal(std::string_view text, calc::BuildGoal &goal);

/// The part to trim: a part's key (c_generator, l, c_load, generator_side, load_side,
/// element_1...) or "auto".
std::optional<std::string> readTrim(std::string_view text, TrimChoice &trim);

/// The generator's available power in watts, above zero and finite.
std::optional<std::string> readPower(std::string_view text, double &watts);

/// The reference resistance of S-parameters in ohms, above zero and finite.
std::optional<std::string> readReference(std::string_view text, double &ohms);

/// A band "F1:F2" in MHz: two numbers above zero, the first below the second.
std::optional<std::string> readBand(std::string_view text, calc::SweepRange &band);
/// Why a band cannot serve a design at fMHz: it does not hold f. Nothing where it does.
std::optional<std::string> bandRefusal(const calc::SweepRange &band, double fMHz);

/// The index of the build's part with the key, or the message that names the parts it has.
std::optional<std::size_t> partWithKey(const calc::RealBuild &build, std::string_view key);
/// "Il componente da regolare deve essere uno di: ..." for a key the build does not have.
std::string unknownPartMessage(const calc::RealBuild &build, std::string_view key);

/// The trim of the build as asked, or nothing for a key the build does not have.
std::optional<calc::TrimFigures> trimOf(
    const calc::RealBuild &build, const calc::BuildOptions &options, const TrimChoice &trim);

/// The lines of the plain summary for the trim: the part, its value, the return loss at f, and
/// with a tolerance its range and the yield once retuned.
std::string trimLines(const calc::RealBuild &build, const calc::TrimFigures &trim);

/// The trim's value as the parts list writes it, to four significant digits, with its range in
/// parentheses where drawn builds give one: "17.67 µH (17.59 µH – 17.73 µH)".
std::string trimValueText(const calc::TrimFigures &trim, calc::ElementKind kind);

/// The lines for the stress: the power available and into the load, then one line per part of
/// the ladder from the generator with its peak voltage, RMS current and dissipation.
std::string stressLines(const calc::RealBuild &build, const calc::StressFigures &stress);

/// The nearest build beside the chosen one: one line per part with both values.
std::string nearestLines(const BuildFigures &nearest, const BuildFigures &chosen);

/// The build as the choice asks for it: the nearest one, or the optimised one for the goal.
calc::RealBuild chosenBuild(
    const calc::RealBuild &nearest, const calc::BuildOptions &options, const ChoiceOptions &choice);

/// What the choice gives for a build: the nearest build and the chosen one (the same where no
/// goal is asked), the trim, each part's stress at the power and the yield over the band.
struct ChoiceFigures
{
    BuildFigures nearest;
    BuildFigures chosen;
    std::optional<calc::TrimFigures> trim;
    std::optional<calc::StressFigures> stress;
    std::optional<calc::BandToleranceFigures> bandYield;
};

/// The figures of the choice for the nearest build, or why it is refused: a part to trim the
/// build does not have (unknownPartMessage), a band that does not hold f (bandRefusal).
std::variant<ChoiceFigures, Reason> choiceFigures(
    const BuildFigures &nearest, const calc::BuildOptions &options, const ChoiceOptions &choice);

/// The band yield's lines: the band, the yields at 10 and 20 dB, the median and the 5th
/// percentile of the drawn builds' worst return loss over it.
std::string bandYieldLines(const calc::BandToleranceFigures &band);

/// The lines a build adds to the summary as the choice asks: with showBuild the chosen build's
/// (buildLines), the nearest build beside it where a goal is asked, the band yield and the trim;
/// then the stress at the power. Without choices, buildLines(nearest) exactly.
TextOrReason choiceLines(const BuildFigures &nearest, const calc::BuildOptions &options,
    const ChoiceOptions &choice, bool showBuild);

/// The network as a two-port in Touchstone 1.1 ("# MHz S RI R z0"): a comment, the option line,
/// then one line per frequency (increasing) with S11, S21, S12 and S22 as real and imaginary
/// parts, port 1 at the generator.
std::string touchstoneText(
    const calc::CircuitModel &model, std::span<const double> frequenciesMHz, double z0);

} // namespace velunor::report
