#pragma once

#include <array>
#include <string_view>

namespace velunor::input {

enum class FieldCheck { Accepted, Empty, Malformed };

namespace detail {

/// Whether each byte may stand in a field: a digit, ".", "e", "E", "-" or "+". Every byte of a
/// non-ASCII character lies above 0x7F, so it is refused too.
inline constexpr std::array<bool, 256> permittedBytes = [] {
    std::array<bool, 256> table {};
    for (char c = '0'; c <= '9'; ++c)
        table.at(static_cast<unsigned char>(c)) = true;
    for (const char c : {'.', 'e', 'E', '-', '+'})
        table.at(static_cast<unsigned char>(c)) = true;
    return table;
}();

} // namespace detail

/// Accepts a field whose every character is a digit 0-9, ".", "e", "E", "-" or "+", compared by
/// character code. The text (UTF-8) is taken exactly as typed: nothing is trimmed, so a space or
/// any non-ASCII character, a non-ASCII digit included, refuses it. The arrangement of the
/// characters is not checked: "1.2.3" and "-" are accepted.
/// Inline: every press and every batch line checks five fields.
inline FieldCheck CheckNumericField(std::string_view text)
{
    if (text.empty())
        return FieldCheck::Empty;
    // One look-up a byte, every byte looked at and the answers combined by bits: no branch on
    // each byte to predict.
    unsigned all = 1;
    for (const char c : text)
        all &= detail::permittedBytes[static_cast<unsigned char>(c)] ? 1U : 0U;
    return all != 0 ? FieldCheck::Accepted : FieldCheck::Malformed;
}

} // namespace velunor::input
