#pragma once

#include "calc/circuit_model.h"
#include "calc/network.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace velunor::calc {

// Matching over a band: the element values of a network that make the worst return loss over
// [low, high] as high as they can (minimax), and the Bode–Fano limit that no lossless network
// passes for the load.

/// A band of frequencies in MHz, low below high.
struct FrequencyBand
{
    double lowMHz = 0;
    double highMHz = 0;
    double centreMHz() const { return (lowMHz + highMHz) / 2; }
    /// (high − low) / centre.
    double fractionalWidth() const { return (highMHz - lowMHz) / centreMHz(); }
};

/// Why a band cannot be designed for.
enum class BandProblem {
    Empty, ///< the edges are not finite, not above zero, or low ≥ high
    MissesDesign, ///< the band does not hold the design frequency f
    OutsideRange, ///< the band reaches past the range where the terminals are known
};

/// The problem of a band for terminals known over [terminals.lowestMHz, terminals.highestMHz]
/// and a design at f; nothing where the band can be designed for.
std::optional<BandProblem> bandProblem(
    const CircuitModel &terminals, double designMHz, FrequencyBand band);

/// The lowest return loss over a band and where it lies.
struct WorstPoint
{
    double returnLossDb = 0;
    double atMHz = 0;
};

/// The lowest return loss of a model over the band: 2049 evenly spaced frequencies from low to
/// high (both edges among them), then a golden-section search in the two steps around each of
/// the four lowest interior minima of the sweep, to a relative 1e-10 of the frequency.
WorstPoint worstReturnLoss(const CircuitModel &model, FrequencyBand band);

/// The Bode–Fano limit for a load over a band, at its centre f0.
struct BodeFanoLimit
{
    /// The tuned Q of the load, Q_Z = ω0·|Z0′(ω0)| / (2·R0), Z0 the load in series with the
    /// reactance that tunes it to resonance at f0 (an inductor for a capacitive load, a capacitor
    /// for an inductive one), R0 = Re(Z0(ω0)). The load's own derivative is a central difference
    /// of ±10⁻⁵·f0.
    double loadQ = 0;
    /// The highest worst return loss any lossless network can have over the band, for a
    /// rectangular response: B = 20·log10(e)·PI / (Q_Z·w) dB, w = (high − low)/f0.
    double boundDb = 0;
};

/// The limit of the load over the band; NaN figures where Re(ZL(f0)) is not above zero.
BodeFanoLimit bodeFanoLimit(const ImpedanceAt &load, FrequencyBand band);

/// A network designed for a band: its elements from the generator to the load (the terminals
/// are at the design frequency; q is NaN, the Q being free) and its worst return loss over the
/// band between the terminals.
struct BandDesign
{
    Network network;
    WorstPoint worst;
};

/// The network between the terminals of a band design: the generator and the load of
/// `terminals` (parts ignored), the elements as lossless parts, known over the terminals' range.
CircuitModel bandModel(const Network &network, const CircuitModel &terminals);

/// The band design of one topology (L, Pi, T, Ladder2 or Ladder3; nothing for the seed's) for
/// the generator and the load of `terminals` (their parts are ignored), designed at f inside
/// the band. Each analytic start (every L network; the pi and the T low-pass and high-pass at
/// the least loaded Q plus a tenth; the low-pass ladders of series inductors and shunt
/// capacitors as cascaded L sections through geometric intermediate resistances, with the shunt
/// capacitor at the generator or at the load) has its values optimised over their logarithms
/// with NLopt, twice: a controlled random search (GN_CRS2_LM, 12000 evaluations per value) and a
/// multi-level single-linkage search (G_MLSL_LDS with subplex local searches, 6000 per value),
/// the latter only for more than two values, each within two decades of the start on 16 frequencies
/// of the band, each followed by a subplex polish (LN_SBPLX, 600 evaluations per value) within five
/// decades on 256; each stage minimises the largest |Γ| over its frequencies, and the random
/// numbers are seeded with `seed` before each search. The polished network with the highest worst
/// return loss (worstReturnLoss) is kept. Nothing where the band has a problem, the terminals have
/// no positive resistance at f, or no start can be formed.
std::optional<BandDesign> bandDesign(const CircuitModel &terminals, double designMHz,
    FrequencyBand band, Topology topology, std::uint32_t seed = 1);

/// The topologies a band design takes, in the order they are tried: L, pi, T, ladder2, ladder3.
std::vector<Topology> bandTopologies();

/// The band design of every one of bandTopologies(), ranked by worst return loss, the highest
/// first (equals in the order of bandTopologies()).
std::vector<BandDesign> bandDesigns(
    const CircuitModel &terminals, double designMHz, FrequencyBand band, std::uint32_t seed = 1);

} // namespace velunor::calc
