#pragma once

#include "calc/complex_ops.h"
#include "calc/matching_network.h"

#include <optional>
#include <vector>

namespace velunor::calc {

/// A series element of the built circuit: a capacitor in pF or an inductor in µH.
struct BuiltElement
{
    ElementKind kind = ElementKind::Inductor;
    double value = 0.0; ///< 0 is a plain wire
};

/// The circuit one actually builds: the element values as the window shows them (five digits),
/// between a generator and a load modelled as a resistance in series with the inductance or
/// capacitance that gives their imaginary part at the design frequency.
struct BuiltCircuit
{
    Complex Zs; ///< generator impedance at the design frequency, ohms
    Complex ZL; ///< load impedance at the design frequency, ohms
    double frequencyMHz = 0.0; ///< the design frequency, > 0
    BuiltElement generatorCanceller; ///< in series at the generator's terminal
    BuiltElement loadCanceller; ///< in series at the load's terminal
    /// The pi network (shunt C, series L, shunt C), absent at equal resistances.
    std::optional<double> capacitancePF;
    std::optional<double> inductanceUH;
};

/// Zin at the generator's terminal at fx MHz (> 0): the network and the load seen from there.
/// The load's imaginary part at fx is that of its element: Im(ZL)·fx/f for an inductance
/// (Im(ZL) > 0), Im(ZL)·f/fx for a capacitance (Im(ZL) < 0).
Complex inputImpedance(const BuiltCircuit &circuit, double fxMHz);

/// -20·log10|Γ|, Γ = (Zin − Zs*)/(Zin + Zs), Zs taken at fx as the load is. +infinity for a
/// perfect match; 0 where Γ is not finite (an impedance beyond the range of a double). Never NaN.
double returnLossDb(const BuiltCircuit &circuit, double fxMHz);

/// A band around the design frequency where the return loss stays at or above a level, MHz.
/// Each edge is the last frequency found inside the band, within a relative 1e-6 of where the
/// return loss crosses the level (finer than the four significant digits it is shown with).
/// An edge is absent where the band reaches past the swept range.
struct Band
{
    std::optional<double> lowMHz;
    std::optional<double> highMHz;
};

/// The frequencies the response is shown over, MHz: f/2 to 2f, each end widened by octaves,
/// up to f/1024 and 1024·f, until the 10 dB band's edge on that side lies inside. Where the
/// band reaches past f/1024 or 1024·f, that end is f/1024 or 1024·f.
struct SweepRange
{
    double lowMHz = 0.0;
    double highMHz = 0.0;
};

struct Response
{
    double returnLossAtDesignDb = 0.0; ///< +infinity for a perfect match
    SweepRange range;
    std::optional<Band> band10dB; ///< absent where RL at f is below 10 dB
    std::optional<Band> band20dB; ///< absent where RL at f is below 20 dB
    /// The half-power band, RL ≥ 10·log10(2) ≈ 3.01 dB (half the power reflected): the band the
    /// loaded Q is read from. Found by the analysis of a circuit model (analyseModel); the
    /// ideal circuit's own fast analysis (analyseResponse) leaves it absent. Absent where RL at
    /// f is below the level.
    std::optional<Band> band3dB;
};

/// The analysis of a built circuit: RL at f and the 10 dB and 20 dB bands, each edge to four
/// significant digits. The bands are found by walking out from f in steps of 1/16 octave to
/// the first step below the level, then closing in on the edge between that step and the one
/// before with a bracketing root finder; a dip narrower than a step is not seen.
/// A frequency that is not above zero gives RL 0, a zero range and no bands.
Response analyseResponse(const BuiltCircuit &circuit);

struct ResponsePoint
{
    double frequencyMHz = 0.0;
    double returnLossDb = 0.0; ///< +infinity where the match is perfect, never NaN
};

/// The return loss at `points` frequencies spaced evenly on a log scale over range, the first
/// at range.lowMHz and the last at range.highMHz exactly. Empty for points < 1 or a range that
/// is not 0 < low <= high.
std::vector<ResponsePoint> sweepResponse(const BuiltCircuit &circuit, SweepRange range, int points);

} // namespace velunor::calc
