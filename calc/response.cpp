#include "calc/response.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

namespace velunor::calc {

namespace {

using Z = std::complex<double>;

// The angular frequency in 1e6 rad/s, formed with the program's PI: the element values were
// designed with it, so at the design frequency every reactance is the one the design intended.
double angular(double frequencyMHz)
{
    return (2 * PI) * frequencyMHz;
}

// The generator or the load at fx: a fixed resistance in series with the element that gives
// its imaginary part at the design frequency, an inductance for a positive one (its reactance
// grows with frequency), a capacitance for a negative one (it falls), nothing for zero.
Z terminal(Complex atDesign, double designMHz, double fxMHz)
{
    double reactance = 0;
    if (atDesign.im > 0)
        reactance = atDesign.im * (fxMHz / designMHz);
    else if (atDesign.im < 0)
        reactance = atDesign.im * (designMHz / fxMHz);
    return {atDesign.re, reactance};
}

// A cancelling element of value 0 is a plain wire, whatever its kind.
double seriesReactance(const BuiltElement &element, double w)
{
    if (element.value == 0)
        return 0;
    if (element.kind == ElementKind::Capacitor)
        return -1000000 / (w * element.value);
    return w * element.value;
}

// z with a shunt capacitor across it, written as z / (1 + jBz) so that a short stays a short.
Z withShuntCapacitor(Z z, double capacitancePF, double w)
{
    const double susceptance = w * capacitancePF / 1000000;
    return z / (1.0 + Z(0, susceptance) * z);
}

// The band search: a grid of this many steps per octave out from f, bisected between the last
// grid point inside a band and the first outside until the edge is known to this relative width,
// far finer than the four significant digits an edge is shown with.
constexpr int gridStepsPerOctave = 16;
constexpr int octaveLimit = 10; // the bands are looked for over f/1024 .. 1024·f
constexpr double edgeRelativeWidth = 1e-6;
constexpr std::array<double, 2> levelsDb {10, 20};

// The last frequency with RL ≥ level between inside (RL ≥ level) and outside (RL < level).
double bisectEdge(const BuiltCircuit &circuit, double level, double inside, double outside)
{
    for (int i = 0; i < 64 && std::fabs(std::log(outside / inside)) > edgeRelativeWidth; ++i) {
        const double middle = inside * std::sqrt(outside / inside);
        if (returnLossDb(circuit, middle) >= level)
            inside = middle;
        else
            outside = middle;
    }
    return inside;
}

// How many octaves from f, at most octaveLimit, stay finite frequencies above zero.
int reachableOctaves(double f, int direction)
{
    int octaves = octaveLimit;
    while (octaves > 0) {
        const double end = std::ldexp(f, direction * octaves);
        if (std::isfinite(end) && end > 0)
            break;
        --octaves;
    }
    return octaves;
}

// One side of the bands: walks from f up (direction +1) or down (-1) to the first grid point
// below each level that f reaches, and bisects there. An edge past the walk is absent.
std::array<std::optional<double>, levelsDb.size()> walkEdges(
    const BuiltCircuit &circuit, double designRL, int direction, int octaves)
{
    const double f = circuit.frequencyMHz;
    std::array<std::optional<double>, levelsDb.size()> edges;
    std::array<bool, levelsDb.size()> pending {};
    for (std::size_t i = 0; i < levelsDb.size(); ++i)
        pending[i] = designRL >= levelsDb[i];

    double inside = f;
    for (int step = 1; step <= octaves * gridStepsPerOctave; ++step) {
        const double fx = f * std::exp2(direction * step / double(gridStepsPerOctave));
        const double rl = returnLossDb(circuit, fx);
        bool anyPending = false;
        for (std::size_t i = 0; i < levelsDb.size(); ++i) {
            if (pending[i] && !(rl >= levelsDb[i])) {
                edges[i] = bisectEdge(circuit, levelsDb[i], inside, fx);
                pending[i] = false;
            }
            anyPending = anyPending || pending[i];
        }
        if (!anyPending)
            break;
        inside = fx;
    }
    return edges;
}

// How many octaves from f the sweep shows on one side: one where there is no 10 dB band, enough
// to take in its edge where there is one, and every octave searched where the band reaches past.
int octavesShown(double f, std::optional<double> edge10, bool hasBand, int direction, int limit)
{
    if (!hasBand)
        return std::min(1, limit);
    if (!edge10)
        return limit;
    int octaves = std::min(1, limit);
    while (octaves < limit && direction * (*edge10 - std::ldexp(f, direction * octaves)) > 0)
        ++octaves;
    return octaves;
}

} // namespace

Complex inputImpedance(const BuiltCircuit &circuit, double fxMHz)
{
    const double w = angular(fxMHz);
    Z z = terminal(circuit.ZL, circuit.frequencyMHz, fxMHz);
    z += Z(0, seriesReactance(circuit.loadSide, w));
    if (circuit.capacitancePF && circuit.inductanceUH) {
        z = withShuntCapacitor(z, *circuit.capacitancePF, w);
        z += Z(0, w * *circuit.inductanceUH);
        z = withShuntCapacitor(z, *circuit.capacitancePF, w);
    }
    z += Z(0, seriesReactance(circuit.generatorSide, w));
    return {z.real(), z.imag()};
}

double returnLossDb(const BuiltCircuit &circuit, double fxMHz)
{
    const Complex in = inputImpedance(circuit, fxMHz);
    const Z zin(in.re, in.im);
    const Z zs = terminal(circuit.Zs, circuit.frequencyMHz, fxMHz);
    const double gamma = std::abs((zin - std::conj(zs)) / (zin + zs));
    // An impedance beyond the range of a double, such as a reactance at an extreme frequency,
    // counts as reflecting everything.
    if (!std::isfinite(gamma))
        return 0;
    return -20 * std::log10(gamma); // +infinity where gamma is exactly 0
}

Response analyseResponse(const BuiltCircuit &circuit)
{
    const double f = circuit.frequencyMHz;
    Response response;
    if (!(std::isfinite(f) && f > 0))
        return response;

    const double designRL = returnLossDb(circuit, f);
    response.returnLossAtDesignDb = designRL;
    const int octavesDown = reachableOctaves(f, -1);
    const int octavesUp = reachableOctaves(f, +1);
    const auto low = walkEdges(circuit, designRL, -1, octavesDown);
    const auto high = walkEdges(circuit, designRL, +1, octavesUp);

    const bool has10 = designRL >= levelsDb[0];
    response.range.lowMHz = std::ldexp(f, -octavesShown(f, low[0], has10, -1, octavesDown));
    response.range.highMHz = std::ldexp(f, octavesShown(f, high[0], has10, +1, octavesUp));
    if (has10)
        response.band10dB = Band {low[0], high[0]};
    if (designRL >= levelsDb[1])
        response.band20dB = Band {low[1], high[1]};
    return response;
}

std::vector<ResponsePoint> sweepResponse(const BuiltCircuit &circuit, SweepRange range, int points)
{
    std::vector<ResponsePoint> sweep;
    if (points < 1 || !(range.lowMHz > 0) || !(range.highMHz >= range.lowMHz)
        || !std::isfinite(range.highMHz))
        return sweep;
    sweep.reserve(static_cast<std::size_t>(points));
    const double ratio = range.highMHz / range.lowMHz;
    for (int i = 0; i < points; ++i) {
        const double fx = i == 0 ? range.lowMHz
            : i == points - 1    ? range.highMHz
                                 : range.lowMHz * std::pow(ratio, double(i) / (points - 1));
        sweep.push_back({fx, returnLossDb(circuit, fx)});
    }
    return sweep;
}

} // namespace velunor::calc
