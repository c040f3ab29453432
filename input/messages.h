#pragma once

#include "calc/matching_network.h"
#include "input/fields.h"

#include <string>
#include <string_view>

namespace velunor::input {

/// The message for a field left empty.
std::string_view emptyFieldMessage(Field field);

/// The message for a field holding a character that is not part of a number.
std::string malformedFieldMessage(Field field);

/// The message for a run whose arithmetic has no finite result; empty for Limit::None.
std::string_view limitMessage(calc::Limit limit);

/// Shown when Re(Zs) equals Re(ZL): only the imaginary parts need cancelling.
inline constexpr std::string_view noNetworkNeededMessage
    = "Non è necessaria la rete adattatrice, basta collegare direttamente il generatore al "
      "carico compensando solo le parti immaginarie";

} // namespace velunor::input
