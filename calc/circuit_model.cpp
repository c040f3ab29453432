#include "calc/circuit_model.h"

#include "calc/matching_network.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace velunor::calc {

namespace {

using Z = std::complex<double>;

// The angular factor per MHz, formed with the program's PI, as the design formed its values.
constexpr double angularPerMHz = 2 * PI;

Z toStd(Complex z)
{
    return {z.re, z.im};
}

// A reactance with its constant-Q loss: R = |X|/q, so that infinite q adds exactly nothing.
Complex lossy(double reactance, double q)
{
    return {std::fabs(reactance) / q, reactance};
}

// The two-port matrix (A B; C D) of the parts between the generator's and the load's terminal.
struct Chain
{
    Z a {1};
    Z b {0};
    Z c {0};
    Z d {1};

    void series(Z z)
    {
        b += a * z;
        d += c * z;
    }
    void shunt(Z z)
    {
        const Z y = Z(1) / z;
        a += b * y;
        c += d * y;
    }
};

// f·2^octaves, exactly.
double octavesFrom(double f, int octaves)
{
    return std::ldexp(f, octaves);
}

constexpr int stepsPerOctave = 16;
constexpr int octaveLimit = 10;
constexpr double edgeRelativeWidth = 1e-6;

// The edge of one band on one side of f: the last frequency inside (RL ≥ level) found, or
// nothing where the band reaches past the walk.
std::optional<double> edgeOf(
    const CircuitModel &model, double f, double levelDb, int direction, double limitMHz)
{
    double in = f;
    for (int step = 1; step <= octaveLimit * stepsPerOctave; ++step) {
        double out = f * std::exp2(direction * static_cast<double>(step) / stepsPerOctave);
        const bool pastLimit = direction > 0 ? out >= limitMHz : out <= limitMHz;
        if (pastLimit)
            out = limitMHz;
        if (!(out > 0) || !std::isfinite(out))
            return std::nullopt;
        if (!(returnLossDb(model, out) >= levelDb)) {
            while (std::fabs(out - in) > edgeRelativeWidth * std::min(in, out)) {
                const double middle = 0.5 * (in + out);
                (returnLossDb(model, middle) >= levelDb ? in : out) = middle;
            }
            return in;
        }
        if (pastLimit)
            return std::nullopt;
        in = out;
    }
    return std::nullopt;
}

// How many octaves from f the range shows on one side: one where there is no 10 dB band,
// enough to take in its edge where there is one, every octave searched where it reaches past.
int octavesShown(double f, std::optional<double> edge10, bool hasBand, int direction)
{
    if (!hasBand)
        return 1;
    if (!edge10)
        return octaveLimit;
    int octaves = 1;
    while (octaves < octaveLimit && direction * (*edge10 - octavesFrom(f, direction * octaves)) > 0)
        ++octaves;
    return octaves;
}

} // namespace

ImpedanceAt capacitorPart(double pF, double q)
{
    const double falls = -1000000 / (angularPerMHz * pF);
    return [falls, q](double fxMHz) { return lossy(falls / fxMHz, q); };
}

ImpedanceAt inductorPart(double uH, double q)
{
    const double grows = angularPerMHz * uH;
    return [grows, q](double fxMHz) { return lossy(grows * fxMHz, q); };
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
    if (atDesign.im > 0) {
        const double grows = atDesign.im / designMHz;
        return [r, grows](double fxMHz) { return Complex {r, grows * fxMHz}; };
    }
    if (atDesign.im < 0) {
        const double falls = atDesign.im * designMHz;
        return [r, falls](double fxMHz) { return Complex {r, falls / fxMHz}; };
    }
    return [r](double) { return Complex {r, 0}; };
}

CircuitModel modelOf(const BuiltCircuit &circuit)
{
    CircuitModel model;
    model.source = terminalPart(circuit.Zs, circuit.frequencyMHz);
    model.generatorSide = seriesPart(circuit.generatorCanceller);
    if (circuit.capacitancePF && circuit.inductanceUH) {
        model.shuntAtGenerator = capacitorPart(*circuit.capacitancePF);
        model.series = inductorPart(*circuit.inductanceUH);
        model.shuntAtLoad = capacitorPart(*circuit.capacitancePF);
    }
    model.loadSide = seriesPart(circuit.loadCanceller);
    model.load = terminalPart(circuit.ZL, circuit.frequencyMHz);
    return model;
}

OperatingPoint operatingPoint(const CircuitModel &model, double fxMHz)
{
    Chain chain;
    if (model.generatorSide)
        chain.series(toStd(model.generatorSide(fxMHz)));
    if (model.shuntAtGenerator)
        chain.shunt(toStd(model.shuntAtGenerator(fxMHz)));
    if (model.series)
        chain.series(toStd(model.series(fxMHz)));
    if (model.shuntAtLoad)
        chain.shunt(toStd(model.shuntAtLoad(fxMHz)));
    if (model.loadSide)
        chain.series(toStd(model.loadSide(fxMHz)));

    const Z zs = toStd(model.source(fxMHz));
    const Z zl = toStd(model.load(fxMHz));
    // One ampere into the load: the voltage and current at the generator's terminal follow.
    const Z v1 = chain.a * zl + chain.b;
    const Z i1 = chain.c * zl + chain.d;
    const Z zin = v1 / i1;

    OperatingPoint point;
    point.inputImpedance = {zin.real(), zin.imag()};
    const double gamma = std::abs((zin - std::conj(zs)) / (zin + zs));
    point.returnLossDb = std::isfinite(gamma) ? -20 * std::log10(gamma) : 0;

    const double loadPower = zl.real();
    const double available = std::norm(v1 + zs * i1) / (4 * zs.real());
    const double intoNetwork = (v1 * std::conj(i1)).real();
    point.gainDb = 10 * std::log10(loadPower / available);
    point.efficiency = loadPower / intoNetwork;
    return point;
}

double returnLossDb(const CircuitModel &model, double fxMHz)
{
    return operatingPoint(model, fxMHz).returnLossDb;
}

Response analyseModel(const CircuitModel &model, double designMHz)
{
    const double f = designMHz;
    if (!(std::isfinite(f) && f > 0 && f >= model.lowestMHz && f <= model.highestMHz))
        return {};
    Response response;
    response.returnLossAtDesignDb = returnLossDb(model, f);
    const auto edge = [&](double levelDb, int direction) {
        return edgeOf(
            model, f, levelDb, direction, direction > 0 ? model.highestMHz : model.lowestMHz);
    };
    const bool has10 = response.returnLossAtDesignDb >= 10;
    Band band10;
    if (has10) {
        band10 = {edge(10, -1), edge(10, +1)};
        response.band10dB = band10;
    }
    if (response.returnLossAtDesignDb >= 20)
        response.band20dB = Band {edge(20, -1), edge(20, +1)};
    response.range.lowMHz
        = std::max(model.lowestMHz, octavesFrom(f, -octavesShown(f, band10.lowMHz, has10, -1)));
    response.range.highMHz
        = std::min(model.highestMHz, octavesFrom(f, octavesShown(f, band10.highMHz, has10, +1)));
    return response;
}

std::vector<ResponsePoint> sweepModel(const CircuitModel &model, SweepRange range, int points)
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
        sweep.push_back({fx, returnLossDb(model, fx)});
    }
    return sweep;
}

} // namespace velunor::calc
