/*
 * Turns the five field texts into either a refusal with its message or the numbers of a
 * calculation. Run firstRefusal before readInputs, which reports no errors: a text without a
 * leading number becomes 0.
 */
#include "input/fields.h"

#include "input/leading_number.h"
#include "input/messages.h"

namespace velunor::input {

std::optional<Refusal> firstRefusal(const FieldTexts &texts)
{
    for (Field field : {Field::ReZs, Field::ImZs, Field::ReZL, Field::ImZL, Field::Frequency}) {
        const FieldCheck check = CheckNumericField(texts[index(field)]);
        if (check != FieldCheck::Accepted)
            return Refusal {field, check};
    }
    return std::nullopt;
}

std::string refusalMessage(Refusal refusal)
{
    if (refusal.reason == FieldCheck::Empty)
        return std::string(emptyFieldMessage(refusal.field));
    return malformedFieldMessage(refusal.field);
}

calc::Inputs readInputs(const FieldTexts &texts)
{
    // Accepted text may be read only in part: "1.2.3" gives 1.2 and "-" gives 0.
    const auto read = [&](Field field) { return ReadLeadingNumber(texts[index(field)]); };
    calc::Inputs in;
    in.frequencyMHz = read(Field::Frequency);
    in.reZL = read(Field::ReZL);
    in.reZs = read(Field::ReZs);
    in.imZs = read(Field::ImZs);
    in.imZL = read(Field::ImZL);
    return in;
}

} // namespace velunor::input
