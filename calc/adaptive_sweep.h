#pragma once

#include "calc/circuit_model.h"
#include "calc/response.h"

#include <functional>
#include <span>
#include <vector>

namespace velunor::calc {

/// The return loss of some circuit in dB at fx MHz (> 0): +infinity for a perfect match, never
/// NaN. Any circuit model can be sampled through it: the circuit as built, one with lossy
/// parts, a measured load.
using ReturnLossAt = std::function<double(double fxMHz)>;

/// How finely the adaptive sampling follows the curve.
struct SamplingLimits
{
    /// The most a straight line between two neighbouring points may stray from the curve at
    /// their middle, in dB, before the interval is split.
    double toleranceDb = 0.05;
    /// Return losses above this are compared as this: a perfect match is not refined forever.
    double ceilingDb = 150.0;
    /// Evenly spaced (log) points the refinement starts from, ends included.
    int startingPoints = 129;
    /// An interval narrower than this share of its lower end is not split again.
    double narrowestRelative = 1e-9;
    /// Where the reflection coefficient is known (a circuit model), the most its straight line
    /// between two neighbouring points may stray from it at their middle before the interval is
    /// split: a resonance far narrower than the interval turns the reflection round there while
    /// the return loss at the ends and the middle still looks straight.
    double gammaTolerance = 0.01;
    /// The refinement stops adding points here.
    std::size_t mostPoints = 20000;
};

/// The return loss sampled where it bends: evenly spaced points on a log scale over range, each
/// interval then split at its geometric middle while a straight line misses the curve there by
/// more than limits.toleranceDb. Every frequency of `always` inside the range (the design
/// frequency, the band edges) is a point, and so is the curve's own dip: the highest return
/// loss, found to a relative 1e-15 between the neighbours of the best sampled point, and the
/// edges of its own 10 dB and 20 dB bands where it reaches them, closed in on from it to a
/// relative 1e-13; the intervals beside each are refined as the others are. Sorted by frequency,
/// each frequency once, first and last at the ends of range. Empty for a range that is not
/// 0 < low <= high with a finite high.
std::vector<ResponsePoint> adaptiveSweep(const ReturnLossAt &returnLoss, SweepRange range,
    std::span<const double> always, const SamplingLimits &limits = {});

/// As adaptiveSweep over a circuit model's return loss, with two more reasons for a point: an
/// interval is also split where the reflection coefficient bends (limits.gammaTolerance), and
/// every frequency where the model has a knot (a measured file's frequencies) inside the range
/// is a point.
std::vector<ResponsePoint> adaptiveModelSweep(const CircuitModel &model, SweepRange range,
    std::span<const double> always, const SamplingLimits &limits = {});

/// The analysis with each known band edge (10 dB, 20 dB, half power) closed in on to a relative
/// 1e-13 by bisection on returnLoss, so that the width of a band of a few hundred hertz is known to
/// its last shown digit: the analysis finds each edge to a relative 1e-6 only. An edge stays the
/// last frequency found inside the band.
Response refineBandEdges(const ReturnLossAt &returnLoss, const Response &response);

/// The frequencies an analysis says the curve must show: f and each band edge that is known.
std::vector<double> specialFrequencies(double designMHz, const Response &response);

/// The analysis of any circuit model at designMHz, its band edges refined.
Response refinedModelResponse(const CircuitModel &model, double designMHz);

/// The adaptive sampling of any circuit model over the range of its analysis, with f and the
/// band edges among the points.
std::vector<ResponsePoint> adaptiveModelResponse(
    const CircuitModel &model, double designMHz, const Response &response);

/// Several models sampled at the same frequencies, so that their curves can be compared point by
/// point: every frequency adaptiveModelSweep gives for any of them over range, with `always` and
/// each model's own f, band edges, dip and its band edges among them. One curve for each model,
/// in their order.
std::vector<std::vector<ResponsePoint>> adaptiveModelsResponse(std::span<const CircuitModel> models,
    double designMHz, SweepRange range, std::span<const double> always);

/// The width of a band in Hz; absent unless both edges are known.
std::optional<double> bandWidthHz(const std::optional<Band> &band);

/// The level of the half-power band in dB, 10·log10(2).
inline constexpr double halfPowerDb = 3.010299956639812;

/// The loaded Q as RF engineers read it: f divided by the width of the half-power (3 dB) band;
/// absent without that width. (A single-tuned match's 10 dB band is a third of it.)
std::optional<double> loadedQ(double designMHz, const Response &response);

} // namespace velunor::calc
