#include "input/numeric_field.h"

#include <algorithm>

namespace velunor::input {

namespace {

bool isPermitted(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+';
}

} // namespace

FieldCheck CheckNumericField(std::string_view text)
{
    if (text.empty())
        return FieldCheck::Empty;
    // Every byte of a non-ASCII character lies above 0x7F, so the byte test refuses it too.
    return std::all_of(text.begin(), text.end(), isPermitted) ? FieldCheck::Accepted
                                                              : FieldCheck::Malformed;
}

} // namespace velunor::input
