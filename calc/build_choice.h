#pragma once

#include "calc/real_build.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace velunor::calc {

/// What the choice of standard values maximises.
enum class BuildGoal {
    Nearest, ///< none: each part takes its nearest standard value (or pair)
    ReturnLoss, ///< the return loss at f
    Yield, ///< the yield at 20 dB of the tolerance draws, ties broken by the return loss at f
    Band, ///< the worst return loss over a band
};

/// The values one part may be bought as: the four standard values of its series nearest to its
/// shown value on a logarithmic scale, nearest first, and with pairs the best pair of the series
/// too. A part of a kind without a series has its shown value alone.
std::vector<RealPart> partCandidates(const RealPart &part, const BuildOptions &options);

/// The worst return loss over [lowMHz, highMHz] of a model: its least value on a grid of 401
/// points evenly spaced on a log scale, the band's ends included, refined between the grid's
/// neighbours of that least point to a relative 1e-9 in frequency.
double worstReturnLoss(const CircuitModel &model, double lowMHz, double highMHz);

/// The worst return loss over a band of each drawn build (the draws of drawBuilds), as
/// worstReturnLoss finds it; empty without parts or a tolerance.
std::vector<double> drawnBandWorst(
    const RealBuild &build, const BuildOptions &options, SweepRange band);

/// The tolerance figures of the drawn builds' worst return loss over a band.
struct BandToleranceFigures
{
    SweepRange band;
    double yield10dB = 0; ///< the fraction of builds whose worst RL over the band is ≥ 10 dB
    double yield20dB = 0;
    double medianDb = 0; ///< the ⌈N/2⌉-th smallest worst RL
    double percentile5Db = 0; ///< the ⌈5·N/100⌉-th smallest
};

/// The figures of drawnBandWorst; nothing without parts or a tolerance.
std::optional<BandToleranceFigures> drawBandBuilds(
    const RealBuild &build, const BuildOptions &options, SweepRange band);

/// The build among every combination of candidates that maximises the goal; the earliest
/// combination (first part's candidates varying slowest) of equals. `nearest` is the build of
/// nearest values (realBuild), whose parts give each part's shown value. The band goal needs a
/// band; the yield goal needs a tolerance (otherwise it is the return loss goal).
RealBuild optimiseBuild(const RealBuild &nearest, const BuildOptions &options, BuildGoal goal,
    std::optional<SweepRange> band = std::nullopt);

/// The part made variable on the bench and where it must be set.
struct TrimFigures
{
    std::size_t part = 0; ///< its index in the build's parts
    double value = 0; ///< pF or µH, for the best return loss at f with the others as bought
    double returnLossDb = 0; ///< at f with that value
    /// With a tolerance: the range of the values that retune the central 95 % of the drawn
    /// builds (from the ⌈2.5·N/100⌉-th to the ⌈97.5·N/100⌉-th smallest of their best values), and
    /// the yield at 20 dB of the drawn builds, each retuned to its best value within that range.
    std::optional<double> rangeLow;
    std::optional<double> rangeHigh;
    std::optional<double> yield20dB;
};

/// The value of one part (index in build.parts) that gives the best return loss at f with every
/// other part at values[i]: the return loss is a ratio of two quadratics in the part's reactance,
/// whose stationary points are the roots of one quadratic; the best of them and of the two ends.
double bestTrimValue(
    CircuitModel &model, const RealBuild &build, std::size_t part, std::vector<double> values);

/// The trim of one part of the build; with a tolerance in options, over the drawn builds too.
TrimFigures trimPart(const RealBuild &build, const BuildOptions &options, std::size_t part);

/// The part to trim when the user asks the program to choose: with a tolerance, the one whose
/// range is narrowest (least ratio high/low); without, the one whose trim gives the best return
/// loss at f; the first of equals. Nothing for a build without parts.
std::optional<TrimFigures> autoTrim(const RealBuild &build, const BuildOptions &options);

} // namespace velunor::calc
