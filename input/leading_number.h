#pragma once

#include <string_view>

namespace velunor::input {

/// The number at the start of a field's text: an optional sign, digits with at most one "."
/// (at least one digit), then optionally "e" or "E", an optional sign and at least one digit.
/// Whatever follows is ignored; a text that does not start with a number reads as 0.
/// "." is the separator whatever the locale. A number too large for a double reads as ±infinity,
/// one too small as ±0.
double ReadLeadingNumber(std::string_view text);

} // namespace velunor::input
