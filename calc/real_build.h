#pragma once

#include "calc/circuit_model.h"
#include "calc/network.h"
#include "calc/response.h"
#include "calc/standard_values.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace velunor::calc {

/// How a circuit is built from parts one can buy: the series its values are taken from, the
/// quality factor of its parts and their tolerance.
struct BuildOptions
{
    std::optional<Series> seriesC; ///< the series of the capacitors; none keeps the shown values
    std::optional<Series> seriesL; ///< the series of the inductors
    bool pairs = false; ///< two parts of the series where one is further off than it allows
    double qL = std::numeric_limits<double>::infinity(); ///< every inductor's unloaded Q
    double qC = std::numeric_limits<double>::infinity(); ///< every capacitor's Q
    double toleranceCPercent = 0; ///< each capacitor within ± this of its value, 0 to 50
    double toleranceLPercent = 0; ///< each inductor within ± this of its value, 0 to 50
    int builds = 10000; ///< the builds drawn with a tolerance, 1 to 10⁷
    std::uint64_t seed = 1; ///< the seed of the draws

    /// No series, lossless parts and no tolerance: the circuit as the window shows it.
    bool ideal() const;
    /// A tolerance on either kind of part: the builds are drawn.
    bool drawsBuilds() const { return toleranceCPercent > 0 || toleranceLPercent > 0; }
};

/// The place of a part in the circuit, in the order the draws take them.
enum class PartRole {
    CapacitorAtGenerator, ///< the pi's shunt capacitor at the generator side
    Inductor, ///< the pi's series inductor
    CapacitorAtLoad, ///< the pi's shunt capacitor at the load side
    GeneratorSide, ///< the canceller of Im(Zs)
    LoadSide, ///< the canceller of Im(ZL)
    Element, ///< an element of another network, known by its place in the ladder
};

/// One part of the build: its calculated value and the value bought for it.
struct RealPart
{
    PartRole role = PartRole::Inductor;
    ElementKind kind = ElementKind::Inductor;
    std::size_t place = 0; ///< its index in the build's ladder, from the generator
    double ideal = 0; ///< the shown value, pF or µH
    double value = 0; ///< the standard value (or the pair's sum), pF or µH
    double errorPercent = 0; ///< (value − ideal) / ideal · 100
    std::optional<StandardValue> single; ///< the standard value, where a series is used
    std::optional<StandardPair> pair; ///< two parts in its place, where a pair is better
};

/// The circuit as built from parts: generator, load and the parts that are not wires, in the
/// order they are drawn (for the seed's design, the order of PartRole; for any other network,
/// from the generator to the load).
struct RealBuild
{
    Complex Zs;
    Complex ZL;
    double frequencyMHz = 0;
    std::vector<RealPart> parts;
    /// Each place's position and name, from the generator to the load (no impedance).
    std::vector<LadderPart> ladder;
    double qL = std::numeric_limits<double>::infinity();
    double qC = std::numeric_limits<double>::infinity();
    /// The generator at any frequency where it is measured; empty: modelled from Zs at f as the
    /// response models it.
    ImpedanceAt source;
    /// The load at any frequency where it is measured; empty: modelled from ZL at f.
    ImpedanceAt load;
    /// Where the build's model is known, MHz: the range a measured generator or load covers.
    double lowestMHz = 0;
    double highestMHz = std::numeric_limits<double>::infinity();
    /// The frequencies of the measured generator's and load's files, MHz, increasing.
    std::vector<double> knotsMHz;
};

/// Takes each part of the built circuit (a wire stays a wire) to the nearest value of its
/// series, or to a pair of them where options.pairs is set and the single value is further off
/// than the series' tolerance; a kind without a series keeps its shown value.
RealBuild realBuild(const BuiltCircuit &circuit, const BuildOptions &options);

/// The same for any network: its elements, each a PartRole::Element at its place.
RealBuild realBuild(const Network &network, const BuildOptions &options);

/// The model of the build: each capacitor of Q qC, each inductor of Q qL (constant-Q: a series
/// resistance |X|/Q at every frequency), generator and load measured where the build has them,
/// otherwise as the response models them; known over the build's range.
CircuitModel modelOf(const RealBuild &build);

/// What the build does at its design frequency: return loss, transducer gain, efficiency.
OperatingPoint buildOperatingPoint(const RealBuild &build);

/// The figures of builds drawn within the tolerances, at the design frequency.
struct ToleranceFigures
{
    int builds = 0;
    std::uint64_t seed = 0;
    double yield10dB = 0; ///< the fraction of builds with RL ≥ 10 dB
    double yield20dB = 0; ///< the fraction of builds with RL ≥ 20 dB
    double medianDb = 0; ///< the ⌈N/2⌉-th smallest RL
    double percentile5Db = 0; ///< the ⌈5·N/100⌉-th smallest RL
    double worstCornerDb = 0; ///< the lowest RL with every part at +t or −t (2ᵏ corners)
    /// The part whose tolerance costs the most: the one that, moved alone to +t or −t with the
    /// others at their values, gives the lowest RL (the first in draw order of equals).
    std::size_t mostSensitive = 0; ///< its index in the build's parts
};

/// Draws options.builds builds, one after another. Each part that is not a wire is drawn in
/// the order of build.parts from std::mt19937_64 seeded with options.seed: u = (next() >> 11) ·
/// 2⁻⁵³, the part = value · (1 + t · (2u − 1)) with t the tolerance of its kind / 100. Nothing
/// for a build without parts or without a tolerance.
std::optional<ToleranceFigures> drawBuilds(const RealBuild &build, const BuildOptions &options);

/// Each part's tolerance as a fraction of its value, in the order of build.parts.
std::vector<double> tolerances(const RealBuild &build, const BuildOptions &options);

/// Each part of the build at values[i] (in the order of build.parts) in the model (modelOf(build)).
void placeValues(CircuitModel &model, const RealBuild &build, std::span<const double> values);

/// The return loss at the build's f of its model with each part at other values, for the many
/// evaluations of the drawn builds: each part's impedance at f formed from its value alone.
class BuildEvaluator
{
public:
    /// model is modelOf(build); both must outlive the evaluator.
    BuildEvaluator(const CircuitModel &model, const RealBuild &build);
    /// As returnLossWith(model, build, values).
    double returnLoss(std::span<const double> values);
    /// The return losses of n = losses.size() builds at once, each as returnLoss gives it:
    /// values[i·n + b] is the i-th part (in the order of build.parts) of the b-th build.
    void returnLosses(std::span<const double> values, std::span<double> losses);

private:
    /// A part of the build as the evaluation takes it.
    struct Part
    {
        ElementKind kind;
        std::size_t place;
        double quality;
    };
    double m_frequencyMHz;
    TerminalImpedances m_terminals;
    std::vector<Part> m_parts;
    std::vector<Position> m_positions; ///< each place's, from the generator
    std::vector<Complex> m_impedances; ///< each place's at f
    /// For each place, the index of the build's part in it; −1 where the model's part stays.
    std::vector<std::ptrdiff_t> m_partAt;
    /// The many builds' coefficients and parts' impedances at f, part after part.
    std::vector<double> m_coefficients;
    std::vector<double> m_resistances;
    std::vector<double> m_reactances;
};

/// The return loss at the build's f of the model (modelOf(build)) with each part at values[i],
/// as returnLossDb gives it once placeValues has put them in; the model is left as it is.
double returnLossWith(
    const CircuitModel &model, const RealBuild &build, std::span<const double> values);

/// The factors of the drawn builds, build after build, part after part in the order of
/// build.parts: 1 + t·(2u − 1) from the draws drawBuilds takes, so that the drawn value of a part
/// is its value times its factor.
std::vector<double> drawFactors(const RealBuild &build, const BuildOptions &options);

/// The return loss of every drawn build, in the order drawn, as drawBuilds computes them.
std::vector<double> drawnReturnLosses(const RealBuild &build, const BuildOptions &options);

} // namespace velunor::calc
