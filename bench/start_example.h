#pragma once

// The start example 50 + j30 → 100 + j70 Ω at 1 MHz as the window shows it: five parts.

#include "calc/response.h"

namespace velunor::bench {

inline calc::BuiltCircuit startExample()
{
    calc::BuiltCircuit c;
    c.Zs = {50, 30};
    c.ZL = {100, 70};
    c.frequencyMHz = 1;
    c.generatorCanceller = {calc::ElementKind::Capacitor, 5305.2};
    c.loadCanceller = {calc::ElementKind::Capacitor, 2273.6};
    c.capacitancePF = 2250.8;
    c.inductanceUH = 11.254;
    return c;
}

} // namespace velunor::bench
