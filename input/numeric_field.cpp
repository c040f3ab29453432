#include "input/numeric_field.h"

#include <array>

namespace velunor::input {

namespace {

// Whether each byte may stand in a field: a digit, ".", "e", "E", "-" or "+". Every byte of a
// non-ASCII character lies above 0x7F, so it is refused too.
constexpr std::array<bool, 256> permitted = [] {
    std::array<bool, 256> table {};
    for (char c = '0'; c <= '9'; ++c)
        table.at(static_cast<unsigned char>(c)) = true;
    for (const char c : {'.', 'e', 'E', '-', '+'})
        table.at(static_cast<unsigned char>(c)) = true;
    return table;
}();

} // namespace

FieldCheck CheckNumericField(std::string_view text)
{
    if (text.empty())
        return FieldCheck::Empty;
    // One look-up a byte, every byte looked at: no early end to predict on the usual field.
    bool all = true;
    for (const char c : text)
        all = all && permitted[static_cast<unsigned char>(c)];
    return all ? FieldCheck::Accepted : FieldCheck::Malformed;
}

} // namespace velunor::input
