#pragma once

#include <string_view>

namespace velunor::input {

enum class FieldCheck { Accepted, Empty, Malformed };

/// Accepts a field whose every character is a digit 0-9, ".", "e", "E", "-" or "+", compared by
/// character code. The text (UTF-8) is taken exactly as typed: nothing is trimmed, so a space or
/// any non-ASCII character, a non-ASCII digit included, refuses it. The arrangement of the
/// characters is not checked: "1.2.3" and "-" are accepted.
FieldCheck CheckNumericField(std::string_view text);

} // namespace velunor::input
