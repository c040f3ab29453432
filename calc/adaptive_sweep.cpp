/*
 * Turns a return-loss function into curve points that lie closer together where the curve bends on
 * a logarithmic frequency axis, and sharpens band edges by bisection. For a circuit or a model the
 * analysis comes first, its band edges can then be refined, and the edges of the response passed
 * on enter the sweep with the design frequency as points to keep if they are in range. Circuits
 * and models share this code through callables that hold them by reference for the length of the
 * call.
 */
#include "calc/adaptive_sweep.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace velunor::calc {

namespace {

// The value the refinement compares: the return loss held below the ceiling.
double compared(double returnLossDb, double ceilingDb)
{
    // An infinite return loss becomes the ceiling, which keeps the differences in the sweep
    // finite, and detail above the ceiling causes no splitting.
    return std::min(returnLossDb, ceilingDb);
}

// The geometric middle of a and b: the middle on the log axis the curve is drawn on.
double middleOf(double a, double b)
{
    // For 1 and 100 this gives 10. Taking the roots first keeps the product from overflowing.
    return std::sqrt(a) * std::sqrt(b);
}

bool inRange(double f, SweepRange range)
{
    return f >= range.lowMHz && f <= range.highMHz;
}

// Sorts the points by frequency and keeps the first of each frequency.
void sortUnique(std::vector<ResponsePoint> &points)
{
    std::ranges::sort(points, {}, &ResponsePoint::frequencyMHz);
    // std::unique drops only adjacent repeats, so it depends on the sort before it.
    const auto repeated = std::unique(
        points.begin(), points.end(), [](const ResponsePoint &a, const ResponsePoint &b) {
            return a.frequencyMHz == b.frequencyMHz;
        });
    points.erase(repeated, points.end());
}

// The frequency of the highest return loss between low and high, by golden-section search on
// the log axis; the curve there has one peak once the refinement has followed it.
ResponsePoint peakBetween(const ReturnLossAt &returnLoss, double low, double high, double ceiling)
{
    constexpr double inverseGolden = 0.6180339887498949;
    double a = std::log(low);
    double b = std::log(high);
    double c = b - inverseGolden * (b - a);
    double d = a + inverseGolden * (b - a);
    double rc = returnLoss(std::exp(c));
    double rd = returnLoss(std::exp(d));
    // Each step keeps 0.618 of the interval and reuses one of the two inner values, so it costs
    // one new evaluation. The width is a difference of logarithms, so the limit of 1e-12 is
    // relative to the frequency.
    for (int step = 0; step < 200 && (b - a) > 1e-12; ++step) {
        if (compared(rc, ceiling) >= compared(rd, ceiling)) {
            b = d;
            d = c;
            rd = rc;
            c = b - inverseGolden * (b - a);
            rc = returnLoss(std::exp(c));
        } else {
            a = c;
            c = d;
            rc = rd;
            d = a + inverseGolden * (b - a);
            rd = returnLoss(std::exp(d));
        }
    }
    // The uncapped values decide here, so of two points above the ceiling the higher one is
    // returned.
    return rc >= rd ? ResponsePoint {std::exp(c), rc} : ResponsePoint {std::exp(d), rd};
}

// An edge of the band at `level` dB: `inside` is in the band; the frequency outside is looked
// for by doubling steps away from it, in `direction`, from a relative 2e-6.
double refinedEdge(const ReturnLossAt &returnLoss, double inside, int direction, double level)
{
    // The steps add up: from 1 MHz the search looks 2, 6, 14 and 30 millionths away, and so on,
    // moving `inside` along while the level still holds.
    double step = 2e-6 * inside;
    double outside = inside + direction * step;
    bool stillInside = returnLoss(outside) >= level;
    for (int i = 0; i < 40 && stillInside; ++i) {
        inside = outside;
        step *= 2;
        outside = inside + direction * step;
        stillInside = returnLoss(outside) >= level;
    }
    // Without a positive frequency below the level there is nothing to bisect, so the last point
    // found inside stands as the edge.
    if (!(outside > 0) || stillInside)
        return inside;
    // `inside` moves only to frequencies that meet the level, so the edge returned errs towards
    // the inside of the band.
    for (int i = 0; i < 200 && std::fabs(outside - inside) > 1e-13 * inside; ++i) {
        const double middle = 0.5 * (inside + outside);
        if (returnLoss(middle) >= level)
            inside = middle;
        else
            outside = middle;
    }
    return inside;
}

// cppcheck-suppress constParameter ; its edges are replaced
void refine(const ReturnLossAt &returnLoss, std::optional<Band> &band, double level)
{
    if (!band)
        return;
    // An edge without a value stays without one; only known edges are moved.
    if (band->lowMHz)
        band->lowMHz = refinedEdge(returnLoss, *band->lowMHz, -1, level);
    if (band->highMHz)
        band->highMHz = refinedEdge(returnLoss, *band->highMHz, +1, level);
}

} // namespace

Response refineBandEdges(const ReturnLossAt &returnLoss, const Response &response)
{
    Response refined = response;
    refine(returnLoss, refined.band10dB, 10.0);
    refine(returnLoss, refined.band20dB, 20.0);
    return refined;
}

Response refinedResponse(const BuiltCircuit &circuit)
{
    return refineBandEdges(
        [&circuit](double fx) { return returnLossDb(circuit, fx); }, analyseResponse(circuit));
}

std::vector<ResponsePoint> adaptiveSweep(const ReturnLossAt &returnLoss, SweepRange range,
    std::span<const double> always, const SamplingLimits &limits)
{
    std::vector<ResponsePoint> points;
    // The negated comparisons also turn away NaN limits; a range that fails gives an empty curve.
    if (!(range.lowMHz > 0) || !(range.highMHz >= range.lowMHz) || !std::isfinite(range.highMHz))
        return points;
    const auto at = [&](double f) { return ResponsePoint {f, returnLoss(f)}; };

    const int starting = std::max(limits.startingPoints, 2);
    const double ratio = range.highMHz / range.lowMHz;
    points.push_back(at(range.lowMHz));
    // Five starting points from 1 to 10000 MHz fall at 1, 10, 100, 1000 and 10000. The two ends
    // are added as given, so rounding in pow cannot move them.
    for (int i = 1; i < starting - 1; ++i)
        points.push_back(at(range.lowMHz * std::pow(ratio, double(i) / (starting - 1))));
    points.push_back(at(range.highMHz));
    for (double f : always)
        if (inRange(f, range))
            points.push_back(at(f));
    // The passes need ascending, distinct frequencies. A range whose ends are equal shrinks to one
    // point here and has no interval to split.
    sortUnique(points);

    // Each pass splits every interval whose middle the straight line misses, and keeps every
    // middle it has evaluated; an interval found straight is not looked at again.
    std::vector<bool> straight(points.size() - 1, false);
    // Stops after a pass in which no middle was off the line, or once the number of points reaches
    // the limit.
    for (bool splitting = true; splitting && points.size() < limits.mostPoints;) {
        splitting = false;
        std::vector<ResponsePoint> next;
        std::vector<bool> nextStraight;
        next.reserve(2 * points.size());
        std::size_t added = 0;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const ResponsePoint &a = points[i];
            const ResponsePoint &b = points[i + 1];
            next.push_back(a);
            const bool narrow
                = b.frequencyMHz - a.frequencyMHz <= limits.narrowestRelative * a.frequencyMHz;
            // The points already added in this pass count towards the limit, so splitting cannot
            // pass mostPoints; the peak added after the loop can still go one beyond.
            if (straight[i] || narrow || points.size() + added >= limits.mostPoints) {
                nextStraight.push_back(true);
                continue;
            }
            const ResponsePoint m = at(middleOf(a.frequencyMHz, b.frequencyMHz));
            // The middle is geometric, so on the log axis the straight line there is the plain
            // mean: ends of 10 and 20 dB give 15, and a middle of 15.4 is straight under a
            // tolerance of 0.5.
            const double line = 0.5
                * (compared(a.returnLossDb, limits.ceilingDb)
                    + compared(b.returnLossDb, limits.ceilingDb));
            // Written as a negation so that a NaN counts as a bend and not as a straight line.
            const bool bends = !(
                std::fabs(compared(m.returnLossDb, limits.ceilingDb) - line) <= limits.toleranceDb);
            next.push_back(m);
            ++added;
            // One mark for each new half, which keeps the marks one fewer than the points.
            nextStraight.push_back(!bends);
            nextStraight.push_back(!bends);
            splitting = splitting || bends;
        }
        next.push_back(points.back());
        points = std::move(next);
        straight = std::move(nextStraight);
    }

    // The highest return loss, between the neighbours of the best point sampled.
    const auto best = std::ranges::max_element(points, {},
        [&](const ResponsePoint &p) { return compared(p.returnLossDb, limits.ceilingDb); });
    // An infinite best point cannot be exceeded, so the search is skipped.
    if (!(std::isinf(best->returnLossDb) && best->returnLossDb > 0)) {
        const std::size_t i = static_cast<std::size_t>(best - points.begin());
        // At either end of the curve the missing neighbour is replaced by the best point itself.
        const double low = points[i == 0 ? 0 : i - 1].frequencyMHz;
        const double high = points[std::min(i + 1, points.size() - 1)].frequencyMHz;
        if (high > low) {
            const ResponsePoint peak = peakBetween(returnLoss, low, high, limits.ceilingDb);
            // The comparison uses uncapped values, so a peak above the ceiling is still added.
            // `best` points into the vector and must not be used after this push.
            if (peak.returnLossDb > best->returnLossDb && inRange(peak.frequencyMHz, range))
                points.push_back(peak);
        }
    }
    sortUnique(points);
    return points;
}

// Lists the design frequency and the band edges that have a value, unsorted and possibly repeated;
// the sweep sorts them and drops repeats.
std::vector<double> specialFrequencies(double designMHz, const Response &response)
{
    std::vector<double> special {designMHz};
    for (const std::optional<Band> &band : {response.band10dB, response.band20dB}) {
        if (!band)
            continue;
        if (band->lowMHz)
            special.push_back(*band->lowMHz);
        if (band->highMHz)
            special.push_back(*band->highMHz);
    }
    return special;
}

std::vector<ResponsePoint> adaptiveResponse(const BuiltCircuit &circuit, const Response &response)
{
    const std::vector<double> special = specialFrequencies(circuit.frequencyMHz, response);
    return adaptiveSweep(
        [&circuit](double fx) { return returnLossDb(circuit, fx); }, response.range, special);
}

Response refinedModelResponse(const CircuitModel &model, double designMHz)
{
    return refineBandEdges(
        [&model](double fx) { return returnLossDb(model, fx); }, analyseModel(model, designMHz));
}

std::vector<ResponsePoint> adaptiveModelResponse(
    const CircuitModel &model, double designMHz, const Response &response)
{
    const std::vector<double> special = specialFrequencies(designMHz, response);
    return adaptiveSweep(
        [&model](double fx) { return returnLossDb(model, fx); }, response.range, special);
}

// Works in two rounds: each model is swept for the frequencies it needs, then all models are
// evaluated on the union. The same index therefore means the same frequency in every curve: sweeps
// of 300 and 350 points with 100 in common give two curves of 550.
std::vector<std::vector<ResponsePoint>> adaptiveModelsResponse(std::span<const CircuitModel> models,
    double designMHz, SweepRange range, std::span<const double> always)
{
    std::vector<double> frequencies;
    for (const CircuitModel &model : models) {
        std::vector<double> special(always.begin(), always.end());
        // The model's own band edges join the caller's frequencies; those outside the common range
        // are dropped by the sweep.
        const std::vector<double> own
            = specialFrequencies(designMHz, refinedModelResponse(model, designMHz));
        special.insert(special.end(), own.begin(), own.end());
        const std::vector<ResponsePoint> points = adaptiveSweep(
            [&model](double fx) { return returnLossDb(model, fx); }, range, special);
        std::transform(points.begin(), points.end(), std::back_inserter(frequencies),
            [](const ResponsePoint &p) { return p.frequencyMHz; });
    }
    std::sort(frequencies.begin(), frequencies.end());
    // Only exactly equal frequencies merge; close neighbours from different models both stay.
    frequencies.erase(std::unique(frequencies.begin(), frequencies.end()), frequencies.end());
    // Each curve is made whole before it goes into the list, so no reference into the list is
    // held while it grows.
    std::vector<std::vector<ResponsePoint>> curves;
    curves.reserve(models.size());
    std::transform(models.begin(), models.end(), std::back_inserter(curves),
        [&frequencies](const CircuitModel &model) {
            std::vector<ResponsePoint> curve;
            curve.reserve(frequencies.size());
            std::transform(frequencies.begin(), frequencies.end(), std::back_inserter(curve),
                [&model](double f) {
                    return ResponsePoint {f, returnLossDb(model, f)};
                });
            return curve;
        });
    return curves;
}

// Needs both edges: 0.9 to 1.15 MHz gives 250000 Hz, and a band open on one side has no width.
std::optional<double> bandWidthHz(const std::optional<Band> &band)
{
    if (!band || !band->lowMHz || !band->highMHz)
        return std::nullopt;
    return (*band->highMHz - *band->lowMHz) * 1e6;
}

// Divides the design frequency by the 10 dB bandwidth: 14.2 MHz over 710 kHz gives 20. A missing
// or zero width gives no value instead of a division by zero.
std::optional<double> loadedQ(double designMHz, const Response &response)
{
    const std::optional<double> width = bandWidthHz(response.band10dB);
    if (!width || !(*width > 0))
        return std::nullopt;
    return designMHz * 1e6 / *width;
}

} // namespace velunor::calc
