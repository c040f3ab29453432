#pragma once

#include "calc/complex_ops.h"
#include "calc/response.h"

#include <functional>
#include <limits>
#include <vector>

namespace velunor::calc {

/// A two-terminal part's impedance at a frequency fx in MHz (> 0), ohms.
using ImpedanceAt = std::function<Complex(double fxMHz)>;

/// A circuit as a ladder between a generator and a load, each part an impedance at any
/// frequency: the generator-side series part, the pi (a shunt part at the generator side, the
/// series part, a shunt part at the load side), the load-side series part. An empty series part
/// is a plain wire, an empty shunt part is absent. A lossy part, a standard value or a measured
/// load is one more function: the analysis below takes any of them.
struct CircuitModel
{
    ImpedanceAt source; ///< the generator's internal impedance
    ImpedanceAt generatorSeries; ///< in series at the generator's terminal
    ImpedanceAt shuntAtGenerator;
    ImpedanceAt series;
    ImpedanceAt shuntAtLoad;
    ImpedanceAt loadSeries; ///< in series at the load's terminal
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

/// The return loss at f and the 10 dB, 20 dB and half-power (3 dB) bands of any model, found as
/// for the ideal circuit: a walk out from f in steps of 1/16 octave, up to 10 octaves and never
/// past the model's range, then the ideal circuit's edge search (calc/edge_search.h) between the
/// last step inside and the first outside, to a relative 1e-6. An edge is absent where the band
/// reaches past the walk. The range is f/2 to 2f widened by octaves to take in the 10 dB band,
/// clipped to the model's range. A design frequency that is not above zero, or outside the model's
/// range, gives RL 0, a zero range and no bands.
Response analyseModel(const CircuitModel &model, double designMHz);

} // namespace velunor::calc
