#pragma once

#include "calc/matching_network.h"
#include "input/numeric_field.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velunor::input {

/// The five input fields, in the order in which Calcola checks them.
enum class Field { ReZs, ImZs, ReZL, ImZL, Frequency };

/// The texts of the five fields as typed (UTF-8), indexed by Field.
using FieldTexts = std::array<std::string_view, 5>;

constexpr std::size_t index(Field field)
{
    return static_cast<std::size_t>(field);
}

/// Why a press of Calcola stops at the field checks.
struct Refusal
{
    Field field;
    FieldCheck reason; ///< Empty or Malformed
};

/// Checks the fields in their order; the first one that is empty or malformed refuses the press
/// and the later ones are not looked at.
std::optional<Refusal> firstRefusal(const FieldTexts &texts);

/// The message a refusal shows.
std::string refusalMessage(Refusal refusal);

/// The five numbers of a press, each field read by ReadLeadingNumber.
calc::Inputs readInputs(const FieldTexts &texts);

} // namespace velunor::input
