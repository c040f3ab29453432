#pragma once

#include "calc/circuit_model.h"
#include "calc/complex_ops.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velunor::touchstone {

/// One frequency of a one-port file: the reflection coefficient S against the file's reference
/// resistance, whatever parameter and format the file wrote it in.
struct Point
{
    double frequencyMHz = 0.0;
    calc::Complex reflection;
};

/// A measured generator or load: the points of a one-port Touchstone file, frequencies strictly
/// increasing, at least one point.
struct OnePort
{
    std::string name; ///< the file's name, as the messages name it
    double referenceOhm = 50.0; ///< the resistance S is measured against
    std::vector<Point> points;

    double lowestMHz() const { return points.front().frequencyMHz; }
    double highestMHz() const { return points.back().frequencyMHz; }
};

/// An impedance read off a file at one frequency, or the message that says why there is none.
struct ImpedanceOrMessage
{
    bool ok = false;
    calc::Complex impedance; ///< ohms, when ok
    std::string message; ///< when not ok
};

/// S at fxMHz inside the file's range: its real and imaginary parts interpolated linearly
/// between the two neighbouring points (at a point, that point's S exactly). Outside the range
/// the nearest end's S.
calc::Complex reflectionAt(const OnePort &file, double fxMHz);

/// Z = R·(1 + S)/(1 − S) with S from reflectionAt.
calc::Complex impedanceAt(const OnePort &file, double fxMHz);

/// The impedance at fxMHz, refused with a message that names the file where fxMHz lies outside
/// its range ("antenna.s1p: la frequenza 5 MHz è fuori dall'intervallo del file, da 3.5 a 4 MHz",
/// as outsideRangeText writes it) or where the impedance there is not finite (an open circuit,
/// S = 1).
ImpedanceOrMessage impedanceOrMessage(const OnePort &file, double fxMHz);

/// "5 MHz è fuori dall'intervallo del file, da 3.5 a 4 MHz": frequencyText and rangeText where
/// their six digits show fx outside the range; otherwise as many digits as it takes, all three
/// in the range's unit ("3.000001 MHz è fuori dall'intervallo del file, da 1 a 3 MHz").
std::string outsideRangeText(double fxMHz, double lowMHz, double highMHz);

/// The file as a part of a circuit model: impedanceAt at every frequency. The function shares
/// the file.
calc::ImpedanceAt impedanceFunction(std::shared_ptr<const OnePort> file);

/// A number as the messages write it: the shortest text that reads back as the same double.
std::string shortestText(double value);

/// A frequency for a person to read: at most 6 significant digits, in the unit of Hz, kHz, MHz
/// and GHz that puts it at or above 1 ("3.7 MHz", "110 GHz", "500 kHz"; 0 is "0 MHz").
std::string frequencyText(double fxMHz);

/// A file's range as frequencyText writes it, both ends in the unit of the upper one, joined by
/// `between` ("75 a 110 GHz", "3.5–4 MHz").
std::string rangeText(double lowMHz, double highMHz, std::string_view between);

/// The file's frequencies, MHz, in its order (increasing): where its impedance has a point.
std::vector<double> frequenciesOf(const OnePort &file);

} // namespace velunor::touchstone
