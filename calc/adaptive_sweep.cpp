#include "calc/adaptive_sweep.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <iterator>
#include <limits>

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
    for (int step = 0; step < 200 && (b - a) > 1e-15 * std::max(1.0, std::fabs(b)); ++step) {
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
    refine(returnLoss, refined.band3dB, halfPowerDb);
    return refined;
}

namespace {

// One point of a curve and, where the sampling knows it, the reflection coefficient there (NaN
// where it does not).
struct Sample
{
    ResponsePoint point;
    std::complex<double> gamma;
};

using SampleAt = std::function<Sample(double fxMHz)>;

bool finite(std::complex<double> z)
{
    return std::isfinite(z.real()) && std::isfinite(z.imag());
}

// Sorts the samples by frequency and keeps the first of each frequency.
void sortUnique(std::vector<Sample> &samples)
{
    std::ranges::sort(samples, {}, [](const Sample &s) { return s.point.frequencyMHz; });
    const auto repeated
        = std::unique(samples.begin(), samples.end(), [](const Sample &a, const Sample &b) {
              return a.point.frequencyMHz == b.point.frequencyMHz;
          });
    samples.erase(repeated, samples.end());
}

// Whether the middle m of the interval from a to b lies off the straight line between them: by
// more than the tolerance in dB, or, where the reflection is known at all three, by more than
// its tolerance in the plane of the reflection coefficient (a resonance narrower than the
// interval turns the reflection round long before it shows in the return loss).
bool bends(const Sample &a, const Sample &m, const Sample &b, const SamplingLimits &limits)
{
    const double line = 0.5
        * (compared(a.point.returnLossDb, limits.ceilingDb)
            + compared(b.point.returnLossDb, limits.ceilingDb));
    if (!(std::fabs(compared(m.point.returnLossDb, limits.ceilingDb) - line) <= limits.toleranceDb))
        return true;
    if (!finite(a.gamma) || !finite(m.gamma) || !finite(b.gamma))
        return false;
    return std::abs(m.gamma - 0.5 * (a.gamma + b.gamma)) > limits.gammaTolerance;
}

// Each pass splits every interval whose middle the straight line misses, and keeps every middle
// it has evaluated; an interval found straight is not looked at again.
void refineIntervals(std::vector<Sample> &points, std::vector<bool> &straight, const SampleAt &at,
    const SamplingLimits &limits)
{
    for (bool splitting = true; splitting && points.size() < limits.mostPoints;) {
        splitting = false;
        std::vector<Sample> next;
        std::vector<bool> nextStraight;
        next.reserve(2 * points.size());
        std::size_t added = 0;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const Sample &a = points[i];
            const Sample &b = points[i + 1];
            next.push_back(a);
            const double fa = a.point.frequencyMHz;
            const double fb = b.point.frequencyMHz;
            const bool narrow = fb - fa <= limits.narrowestRelative * fa;
            if (straight[i] || narrow || points.size() + added >= limits.mostPoints) {
                nextStraight.push_back(true);
                continue;
            }
            const Sample m = at(middleOf(fa, fb));
            const bool bent = bends(a, m, b, limits);
            next.push_back(m);
            ++added;
            nextStraight.push_back(!bent);
            nextStraight.push_back(!bent);
            splitting = splitting || bent;
        }
        next.push_back(points.back());
        points = std::move(next);
        straight = std::move(nextStraight);
    }
}

// The return loss the straight line between the neighbours of f draws at f (log axis).
double drawnAt(const std::vector<Sample> &points, double f, double ceiling)
{
    const auto after = std::ranges::lower_bound(
        points, f, {}, [](const Sample &s) { return s.point.frequencyMHz; });
    if (after == points.begin() || after == points.end())
        return compared(
            (after == points.end() ? points.back() : *after).point.returnLossDb, ceiling);
    const ResponsePoint &a = (after - 1)->point;
    const ResponsePoint &b = after->point;
    const double t = std::log(f / a.frequencyMHz) / std::log(b.frequencyMHz / a.frequencyMHz);
    return compared(a.returnLossDb, ceiling) * (1 - t) + compared(b.returnLossDb, ceiling) * t;
}

// Puts s among the points, and opens the intervals on both sides of it to the refinement where
// the line drawn so far misses it by more than the tolerance. A frequency within the narrowest
// interval of a point already there is left out.
void insertSample(std::vector<Sample> &points, std::vector<bool> &straight, const Sample &s,
    const SamplingLimits &limits)
{
    const double f = s.point.frequencyMHz;
    const auto after = std::ranges::lower_bound(
        points, f, {}, [](const Sample &p) { return p.point.frequencyMHz; });
    if (after == points.begin() || after == points.end())
        return;
    const double ceiling = limits.ceilingDb;
    const bool missed
        = !(std::fabs(drawnAt(points, f, ceiling) - compared(s.point.returnLossDb, ceiling))
            <= limits.toleranceDb);
    const auto i = static_cast<std::size_t>(after - points.begin());
    points.insert(after, s);
    straight.insert(straight.begin() + static_cast<std::ptrdiff_t>(i), straight[i - 1]);
    if (missed) {
        straight[i - 1] = false;
        straight[i] = false;
    }
}

// Whether a point lies within the narrowest interval of f.
bool heldNear(const std::vector<Sample> &points, double f, const SamplingLimits &limits)
{
    const auto after = std::ranges::lower_bound(
        points, f, {}, [](const Sample &p) { return p.point.frequencyMHz; });
    const auto near = [&](const Sample &p) {
        return std::fabs(p.point.frequencyMHz - f) <= limits.narrowestRelative * f;
    };
    return (after != points.end() && near(*after))
        || (after != points.begin() && near(*(after - 1)));
}

std::vector<ResponsePoint> sampled(const SampleAt &at, SweepRange range,
    std::span<const double> always, const SamplingLimits &limits)
{
    std::vector<ResponsePoint> out;
    if (!(range.lowMHz > 0) || !(range.highMHz >= range.lowMHz) || !std::isfinite(range.highMHz))
        return out;
    const ReturnLossAt returnLoss = [&at](double f) { return at(f).point.returnLossDb; };

    std::vector<Sample> points;
    const int starting = std::max(limits.startingPoints, 2);
    const double ratio = range.highMHz / range.lowMHz;
    points.push_back(at(range.lowMHz));
    for (int i = 1; i < starting - 1; ++i)
        points.push_back(at(range.lowMHz * std::pow(ratio, double(i) / (starting - 1))));
    points.push_back(at(range.highMHz));
    for (double f : always)
        if (inRange(f, range))
            points.push_back(at(f));
    sortUnique(points);

    std::vector<bool> straight(points.size() - 1, false);
    refineIntervals(points, straight, at, limits);

    // The highest return loss, between the neighbours of the best point sampled: a point, and
    // the curve refined around it where the line drawn so far misses it.
    const auto best = std::ranges::max_element(points, {},
        [&](const Sample &p) { return compared(p.point.returnLossDb, limits.ceilingDb); });
    ResponsePoint dip = best->point;
    if (!(std::isinf(dip.returnLossDb) && dip.returnLossDb > 0)) {
        const std::size_t i = static_cast<std::size_t>(best - points.begin());
        const double low = points[i == 0 ? 0 : i - 1].point.frequencyMHz;
        const double high = points[std::min(i + 1, points.size() - 1)].point.frequencyMHz;
        if (high > low) {
            const ResponsePoint peak = peakBetween(returnLoss, low, high, limits.ceilingDb);
            if (peak.returnLossDb > dip.returnLossDb && inRange(peak.frequencyMHz, range)) {
                dip = peak;
                insertSample(points, straight, {peak, at(peak.frequencyMHz).gamma}, limits);
            }
        }
    }
    // The edges of the dip's own 10 dB and 20 dB bands, closed in on from the dip outwards.
    for (const double level : {10.0, 20.0}) {
        if (!(dip.returnLossDb >= level) || points.size() >= limits.mostPoints)
            continue;
        for (const int direction : {-1, +1}) {
            const double edge = refinedEdge(returnLoss, dip.frequencyMHz, direction, level);
            if (inRange(edge, range) && !heldNear(points, edge, limits))
                insertSample(points, straight, at(edge), limits);
        }
    }
    refineIntervals(points, straight, at, limits);
    sortUnique(points);
    out.reserve(points.size());
    std::ranges::transform(points, std::back_inserter(out), &Sample::point);
    return out;
}

// The reflection coefficient of a model at fx, Γ = (Zin − Zs*)/(Zin + Zs), beside its return
// loss as returnLossDb gives it.
Sample modelSample(const CircuitModel &model, double fxMHz)
{
    const OperatingPoint point = operatingPoint(model, fxMHz);
    const std::complex<double> zin = toStdComplex(point.inputImpedance);
    const std::complex<double> zs = toStdComplex(model.source(fxMHz));
    return {{fxMHz, point.returnLossDb}, (zin - std::conj(zs)) / (zin + zs)};
}

} // namespace

std::vector<ResponsePoint> adaptiveSweep(const ReturnLossAt &returnLoss, SweepRange range,
    std::span<const double> always, const SamplingLimits &limits)
{
    constexpr double unknown = std::numeric_limits<double>::quiet_NaN();
    return sampled(
        [&returnLoss](double f) {
            return Sample {{f, returnLoss(f)}, {unknown, unknown}};
        },
        range, always, limits);
}

std::vector<ResponsePoint> adaptiveModelSweep(const CircuitModel &model, SweepRange range,
    std::span<const double> always, const SamplingLimits &limits)
{
    std::vector<double> special(always.begin(), always.end());
    special.insert(special.end(), model.knotsMHz.begin(), model.knotsMHz.end());
    return sampled([&model](double f) { return modelSample(model, f); }, range, special, limits);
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

Response refinedModelResponse(const CircuitModel &model, double designMHz)
{
    return refineBandEdges(
        [&model](double fx) { return returnLossDb(model, fx); }, analyseModel(model, designMHz));
}

std::vector<ResponsePoint> adaptiveModelResponse(
    const CircuitModel &model, double designMHz, const Response &response)
{
    const std::vector<double> special = specialFrequencies(designMHz, response);
    return adaptiveModelSweep(model, response.range, special);
}

std::vector<std::vector<ResponsePoint>> adaptiveModelsResponse(std::span<const CircuitModel> models,
    double designMHz, SweepRange range, std::span<const double> always)
{
    std::vector<double> frequencies;
    for (const CircuitModel &model : models) {
        std::vector<double> special(always.begin(), always.end());
        const std::vector<double> own
            = specialFrequencies(designMHz, refinedModelResponse(model, designMHz));
        special.insert(special.end(), own.begin(), own.end());
        const std::vector<ResponsePoint> points = adaptiveModelSweep(model, range, special);
        std::transform(points.begin(), points.end(), std::back_inserter(frequencies),
            [](const ResponsePoint &p) { return p.frequencyMHz; });
    }
    std::sort(frequencies.begin(), frequencies.end());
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

std::optional<double> loadedQ(double designMHz, const Response &response)
{
    const std::optional<double> width = bandWidthHz(response.band3dB);
    if (!width || !(*width > 0))
        return std::nullopt;
    return designMHz * 1e6 / *width;
}

} // namespace velunor::calc
