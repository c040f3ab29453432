#pragma once

#include "calc/matching_network.h"
#include "calc/response.h"
#include "input/fields.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velunor::report {

/// How a press of Calcola ends for five field texts.
enum class Outcome {
    Refused, ///< a field is empty or malformed
    Limit, ///< the arithmetic has no finite result
    EqualResistances, ///< the cancelling elements are shown, C and L are "0", then a message
    Matched, ///< every value is shown, Zi and Zo included
};

/// The real and imaginary parts of Zi or Zo as shown.
struct ImpedanceTexts
{
    std::string re;
    std::string im;
};

/// Everything one press of Calcola gives: the message it shows and the texts of the result boxes
/// it writes, in the notation "000.00E+00".
struct Evaluation
{
    Outcome outcome = Outcome::Refused;
    std::string message; ///< the message box's text; empty when none is shown
    calc::Inputs inputs; ///< the five numbers read, for EqualResistances and Matched
    calc::Design design; ///< for EqualResistances and Matched
    std::string C; ///< "0" at equal resistances
    std::string L; ///< "0" at equal resistances
    std::string generatorSide; ///< the cancelling element of Im(Zs), its kind in design
    std::string loadSide; ///< the cancelling element of Im(ZL)
    std::optional<ImpedanceTexts> Zi; ///< absent at equal resistances
    std::optional<ImpedanceTexts> Zo;

    bool designed() const
    {
        return outcome == Outcome::EqualResistances || outcome == Outcome::Matched;
    }
};

/// The field checks, the readings, the design and the result texts of one press of Calcola.
Evaluation evaluate(const input::FieldTexts &texts);

/// Why a designed circuit cannot be built (f < 0, or both resistances negative, so the shown
/// element values are negative); empty when it can. Only for a designed evaluation.
std::string_view unbuildableMessage(const Evaluation &evaluation);

/// The circuit built from the shown element values, for the analysis over frequency. Only for a
/// designed, buildable evaluation.
calc::BuiltCircuit builtCircuit(const Evaluation &evaluation);

/// A text for the clipboard or standard output, or, where there is none, the message that says
/// why (a refusal, a limit, an unbuildable circuit).
struct TextOrMessage
{
    bool ok = false;
    std::string text; ///< the text when ok, the message otherwise
};

/// The tab-separated summary: the five inputs as typed with captions and units, then every
/// value Calcola shows with its caption and unit, one per line; at equal resistances the
/// no-network message as the last line.
TextOrMessage summary(const input::FieldTexts &texts);

/// A SPICE deck that ngspice runs as it is, around the subcircuit velunor_match (gen, load).
TextOrMessage netlist(const input::FieldTexts &texts);

/// A value as a result box shows it: the notation "000.00E+00" with "." as the separator.
std::string shownText(double value);

/// The return loss and the bands of the built circuit; absent where there is no analysis (a
/// refusal, a limit, an unbuildable circuit).
std::optional<calc::Response> response(const Evaluation &evaluation);

/// The object of `velunor-calc --json`, with a final newline: the inputs and the message, then
/// for a designed evaluation the shown texts, the values at full precision, the return loss and
/// the bands.
std::string json(const input::FieldTexts &texts, const Evaluation &evaluation);

/// The header line of `velunor-calc --batch`, tab-separated, with its newline.
std::string_view batchHeader();

/// Appends to out the row of one line of `velunor-calc --batch` (the line without its line end):
/// the five tab-separated fields as given, then the texts and numbers of their evaluation, or a
/// message where the line does not have five fields. With its newline. True when the line gave a
/// design; false when it was refused, reached a limit or does not have five fields.
bool appendBatchRow(std::string &out, std::string_view line);

/// The message of a batch line with `fields` tab-separated fields instead of five.
std::string fieldCountMessage(std::size_t fields);

/// How many frequencies `velunor-calc --sweep` lists.
inline constexpr int sweepPoints = 201;

/// The table of `velunor-calc --sweep`: frequency in MHz and return loss in dB, tab-separated,
/// over the range the response is shown over, after a header line starting with "#".
TextOrMessage sweep(const input::FieldTexts &texts);

} // namespace velunor::report
