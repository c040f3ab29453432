#pragma once

#include "calc/circuit_model.h"
#include "calc/complex_ops.h"
#include "calc/matching_network.h"
#include "calc/response.h"

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace velunor::calc {

/// One element of a network: series or shunt, a capacitor or an inductor.
struct NetworkElement
{
    Position position = Position::Series;
    ElementKind kind = ElementKind::Capacitor;
    double value = 0; ///< pF for a capacitor, µH for an inductor; above zero
    /// Its name where the design gives one ("L", "-Im(Zs)"); empty: numbered by kind from the
    /// generator ("C1", "L1", "C2").
    std::string name;
    friend bool operator==(const NetworkElement &, const NetworkElement &) = default;
};

/// How a network was designed: the seed's equal-capacitor pi with its two cancellers, an L
/// section, a pi or a T of a chosen loaded Q, or a ladder of several sections.
enum class Topology { Seed, L, Pi, T, Ladder2, Ladder3 };

/// Low-pass (series inductors, shunt capacitors) or high-pass (series capacitors, shunt
/// inductors). For an L network with complex terminals, low-pass is the solution whose total
/// shunt susceptance (or series reactance at the shunt's far side) is capacitive.
enum class Variant { LowPass, HighPass };

/// A matching network between a generator and a load, as one value: the terminals at the design
/// frequency and the elements from the generator's terminal to the load's. Every analysis, text
/// and picture takes this value; a design function returns one.
struct Network
{
    Topology topology = Topology::Seed;
    Variant variant = Variant::LowPass;
    /// The loaded Q the design was made for (pi, T) or has by construction (L); NaN for the
    /// seed's design.
    double q = std::numeric_limits<double>::quiet_NaN();
    Complex Zs; ///< generator impedance at the design frequency, ohms
    Complex ZL; ///< load impedance at the design frequency, ohms
    double frequencyMHz = 0;
    std::vector<NetworkElement> elements; ///< from the generator to the load
};

/// The name of a topology as velunor-calc takes it: seed, l, pi, t, ladder2, ladder3.
std::string_view topologyName(Topology topology);
/// lowpass or highpass.
std::string_view variantName(Variant variant);

/// The seed's built circuit as a network: its generator-side canceller, the shunt capacitor,
/// the series inductor, the shunt capacitor and the load-side canceller, each left out where it
/// is a wire (a zero value) or absent (equal resistances).
Network networkOf(const BuiltCircuit &circuit);

/// The names of the elements from the generator: each its own, or its kind's letter and its
/// number among the elements of that kind ("C1", "L1", "C2").
std::vector<std::string> elementNames(const Network &network);

/// An element's impedance at any frequency, of quality factor q (constant Q).
ImpedanceAt elementPart(
    const NetworkElement &element, double q = std::numeric_limits<double>::infinity());

/// The lossless model of a network between its terminals, modelled over frequency from their
/// impedances at f as the response models them.
CircuitModel modelOf(const Network &network);

/// An element value in SI units: farads for a capacitor, henries for an inductor.
double valueSI(const NetworkElement &element);

/// The reactance of an element at fx MHz, ohms.
double reactanceAt(const NetworkElement &element, double fxMHz);

} // namespace velunor::calc
