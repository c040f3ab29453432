#pragma once

#include "calc/circuit_model.h"

#include <array>
#include <vector>

namespace velunor::calc {

/// What one part of a ladder carries at f, the generator delivering its available power.
struct PartStress
{
    double voltagePeakV = 0; ///< the peak of the voltage across it
    double currentRmsA = 0; ///< the RMS current through it
    double dissipationW = 0; ///< the power its resistance turns into heat
};

/// Every part's stress in the order of the model's parts (from the generator), and the power
/// that reaches the load.
struct StressFigures
{
    double availableW = 0;
    double loadW = 0;
    std::vector<PartStress> parts;
};

/// The stress at fMHz of every part when the generator (its internal impedance Re(Zs) > 0) has
/// availableW watts available: its open-circuit voltage |E| = √(4·Re(Zs)·P) RMS.
StressFigures stressAt(const CircuitModel &model, double fMHz, double availableW);

/// The S-parameters of the model's parts at fx MHz as a two-port against a real reference z0
/// (> 0), port 1 at the generator: {S11, S21, S12, S22}, as Touchstone orders them.
std::array<Complex, 4> sParametersAt(const CircuitModel &model, double fxMHz, double z0);

} // namespace velunor::calc
