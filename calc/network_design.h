#pragma once

#include "calc/network.h"

#include <optional>
#include <vector>

namespace velunor::calc {

// The designs beside the seed's. Each is exact at the design frequency f: the generator sees Zs*.
// The terminals' reactances are absorbed into the adjacent element of the same position: a
// series reactance into a series element, a terminal's parallel-equivalent susceptance into a
// shunt element; L, pi and T always have such an element at both ends, so none needs a
// cancelling part. An element whose value comes out zero (the terminal supplies exactly what it
// needs) is left out.

/// The terminals of a design at f: Zs and ZL in ohms, f in MHz, Re above zero.
struct Terminals
{
    Complex Zs;
    Complex ZL;
    double frequencyMHz = 0;
};

/// Every L network that matches: the shunt element at the load side (where the load's
/// parallel-equivalent resistance is at least Re(Zs)) or at the generator side (where the
/// generator's is at least Re(ZL)), each with both signs of the total shunt susceptance, the
/// capacitive one low-pass: up to four. Each carries its own loaded Q, √(Rh/Rl − 1) with Rh the
/// shunt side's parallel-equivalent resistance and Rl the series side's resistance.
std::vector<Network> lNetworks(const Terminals &terminals);

/// The least loaded Q a pi or a T can have between these terminals, √(Rh/Rl − 1): for the pi from
/// the parallel-equivalent resistances Re(1/Re(1/Z)), for the T from the series resistances.
double minimumQ(Topology topology, const Terminals &terminals);

/// The pi (low-pass C–L–C, high-pass L–C–L) of loaded Q q at the higher-resistance side: the
/// virtual resistance Rv = Rh/(1 + q²) between two L sections; q = Rh·|Bh|, Bh the total
/// susceptance at that node, the terminal's own included. Nothing where q is below minimumQ,
/// not finite, or the terminals have no positive resistance.
std::optional<Network> piNetwork(const Terminals &terminals, Variant variant, double q);

/// The T (low-pass L–C–L, high-pass C–L–C) of loaded Q q at the lower-resistance side: the
/// virtual resistance Rv = Rl·(1 + q²); q = |Xl|/Rl, Xl the total series reactance at that side,
/// the terminal's own included. Nothing where q is below minimumQ or not finite.
std::optional<Network> tNetwork(const Terminals &terminals, Variant variant, double q);

/// How far the network's input impedance at f lies from Zs*, relative to |Zs|.
double matchError(const Network &network);

/// The largest matchError a design may have to be shown as matching.
inline constexpr double designMatchTolerance = 1e-9;

} // namespace velunor::calc
