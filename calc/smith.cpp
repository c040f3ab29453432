#include "calc/smith.h"

#include <cmath>
#include <complex>

namespace velunor::calc {

namespace {

using Value = std::complex<double>;

Value valueOf(Complex z)
{
    return {z.re, z.im};
}

Complex complexOf(Value v)
{
    return {v.real(), v.imag()};
}

// The impedance after a share t of one step, seen toward the load.
Value afterShare(Value before, const PathStep &step, double t)
{
    const Value part = valueOf(step.impedance);
    if (step.placement == Placement::Series)
        return before + t * part;
    // A shunt part adds its admittance; t = 0 adds none.
    const Value admittance = 1.0 / before + t / part;
    return 1.0 / admittance;
}

} // namespace

Complex reflectionCoefficient(Complex z, double z0)
{
    if (std::isinf(z.re) || std::isinf(z.im))
        return {1, 0};
    return complexOf((valueOf(z) - z0) / (valueOf(z) + z0));
}

std::vector<SmithNode> smithPath(
    Complex load, const std::string &loadName, std::span<const PathStep> steps, double z0)
{
    std::vector<SmithNode> nodes;
    nodes.reserve(steps.size() + 1);
    Value z = valueOf(load);
    nodes.push_back({loadName, load, reflectionCoefficient(load, z0)});
    for (const PathStep &step : steps) {
        z = afterShare(z, step, 1.0);
        nodes.push_back({step.name, complexOf(z), reflectionCoefficient(complexOf(z), z0)});
    }
    return nodes;
}

std::vector<Complex> stepTrace(Complex before, const PathStep &step, double z0, int samples)
{
    std::vector<Complex> trace;
    const int n = samples < 2 ? 2 : samples;
    trace.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / (n - 1);
        trace.push_back(reflectionCoefficient(complexOf(afterShare(valueOf(before), step, t)), z0));
    }
    return trace;
}

namespace {

// The impedance of a series element of the built circuit at f MHz: a capacitor in pF, an
// inductor in µH, with the program's PI as the design used it.
Complex seriesImpedance(const BuiltElement &element, double fMHz)
{
    if (element.kind == ElementKind::Capacitor)
        return {0, -1000000 / (2 * PI * fMHz * element.value)};
    return {0, 2 * PI * fMHz * element.value};
}

} // namespace

std::vector<PathStep> builtCircuitSteps(const BuiltCircuit &circuit)
{
    const double f = circuit.frequencyMHz;
    std::vector<PathStep> steps;
    if (circuit.loadSide.value != 0)
        steps.push_back({Placement::Series, seriesImpedance(circuit.loadSide, f), "-Im(ZL)"});
    if (circuit.capacitancePF && circuit.inductanceUH) {
        const Complex shunt {0, -1000000 / (2 * PI * f * *circuit.capacitancePF)};
        steps.push_back({Placement::Shunt, shunt, "C (lato carico)"});
        steps.push_back({Placement::Series, {0, 2 * PI * f * *circuit.inductanceUH}, "L"});
        steps.push_back({Placement::Shunt, shunt, "C (lato generatore)"});
    }
    if (circuit.generatorSide.value != 0)
        steps.push_back({Placement::Series, seriesImpedance(circuit.generatorSide, f), "-Im(Zs)"});
    return steps;
}

std::vector<SmithNode> builtCircuitPath(const BuiltCircuit &circuit, double z0)
{
    const std::vector<PathStep> steps = builtCircuitSteps(circuit);
    std::vector<SmithNode> nodes = smithPath(circuit.ZL, "ZL", steps, z0);
    nodes.back().name = nodes.size() > 1 ? "Zi" : nodes.back().name;
    return nodes;
}

} // namespace velunor::calc
