#pragma once

#include "calc/circuit_model.h"
#include "calc/complex_ops.h"

#include <span>
#include <string>
#include <vector>

namespace velunor::calc {

/// How a part joins the path from the load toward the generator.
enum class Placement {
    Series, ///< adds its impedance: moves along a circle of constant resistance
    Shunt, ///< adds its admittance: moves along a circle of constant conductance
};

/// One part met on the way from the load to the generator, at the frequency of the chart.
struct PathStep
{
    Placement placement = Placement::Series;
    Complex impedance; ///< ohms; a pure reactance for an ideal part
    std::string name; ///< the node after this part, named as in the schematic
};

/// A node of the path: the impedance seen toward the load there, and its reflection coefficient.
struct SmithNode
{
    std::string name;
    Complex impedance; ///< ohms
    Complex reflection; ///< (Z − Z0)/(Z + Z0)
};

/// (z − z0)/(z + z0) for a real reference z0 > 0. An infinite impedance (an open) gives 1.
Complex reflectionCoefficient(Complex z, double z0);

/// The nodes from the load (named loadName) to the generator's terminal, one per step.
std::vector<SmithNode> smithPath(
    Complex load, const std::string &loadName, std::span<const PathStep> steps, double z0);

/// The reflection coefficients along one step, from the node before it (t = 0) to the node after
/// it (t = 1), at `samples` (>= 2) evenly spaced shares of the part's reactance or susceptance.
std::vector<Complex> stepTrace(Complex before, const PathStep &step, double z0, int samples);

/// The circle of impedances whose return loss against a generator of impedance zs is levelDb,
/// as reflection coefficients against z0: |(Z − Zs*)/(Z + Zs)| = 10^(−levelDb/20), at `samples`
/// points around it. Around Zs*, the impedance that matches.
std::vector<Complex> returnLossCircle(Complex zs, double levelDb, double z0, int samples);

/// The steps of a circuit model at fMHz, from the load: the load-side series part, the
/// load-side shunt part, the series part, the generator-side shunt part, the generator-side
/// series part, each named as in the schematic. A wire or an absent part is left out.
std::vector<PathStep> modelSteps(const CircuitModel &model, double fMHz);

/// The path of a model at fMHz: ZL, then each node, ending at Zi, the impedance the generator
/// sees at its terminal.
std::vector<SmithNode> modelPath(const CircuitModel &model, double fMHz, double z0);

/// The path of the built circuit at its design frequency, through its lossless model.
std::vector<SmithNode> builtCircuitPath(const BuiltCircuit &circuit, double z0);

} // namespace velunor::calc
