/*
 * Turns a built circuit into a list of elements running from generator to load, and such a list
 * into the circuit model the analyses evaluate. networkOf fills the list; modelOf takes its names
 * from elementNames and its impedance functions from elementPart, and sets the parts between the
 * two terminals. Order is kept throughout, so element, name and part correspond by index.
 */
#include "calc/network.h"

namespace velunor::calc {

std::string_view topologyName(Topology topology)
{
    switch (topology) {
    case Topology::Seed:
        return "seed";
    case Topology::L:
        return "l";
    case Topology::Pi:
        return "pi";
    case Topology::T:
        return "t";
    case Topology::Ladder2:
        return "ladder2";
    case Topology::Ladder3:
        return "ladder3";
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // about an enumerator that has no case.
    return "seed";
}

std::string_view variantName(Variant variant)
{
    return variant == Variant::LowPass ? "lowpass" : "highpass";
}

Network networkOf(const BuiltCircuit &circuit)
{
    // Topology, variant and q keep their defaults here: seed, low-pass and NaN.
    Network network;
    network.Zs = circuit.Zs;
    network.ZL = circuit.ZL;
    network.frequencyMHz = circuit.frequencyMHz;
    const auto add
        = [&network](Position position, ElementKind kind, double value, const char *name) {
              // A reactance of 0 is cancelled by an inductor of value -0.0, which compares equal
              // to 0 and is dropped.
              if (value != 0)
                  network.elements.push_back({position, kind, value, name});
          };
    add(Position::Series, circuit.generatorCanceller.kind, circuit.generatorCanceller.value,
        "-Im(Zs)");
    if (circuit.capacitancePF && circuit.inductanceUH) {
        add(Position::Shunt, ElementKind::Capacitor, *circuit.capacitancePF, "C (lato generatore)");
        add(Position::Series, ElementKind::Inductor, *circuit.inductanceUH, "L");
        add(Position::Shunt, ElementKind::Capacitor, *circuit.capacitancePF, "C (lato carico)");
    }
    add(Position::Series, circuit.loadCanceller.kind, circuit.loadCanceller.value, "-Im(ZL)");
    return network;
}

std::vector<std::string> elementNames(const Network &network)
{
    std::vector<std::string> names;
    int capacitors = 0;
    int inductors = 0;
    for (const NetworkElement &element : network.elements) {
        const bool capacitor = element.kind == ElementKind::Capacitor;
        // Named elements advance the count too: an unnamed capacitor after one named capacitor
        // becomes "C2".
        const int number = capacitor ? ++capacitors : ++inductors;
        names.push_back(
            element.name.empty() ? (capacitor ? "C" : "L") + std::to_string(number) : element.name);
    }
    return names;
}

ImpedanceAt elementPart(const NetworkElement &element, double q)
{
    return element.kind == ElementKind::Capacitor ? capacitorPart(element.value, q)
                                                  : inductorPart(element.value, q);
}

CircuitModel modelOf(const Network &network)
{
    CircuitModel model;
    model.source = terminalPart(network.Zs, network.frequencyMHz);
    const std::vector<std::string> names = elementNames(network);
    for (std::size_t i = 0; i < names.size(); ++i)
        model.parts.push_back(
            {network.elements[i].position, elementPart(network.elements[i]), names[i]});
    model.load = terminalPart(network.ZL, network.frequencyMHz);
    return model;
}

double valueSI(const NetworkElement &element)
{
    return element.kind == ElementKind::Capacitor ? element.value * 1e-12 : element.value * 1e-6;
}

double reactanceAt(const NetworkElement &element, double fxMHz)
{
    // The default infinite q leaves the reactance unchanged; it is negative for a capacitor.
    return elementPart(element)(fxMHz).im;
}

} // namespace velunor::calc
