#pragma once

#include <string>
#include <string_view>

namespace velunor::report {

/// A text the window shows, rewritten for an Italian voice: what a screen reader is given in
/// names, descriptions and announcements. The digits stay those shown; "." becomes the decimal
/// comma ("11.254" → "11,254"); a unit after a number is written in words ("µH" → "microhenry",
/// "MHz" → "megahertz", "dB" → "decibel", "Ω" → "ohm", "%" → "per cento"), and so is the unit
/// of a quantity after a comma ("C, pF" → "C, picofarad"); two numbers joined by
/// a dash are a range ("0.7947–1.347 MHz" → "da 0,7947 a 1,347 megahertz"); an exponent is
/// spoken ("477.46E-09" → "477,46 per dieci alla meno 9", "161.43E+00" → "161,43"); a minus
/// sign is "meno" and the "+" between two parts "più". Every other character is kept.
std::string spokenText(std::string_view shown);

/// A frequency range as the voice says it, each edge to `digits` significant digits in the unit
/// of the larger edge: (0.5743, 1.02, 4) → "da 0,5743 a 1,020 megahertz",
/// (0.574349177498517, 0.9, 4) → "da 574,3 a 900,0 kilohertz".
std::string spokenRange(double lowMHz, double highMHz, int digits);

} // namespace velunor::report
