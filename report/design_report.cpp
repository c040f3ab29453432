/*
 * Turns five field texts into a tab-separated summary by evaluating them once and writing the
 * resulting texts as rows of caption, text and unit. The element and impedance texts come
 * ready-made from the evaluation, so no number is formatted here. A refused or limited evaluation
 * yields its message as a Reason instead.
 */
#include "report/design_report.h"

#include "input/quantities.h"

namespace velunor::report {

namespace {

using input::Field;
using input::Quantity;

// The order here is the order of the input rows in the summary.
constexpr std::array<std::pair<Field, Quantity>, 5> inputRows {{
    {Field::ReZs, Quantity::ReZs},
    {Field::ImZs, Quantity::ImZs},
    {Field::ReZL, Quantity::ReZL},
    {Field::ImZL, Quantity::ImZL},
    {Field::Frequency, Quantity::Frequency},
}};

// The quantity of each side's canceller, by its kind.
struct SideQuantities
{
    Quantity capacitor;
    Quantity inductor;
};

constexpr SideQuantities generatorQuantities {
    Quantity::GeneratorCapacitor, Quantity::GeneratorInductor};
constexpr SideQuantities loadQuantities {Quantity::LoadCapacitor, Quantity::LoadInductor};

// One line: the quantity's caption, the text, the quantity's unit.
void appendLine(std::string &out, Quantity quantity, std::string_view text)
{
    const input::QuantityTexts &q = input::quantityTexts(quantity);
    out.append(q.caption).append("\t").append(text).append("\t").append(q.unit).append("\n");
}

// The kind chosen by the design decides caption and unit: a capacitive generator side is written
// as GeneratorCapacitor, otherwise as GeneratorInductor.
void appendElement(std::string &out, const SideQuantities &quantities,
    const calc::SeriesElement &element, const std::string &text)
{
    const bool capacitor = element.kind == calc::ElementKind::Capacitor;
    appendLine(out, capacitor ? quantities.capacitor : quantities.inductor, text);
}

} // namespace

TextOrReason summary(const input::FieldTexts &texts)
{
    const Evaluation e = evaluate(texts);
    if (!e.designed())
        return Reason {e.message};

    std::string out;
    for (const auto &[field, quantity] : inputRows)
        appendLine(out, quantity, texts[input::index(field)]);
    appendLine(out, Quantity::C, e.C);
    appendLine(out, Quantity::L, e.L);
    appendElement(out, generatorQuantities, e.design.generatorSide, e.generatorSideText);
    appendElement(out, loadQuantities, e.design.loadSide, e.loadSideText);
    // Both are absent at equal resistances and where their digits are unreliable; the four rows
    // are then left out, not written blank.
    if (e.Zi && e.Zo) {
        appendLine(out, Quantity::ReZi, e.Zi->re);
        appendLine(out, Quantity::ImZi, e.Zi->im);
        appendLine(out, Quantity::ReZo, e.Zo->re);
        appendLine(out, Quantity::ImZo, e.Zo->im);
    }
    // A designed evaluation has a message at equal resistances or when Zi and Zo are withheld;
    // this line has no tabs.
    if (!e.message.empty())
        out.append(e.message).append("\n");
    return out;
}

} // namespace velunor::report
