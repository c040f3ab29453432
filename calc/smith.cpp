/*
 * Turns a load and an ordered list of series and shunt parts into points of a Smith chart. The
 * impedance is carried from the load toward the generator one step at a time, and each point is
 * its reflection coefficient against z0. A circuit model is first flattened into steps at one
 * frequency, then walked as any other list is.
 */
#include "calc/smith.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace velunor::calc {

namespace {

using Value = std::complex<double>;

// The impedance after a share t of one step, seen toward the load.
Value afterShare(Value before, const PathStep &step, double t)
{
    const Value part = toStdComplex(step.impedance);
    if (step.placement == Placement::Series)
        return before + t * part;
    // A shunt part adds its admittance; t = 0 adds none.
    const Value admittance = 1.0 / before + t / part;
    // A load of 50 Ω with a whole shunt part of j50 Ω has the admittance 0.02 − j0.02 S, which
    // gives 25 + j25 Ω.
    return 1.0 / admittance;
}

} // namespace

Complex reflectionCoefficient(Complex z, double z0)
{
    // Infinity over infinity could come out as NaN, so the limit is returned directly.
    if (std::isinf(z.re) || std::isinf(z.im))
        return {1, 0};
    return fromStdComplex((toStdComplex(z) - z0) / (toStdComplex(z) + z0));
}

std::vector<SmithNode> smithPath(
    Complex load, const std::string &loadName, std::span<const PathStep> steps, double z0)
{
    std::vector<SmithNode> nodes;
    nodes.reserve(steps.size() + 1);
    Value z = toStdComplex(load);
    nodes.push_back({loadName, load, reflectionCoefficient(load, z0)});
    for (const PathStep &step : steps) {
        z = afterShare(z, step, 1.0);
        nodes.push_back(
            {step.name, fromStdComplex(z), reflectionCoefficient(fromStdComplex(z), z0)});
    }
    return nodes;
}

std::vector<Complex> stepTrace(Complex before, const PathStep &step, double z0, int samples)
{
    std::vector<Complex> trace;
    // At least two samples, since n − 1 divides below; five give t = 0, 0.25, 0.5, 0.75 and 1.
    const int n = samples < 2 ? 2 : samples;
    trace.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / (n - 1);
        trace.push_back(
            reflectionCoefficient(fromStdComplex(afterShare(toStdComplex(before), step, t)), z0));
    }
    return trace;
}

std::vector<Complex> returnLossCircle(Complex zs, double levelDb, double z0, int samples)
{
    std::vector<Complex> circle;
    // A level of 20 dB gives a radius of 0.1.
    const double size = std::pow(10.0, -levelDb / 20);
    const Value source = toStdComplex(zs);
    const int n = samples < 3 ? 3 : samples;
    // i runs up to n itself, so the last point returns to the angle of the first and closes the
    // curve.
    for (int i = 0; i <= n; ++i) {
        // Γ = (Z − Zs*)/(Z + Zs) solved for Z: Z = (Zs* + Γ·Zs)/(1 − Γ).
        const Value gamma = std::polar(size, 2 * std::numbers::pi * i / n);
        const Value z = (std::conj(source) + gamma * source) / (1.0 - gamma);
        circle.push_back(reflectionCoefficient(fromStdComplex(z), z0));
    }
    return circle;
}

std::vector<PathStep> modelSteps(const CircuitModel &model, double fMHz)
{
    std::vector<PathStep> steps;
    // The model holds its parts from the generator on, so they are read backwards to start at the
    // load.
    for (auto part = model.parts.rbegin(); part != model.parts.rend(); ++part)
        steps.push_back({part->position == Position::Series ? Placement::Series : Placement::Shunt,
            part->impedance(fMHz), part->name});
    return steps;
}

std::vector<SmithNode> modelPath(const CircuitModel &model, double fMHz, double z0)
{
    const std::vector<PathStep> steps = modelSteps(model, fMHz);
    const Complex load = model.load ? model.load(fMHz) : Complex {};
    // A model without parts yields the load alone, which then keeps the name ZL.
    std::vector<SmithNode> nodes = smithPath(load, "ZL", steps, z0);
    // The node after the last part is the generator's terminal, where Zi is seen.
    if (nodes.size() > 1)
        nodes.back().name = "Zi";
    return nodes;
}

std::vector<SmithNode> builtCircuitPath(const BuiltCircuit &circuit, double z0)
{
    return modelPath(modelOf(circuit), circuit.frequencyMHz, z0);
}

} // namespace velunor::calc
