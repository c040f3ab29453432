#pragma once

#include "calc/matching_network.h"
#include "calc/response.h"
#include "input/fields.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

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
    std::string generatorSideText; ///< the canceller of Im(Zs); its kind is in design
    std::string loadSideText; ///< the canceller of Im(ZL)
    /// The numbers the four element texts spell, as calc::readResult reads them: the values
    /// buildableCircuit builds with, formed with the texts so that none is read back.
    struct ShownValues
    {
        double C = 0;
        double L = 0;
        double generatorSide = 0;
        double loadSide = 0;
    } shownValues;
    std::optional<ImpedanceTexts> Zi; ///< absent at equal resistances, or where not reliable
    std::optional<ImpedanceTexts> Zo;
    /// Matched only: whether Zi and Zo are known to five digits. Where they are not, their texts
    /// are absent and the message (unreliableCheckMessage) says why.
    bool reliable = true;

    bool designed() const
    {
        return outcome == Outcome::EqualResistances || outcome == Outcome::Matched;
    }
};

/// The message of a design whose Zi and Zo cannot be shown to five digits.
inline constexpr std::string_view unreliableCheckMessage
    = "Zi e Zo non vengono mostrate: con valori così distanti fra loro gli arrotondamenti del "
      "calcolo ne alterano già la quinta cifra. I valori degli elementi restano validi.";

/// The field checks, the readings, the design and the result texts of one press of Calcola.
Evaluation evaluate(const input::FieldTexts &texts);

/// A value as a result box shows it: the notation "000.00E+00" with "." as the separator.
std::string shownText(double value);

/// Why there is no circuit to build or analyse, or no text to give: the words of the message
/// box (a refusal, a limit, an unbuildable circuit).
struct Reason
{
    std::string message;
};

/// The circuit built from the shown element values, or the reason there is none.
using CircuitOrReason = std::variant<calc::BuiltCircuit, Reason>;

/// The one way from an evaluation to the circuit one builds: the refusal's or the limit's
/// message where nothing was designed; where the design cannot be built (f < 0, or both
/// resistances negative, so the shown element values are negative), the message that says so.
CircuitOrReason buildableCircuit(const Evaluation &evaluation);

/// The return loss and the bands of the built circuit; absent where buildableCircuit gives a
/// reason.
std::optional<calc::Response> response(const Evaluation &evaluation);

} // namespace velunor::report
