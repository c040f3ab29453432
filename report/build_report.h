#pragma once

#include "calc/build_choice.h"
#include "calc/real_build.h"
#include "report/design_report.h"
#include "report/measured_terminals.h"

#include <optional>
#include <string>
#include <string_view>

namespace velunor::report {

// The readings of the build's settings, shared by velunor-calc and the window: each gives its
// value, or the Italian message that says why the text is refused (and leaves the value alone).

/// A series name ("E24"); an empty text is no series, the shown values.
std::optional<std::string> readSeries(std::string_view text, std::optional<calc::Series> &series);
/// A quality factor above zero ("100", "inf"); an empty text is a lossless part.
std::optional<std::string> readQuality(
    std::string_view text, calc::ElementKind kind, double &quality);
/// A tolerance in percent from 0 to 50 ("5", "5%"); an empty text is 0.
std::optional<std::string> readTolerance(
    std::string_view text, calc::ElementKind kind, double &percent);
/// A number of builds from 1 to 10⁷.
std::optional<std::string> readBuilds(std::string_view text, int &builds);
/// A seed from 0 to 2⁶⁴ − 1.
std::optional<std::string> readSeed(std::string_view text, std::uint64_t &seed);

/// What the real build of a design does: its parts, its operating point at f and, with a
/// tolerance, the figures of the drawn builds.
struct BuildFigures
{
    calc::RealBuild build;
    calc::OperatingPoint point;
    std::optional<calc::ToleranceFigures> tolerance;
};

/// The build of a designed, buildable evaluation, with the measured generator or load where
/// given (its RL, GT and efficiency at f and its drawn builds over the measured impedance);
/// nothing for any other evaluation.
std::optional<BuildFigures> buildFigures(const Evaluation &evaluation,
    const calc::BuildOptions &options, const MeasuredTerminals &measured = MeasuredTerminals {});

/// The part to trim: a part's key (c_generator, l, c_load, generator_side, load_side,
/// element_1...) or, automatic, the one the program picks.
struct TrimChoice
{
    bool automatic = false;
    std::string key;
};

/// The choices beyond the nearest build: the goal of the standard values, the part to trim,
/// the power the generator makes available, and the band of the band goal and the band yield.
struct ChoiceOptions
{
    calc::BuildGoal goal = calc::BuildGoal::Nearest;
    std::optional<TrimChoice> trim;
    std::optional<double> powerW;
    std::optional<calc::SweepRange> band;

    /// A goal or a trim: the build is shown even from ideal parts.
    bool asksBuild() const { return goal != calc::BuildGoal::Nearest || trim.has_value(); }
    /// Any of them: without, every text is the build's as it always was.
    bool any() const { return asksBuild() || powerW.has_value() || band.has_value(); }
};

/// What velunor-calc asks of a design beyond its plain texts: how it is built from real parts,
/// which of its terminals are measured and the choices beyond the nearest build.
struct DesignOptions
{
    calc::BuildOptions build;
    MeasuredTerminals measured;
    ChoiceOptions choice;
};

/// A part's caption as the window and the summary write it: "C lato generatore", "L",
/// "C lato carico", "-Im(Zs)", "-Im(ZL)"; an element of another network by its name in the
/// build's ladder ("C1", "L1").
std::string partCaption(const calc::RealBuild &build, const calc::RealPart &part);
/// A part's key in the JSON object: c_generator, l, c_load, generator_side, load_side;
/// element_1, element_2... for another network's elements by their place from the generator.
std::string partKey(const calc::RealPart &part);

/// A value in pF (capacitor) or µH (inductor) as a parts list writes it, with an SI prefix and
/// no needless digits: "2.2 nF", "11 µH", "470 nH", "2.2508 nF".
std::string partsListValue(double value, calc::ElementKind kind);
/// The bought value of a part: its standard value, or the pair's two ("2.2 nF + 330 pF").
std::string boughtText(const calc::RealPart &part);
/// An error in percent with its sign and two decimals: "-2.26 %", "+0.00 %".
std::string errorText(double percent);
/// A figure in dB with two decimals, "inf" for a perfect match.
std::string decibelText(double dB);

/// The lines the summary adds for a build: one per part (caption, bought value, error), then
/// the return loss, the insertion loss and the efficiency at f, then the tolerance figures.
std::string buildLines(const BuildFigures &figures);

/// The parts list for the clipboard: a header line, then one tab-separated line per part:
/// caption, calculated value and its unit, bought value (a pair's sum) and its unit, error in
/// per cent; each number in a cell of its own.
std::string partsList(const calc::RealBuild &build);

/// The texts of velunor-calc with a build: each the same as its plain form where the options
/// are ideal, the plain text followed by the build's where they are not.
TextOrReason summary(const input::FieldTexts &texts, const calc::BuildOptions &options);
/// The deck of the real build: standard values and a series resistor |X|/Q at f per lossy part;
/// the load is fed through VLOADI (0 V) so that the deck also prints the transducer gain and
/// the efficiency.
TextOrReason netlist(const input::FieldTexts &texts, const calc::BuildOptions &options);
/// The JSON object with a "build" object after the plain keys.
std::string json(const input::FieldTexts &texts, const Evaluation &evaluation,
    const calc::BuildOptions &options);
/// The sweep with a third column, the return loss of the real build.
TextOrReason sweep(const input::FieldTexts &texts, const calc::BuildOptions &options);
/// As summary(texts, options.build), the build over the measured terminals; its lines at f
/// are those of the same numbers typed.
TextOrReason summary(const input::FieldTexts &texts, const DesignOptions &options);
/// As netlist(texts, options.build). A measured generator or load is written as its impedance
/// at f (a resistance in series with L or C), with a comment that says the deck holds at f only:
/// a simulator cannot take the file, and the deck's analysis is at f alone. Without a build,
/// the deck of the measured design is the plain one.
TextOrReason netlist(const input::FieldTexts &texts, const DesignOptions &options);
/// The JSON object with the measured terminals' keys ("source_file", "load_file") and the
/// "build" object of the build over them.
std::string json(
    const input::FieldTexts &texts, const Evaluation &evaluation, const DesignOptions &options);
/// The sweep over the measured model's range where a terminal is measured, with the real
/// build's column where a build is asked for.
TextOrReason sweep(const input::FieldTexts &texts, const DesignOptions &options);
/// The batch header with the build's columns.
std::string batchHeader(const calc::BuildOptions &options);
/// The batch row with the build's columns; true when the line gave a design.
bool appendBatchRow(std::string &out, std::string_view line, const calc::BuildOptions &options);
/// The build's batch cells, each after a tab; empty cells where there is no build.
void appendBuildCells(std::string &out, const std::optional<BuildFigures> &figures);

} // namespace velunor::report
