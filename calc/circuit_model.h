#pragma once

#include "calc/complex_ops.h"
#include "calc/response.h"

#include <complex>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace velunor::calc {

/// A two-terminal part's impedance at a frequency fx in MHz (> 0), ohms.
using ImpedanceAt = std::function<Complex(double fxMHz)>;

/// How a part joins the ladder: in series along the line, or across it to ground.
enum class Position { Series, Shunt };

/// One part of a ladder: its place and its impedance at any frequency.
struct LadderPart
{
    Position position = Position::Series;
    ImpedanceAt impedance;
    std::string name; ///< as the schematic and the Smith chart name it: "L", "C1"
};

/// A circuit as a ladder between a generator and a load, each part an impedance at any
/// frequency, listed from the generator's terminal to the load's. The seed's design is the
/// generator-side canceller, the pi (a shunt capacitor, the series inductor, a shunt capacitor)
/// and the load-side canceller, wires left out; any other network is another list. A lossy part,
/// a standard value or a measured load is one more function: the analysis below takes any of
/// them.
struct CircuitModel
{
    ImpedanceAt source; ///< the generator's internal impedance
    std::vector<LadderPart> parts; ///< from the generator's terminal to the load's
    ImpedanceAt load;
    /// Where the model is known, MHz (a measured load's range): the analysis keeps within it.
    double lowestMHz = 0;
    double highestMHz = std::numeric_limits<double>::infinity();
    /// The frequencies where a part is known only by its points, MHz, increasing (a measured
    /// file's): between them it is interpolated, so the curve may turn at any of them. The band
    /// walk and the sampling look at each one.
    std::vector<double> knotsMHz;
};

/// A capacitor of pF with quality factor q (> 0): the reactance −10⁶/(2·PI·fx·pF) and a series
/// resistance of |X|/q at every frequency (constant Q). q = +infinity is the lossless part.
ImpedanceAt capacitorPart(double pF, double q = std::numeric_limits<double>::infinity());

/// An inductor of µH with quality factor q: the reactance 2·PI·fx·µH and a series resistance of
/// X/q at every frequency.
ImpedanceAt inductorPart(double uH, double q = std::numeric_limits<double>::infinity());

/// A series element as built: a capacitor or an inductor of the given quality, a plain wire
/// (an empty function) when its value is 0.
ImpedanceAt seriesPart(
    const BuiltElement &element, double q = std::numeric_limits<double>::infinity());

/// A generator or a load known at its design frequency only, as the response models it: the
/// resistance in series with the inductance (Im > 0) or capacitance (Im < 0) that gives its
/// imaginary part at designMHz.
ImpedanceAt terminalPart(Complex atDesign, double designMHz);

/// The model of a built circuit with lossless parts, as the response analyses it.
CircuitModel modelOf(const BuiltCircuit &circuit);

/// The two-port matrix (A B; C D) of a ladder's parts, from the generator's terminal (port 1) to
/// the load's (port 2): V1 = A·V2 + B·I2, I1 = C·V2 + D·I2, I2 flowing into the load.
struct TwoPort
{
    std::complex<double> a {1};
    std::complex<double> b {0};
    std::complex<double> c {0};
    std::complex<double> d {1};
};

/// The parts of the model at fx MHz (> 0) as one two-port, the terminals left out.
TwoPort twoPortAt(const CircuitModel &model, double fxMHz);

/// What a circuit does at one frequency, driven by its generator.
struct OperatingPoint
{
    Complex inputImpedance; ///< seen by the generator at its terminal, ohms
    /// −20·log10|Γ|, Γ = (Zin − Zs*)/(Zin + Zs): +infinity for a perfect match, 0 where Γ is
    /// not finite.
    double returnLossDb = 0;
    /// 10·log10 of the transducer gain, power into the load over the power available from the
    /// generator: at most 0 (rounding aside); its negative is the insertion loss.
    double gainDb = 0;
    /// Power into the load over power into the network, 0 to 1.
    double efficiency = 0;
};

/// The operating point at fx MHz (> 0). Re(Zs) and Re(ZL) are expected above zero; otherwise
/// the gain and the efficiency are NaN.
OperatingPoint operatingPoint(const CircuitModel &model, double fxMHz);

/// |Γ| at fx MHz, Γ = (Zin − Zs*)/(Zin + Zs); not finite where Zin is not.
double reflectionOf(const CircuitModel &model, double fxMHz);

/// The return loss alone at fx MHz, as operatingPoint gives it.
double returnLossDb(const CircuitModel &model, double fxMHz);

/// The generator's and the load's impedance at one frequency, formed once for many evaluations.
struct TerminalImpedances
{
    Complex source;
    Complex load;
};

/// The return loss with the i-th part of the model of impedance partImpedances[i] (one for each
/// part) between terminals of the given impedances: bit for bit what returnLossDb gives at the
/// frequency of those impedances with those parts in the model.
double returnLossWithParts(const CircuitModel &model, TerminalImpedances terminals,
    std::span<const Complex> partImpedances);

/// A capacitor's (pF) or an inductor's (µH) impedance at fx MHz with quality factor q: the value
/// of capacitorPart(value, q) or inductorPart(value, q) at fx, without making the function.
Complex partImpedance(ElementKind kind, double value, double q, double fxMHz);

/// The return loss at f and the 10 dB, 20 dB and half-power (3 dB) bands of any model, found as
/// for the ideal circuit: a walk out from f in steps of 1/16 octave, and to every knot of the
/// model on its way, up to 10 octaves and never past the model's range, then the ideal circuit's
/// edge search (calc/edge_search.h) between the last step inside and the first outside, to a
/// relative 1e-6. An edge is absent where the band reaches past the walk. The range is f/2 to 2f
/// widened by octaves to take in the 10 dB band, clipped to the model's range. A design frequency
/// that is not above zero, or outside the model's range, gives RL 0, a zero range and no bands.
Response analyseModel(const CircuitModel &model, double designMHz);

} // namespace velunor::calc
