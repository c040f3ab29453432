#pragma once

#include <string>

namespace velunor::report {

/// Appends the shortest text that reads back as the same double, exactly as std::to_chars
/// without a format writes it ("50", "4.7746e-06", "inf").
void appendShortest(std::string &out, double value);

} // namespace velunor::report
