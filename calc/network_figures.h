#pragma once

#include "calc/network.h"
#include "calc/response.h"

#include <array>
#include <optional>

namespace velunor::calc {

/// The transducer gain at a harmonic n·f: the power into the load over the power available from
/// the generator, the terminals modelled at n·f as the response models them.
struct HarmonicGain
{
    int n = 0;
    double gainDb = 0; ///< at most 0; its negative is the harmonic's attenuation
};

/// What a network does, as the program states it for every candidate.
struct NetworkFigures
{
    double returnLossDb = 0; ///< at f, +infinity for a perfect match
    std::optional<Band> band3dB; ///< the half-power band; absent where RL at f is below it
    std::optional<Band> band10dB;
    std::optional<Band> band20dB;
    /// f over the half-power (3 dB) bandwidth; absent where that band has no edge on a side.
    std::optional<double> loadedQ;
    std::array<HarmonicGain, 4> harmonics {}; ///< at 2f, 3f, 4f and 5f
    int parts = 0; ///< the number of elements
};

/// The figures of any model around the design frequency f.
NetworkFigures figuresOf(const CircuitModel &model, double designMHz, int parts);

/// The figures of a network between its terminals.
NetworkFigures figuresOf(const Network &network);

/// The bandwidth of a band with both edges, MHz; nothing otherwise.
std::optional<double> widthOf(const std::optional<Band> &band);

} // namespace velunor::calc
