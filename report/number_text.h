#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <string>

namespace velunor::report {

/// Appends the shortest text that reads back as the same double ("50", "4.7746e-06", "inf").
inline void appendShortest(std::string &out, double value)
{
    std::array<char, 32> buffer {};
    const char *begin = buffer.data();
    const char *end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    out.append(begin, static_cast<std::size_t>(end - begin));
}

} // namespace velunor::report
