#include "calc/circuit_model.h"

#include "calc/edge_search.h"
#include "calc/ladder_steps.h"
#include "calc/matching_network.h"
#include "calc/network.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace velunor::calc {

namespace {

using Z = std::complex<double>;

using ladder::lossy;

// A finite non-zero number as mantissa·2^exponent, the mantissa in [0.5, 1).
struct Scaled
{
    double mantissa;
    int exponent;
};

Scaled split(double x)
{
    Scaled s {};
    s.mantissa = std::frexp(x, &s.exponent);
    return s;
}

constexpr int stepsPerOctave = 16;

constexpr int octaveLimit = 10;

// |Γ|² at fx as the edge search compares it: |Γ|² over 1. A Γ that is not finite gives an
// infinite or NaN numerator, outside every band.
Squares squaresAt(const CircuitModel &model, double fxMHz)
{
    const double gamma = reflectionOf(model, fxMHz);
    return {gamma * gamma, 1};
}

// The edge of one band on one side of f: the last frequency inside (RL ≥ level) found, or
// nothing where the band reaches past the walk. The walk brackets it, stepping to every knot of
// the model on its way as well as to each grid point, so that it never steps over a point of a
// measured file below the level; the edge search of the ideal circuit closes in on it.
std::optional<double> edgeOf(
    const CircuitModel &model, double f, const BandLevel &level, int direction, double limitMHz)
{
    const auto reflection = [&model](double fx) { return squaresAt(model, fx); };
    double before = f;
    double in = f;
    Squares atBefore = reflection(f);
    Squares atIn = atBefore;
    // The knots past f, in the walk's order: from `knot` on, up or down.
    const std::vector<double> &knots = model.knotsMHz;
    std::ptrdiff_t knot = direction > 0
        ? std::upper_bound(knots.begin(), knots.end(), f) - knots.begin()
        : std::lower_bound(knots.begin(), knots.end(), f) - knots.begin() - 1;
    const auto knotBefore = [&](double out) {
        if (knot < 0 || knot >= std::ssize(knots))
            return false;
        const double k = knots[static_cast<std::size_t>(knot)];
        return direction > 0 ? k < out : k > out;
    };
    for (int step = 1; step <= octaveLimit * stepsPerOctave; ++step) {
        double out = f * std::exp2(direction * static_cast<double>(step) / stepsPerOctave);
        const bool pastLimit = direction > 0 ? out >= limitMHz : out <= limitMHz;
        if (pastLimit)
            out = limitMHz;
        if (!(out > 0) || !std::isfinite(out))
            return std::nullopt;
        for (; knotBefore(out); knot += direction) {
            const double k = knots[static_cast<std::size_t>(knot)];
            const Squares atKnot = reflection(k);
            if (!inside(atKnot, level.gammaSquared))
                return searchEdge(
                    EdgeSearch(level, before, atBefore, in, atIn, k, atKnot), reflection);
            before = in;
            atBefore = atIn;
            in = k;
            atIn = atKnot;
        }
        const Squares atOut = reflection(out);
        if (!inside(atOut, level.gammaSquared))
            return searchEdge(
                EdgeSearch(level, before, atBefore, in, atIn, out, atOut), reflection);
        if (pastLimit)
            return std::nullopt;
        before = in;
        atBefore = atIn;
        in = out;
        atIn = atOut;
    }
    return std::nullopt;
}

} // namespace

ImpedanceAt capacitorPart(double pF, double q)
{
    const double falls = -1000000 / (angularPerMHz * pF);
    if (std::isnormal(falls) || !(std::isfinite(pF) && pF > 0))
        return [falls, q](double fxMHz) { return lossy(falls / fxMHz, q); };
    // A capacitance so large (or small) that the coefficient leaves the range: the reactance
    // is formed from the mantissas, its scale applied once at the end.
    const Scaled c = split(pF);
    return [c, q](double fxMHz) {
        const Scaled x = split(fxMHz);
        return lossy(std::ldexp(-1000000 / (angularPerMHz * c.mantissa * x.mantissa),
                         -c.exponent - x.exponent),
            q);
    };
}

ImpedanceAt inductorPart(double uH, double q)
{
    const double grows = angularPerMHz * uH;
    if (std::isnormal(grows) || !(std::isfinite(uH) && uH > 0))
        return [grows, q](double fxMHz) { return lossy(grows * fxMHz, q); };
    const Scaled l = split(uH);
    return [l, q](double fxMHz) {
        const Scaled x = split(fxMHz);
        return lossy(
            std::ldexp(angularPerMHz * l.mantissa * x.mantissa, l.exponent + x.exponent), q);
    };
}

ImpedanceAt seriesPart(const BuiltElement &element, double q)
{
    if (element.value == 0)
        return {};
    return element.kind == ElementKind::Capacitor ? capacitorPart(element.value, q)
                                                  : inductorPart(element.value, q);
}

ImpedanceAt terminalPart(Complex atDesign, double designMHz)
{
    const double r = atDesign.re;
    const bool inRange = std::isfinite(atDesign.im) && std::isfinite(designMHz) && designMHz > 0;
    if (atDesign.im > 0) {
        const double grows = atDesign.im / designMHz;
        if (std::isnormal(grows) || !inRange)
            return [r, grows](double fxMHz) { return Complex {r, grows * fxMHz}; };
        // The reactance at fx relative to the design's, X·fx/f, scaled once at the end.
        const Scaled x0 = split(atDesign.im);
        const Scaled f0 = split(designMHz);
        return [r, x0, f0](double fxMHz) {
            const Scaled x = split(fxMHz);
            return Complex {r,
                std::ldexp(x0.mantissa * x.mantissa / f0.mantissa,
                    x0.exponent + x.exponent - f0.exponent)};
        };
    }
    if (atDesign.im < 0) {
        const double falls = atDesign.im * designMHz;
        if (std::isnormal(falls) || !inRange)
            return [r, falls](double fxMHz) { return Complex {r, falls / fxMHz}; };
        // X·f/fx, scaled once at the end.
        const Scaled x0 = split(atDesign.im);
        const Scaled f0 = split(designMHz);
        return [r, x0, f0](double fxMHz) {
            const Scaled x = split(fxMHz);
            return Complex {r,
                std::ldexp(x0.mantissa * f0.mantissa / x.mantissa,
                    x0.exponent + f0.exponent - x.exponent)};
        };
    }
    return [r](double) { return Complex {r, 0}; };
}

CircuitModel modelOf(const BuiltCircuit &circuit)
{
    return modelOf(networkOf(circuit));
}

namespace {

// The two-port of the model's parts, the impedance of the i-th from impedance(i).
template <typename Impedance> TwoPort chainOf(const CircuitModel &model, const Impedance &impedance)
{
    TwoPort chain;
    for (std::size_t i = 0; i < model.parts.size(); ++i)
        ladder::add(chain, model.parts[i].position, toStdComplex(impedance(i)));
    return chain;
}

} // namespace

TwoPort twoPortAt(const CircuitModel &model, double fxMHz)
{
    return chainOf(model, [&](std::size_t i) { return model.parts[i].impedance(fxMHz); });
}

Complex partImpedance(ElementKind kind, double value, double q, double fxMHz)
{
    // The same arithmetic as the part's function, without making one.
    Complex impedance;
    if (ladder::plainPartImpedance(kind, value, q, fxMHz, impedance))
        return impedance;
    return kind == ElementKind::Capacitor ? capacitorPart(value, q)(fxMHz)
                                          : inductorPart(value, q)(fxMHz);
}

namespace {

using ladder::Terminals;

Terminals terminalsOf(const TwoPort &chain, TerminalImpedances terminals)
{
    return ladder::terminalsOf(chain, terminals);
}

double returnLossOf(const Terminals &t)
{
    return ladder::returnLossOf(t);
}

Terminals terminalsAt(const CircuitModel &model, double fxMHz)
{
    return terminalsOf(twoPortAt(model, fxMHz), {model.source(fxMHz), model.load(fxMHz)});
}

} // namespace

double reflectionOf(const CircuitModel &model, double fxMHz)
{
    return ladder::reflectionOf(terminalsAt(model, fxMHz));
}

OperatingPoint operatingPoint(const CircuitModel &model, double fxMHz)
{
    const Terminals t = terminalsAt(model, fxMHz);
    const Z &zin = t.zin;
    const Z &v1 = t.v1;
    const Z &i1 = t.i1;
    const Z &zs = t.zs;
    const Z &zl = t.zl;
    OperatingPoint point;
    point.inputImpedance = fromStdComplex(zin);
    point.returnLossDb = returnLossOf(t);

    const double loadPower = zl.real();
    const double available = std::norm(v1 + zs * i1) / (4 * zs.real());
    const double intoNetwork = (v1 * std::conj(i1)).real();
    point.gainDb = 10 * std::log10(loadPower / available);
    point.efficiency = loadPower / intoNetwork;
    // Parts of very low Q: the powers leave the range of the numbers though their ratios do
    // not. Formed again from magnitudes and logarithms, which keep within it.
    if (!std::isfinite(point.gainDb))
        point.gainDb = 10 * std::log10(loadPower) + 10 * std::log10(4 * zs.real())
            - 20 * std::log10(std::abs(v1 + zs * i1));
    if (!std::isfinite(point.efficiency) || (point.efficiency == 0 && loadPower > 0)) {
        const double magnitude = std::abs(i1);
        const double efficiency = loadPower / zin.real() / magnitude / magnitude;
        if (std::isfinite(efficiency))
            point.efficiency = efficiency;
    }
    return point;
}

double returnLossDb(const CircuitModel &model, double fxMHz)
{
    return returnLossOf(terminalsAt(model, fxMHz));
}

double returnLossWithParts(const CircuitModel &model, TerminalImpedances terminals,
    std::span<const Complex> partImpedances)
{
    const TwoPort chain = chainOf(model, [&](std::size_t i) { return partImpedances[i]; });
    return returnLossOf(terminalsOf(chain, terminals));
}

Response analyseModel(const CircuitModel &model, double designMHz)
{
    const double f = designMHz;
    if (!(std::isfinite(f) && f > 0 && f >= model.lowestMHz && f <= model.highestMHz))
        return {};
    Response response;
    response.returnLossAtDesignDb = returnLossDb(model, f);
    const auto edge = [&](std::size_t level, int direction) {
        return edgeOf(model, f, bandLevels[level], direction,
            direction > 0 ? model.highestMHz : model.lowestMHz);
    };
    const bool has10 = response.returnLossAtDesignDb >= 10;
    Band band10;
    if (has10) {
        band10 = {edge(0, -1), edge(0, +1)};
        response.band10dB = band10;
    }
    if (response.returnLossAtDesignDb >= 20)
        response.band20dB = Band {edge(1, -1), edge(1, +1)};
    // Half the power reflected: |Γ|² = 1/2, |Γ|/√(1 − |Γ|²) = 1.
    constexpr BandLevel halfPower {0.5, 1.0};
    if (inside(squaresAt(model, f), halfPower.gammaSquared)) {
        const auto halfPowerEdge = [&](int direction) {
            return edgeOf(
                model, f, halfPower, direction, direction > 0 ? model.highestMHz : model.lowestMHz);
        };
        response.band3dB = Band {halfPowerEdge(-1), halfPowerEdge(+1)};
    }
    response.range.lowMHz = std::max(
        model.lowestMHz, octavesFrom(f, -octavesShown(f, band10.lowMHz, has10, -1, octaveLimit)));
    response.range.highMHz = std::min(
        model.highestMHz, octavesFrom(f, octavesShown(f, band10.highMHz, has10, +1, octaveLimit)));
    return response;
}

} // namespace velunor::calc
