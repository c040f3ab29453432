#pragma once

#include "calc/circuit_model.h"
#include "calc/response.h"

#include <vector>

namespace velunor::calc {

/// The transducer gain of a circuit at one frequency.
struct GainPoint
{
    double frequencyMHz = 0;
    double gainDb = 0; ///< at most 0 (rounding aside); its negative is the attenuation
};

/// The frequencies the transmission is shown over: f/2 to 5f, so that the second to the fifth
/// harmonic are in sight, kept within the model's range. A zero range for a design frequency
/// that is not above zero or not finite.
SweepRange transmissionRange(const CircuitModel &model, double designMHz);

/// The transducer gain over transmissionRange, sampled where it bends (as the return loss is)
/// with f and each harmonic 2f … 5f inside the range among the points. Sorted by frequency;
/// empty for an empty range.
std::vector<GainPoint> transmissionCurve(const CircuitModel &model, double designMHz);

/// The gain at f and at each harmonic 2f … 5f inside transmissionRange: n = 1 to 5.
struct HarmonicMark
{
    int n = 1;
    double frequencyMHz = 0;
    double gainDb = 0;
};

/// The marks of the transmission: f and the harmonics the range takes in, in their order.
std::vector<HarmonicMark> harmonicMarks(const CircuitModel &model, double designMHz);

} // namespace velunor::calc
