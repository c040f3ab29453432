/*
 * Chooses the ticks of a logarithmic frequency axis by trial: candidate sets are generated from
 * dense to sparse, and the first whose measured labels fit is kept as the major ticks. Wide ranges
 * draw candidates from decades, narrow ones from even steps, and both use the same placement and
 * fitting test. The highest frequency fixes one unit for the whole axis. Minor ticks are added
 * afterwards and are not tested for room, as they carry no label.
 */
#include "window/frequency_axis.h"

#include "report/response_summary.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velunor::window {

namespace {

// From this ratio of the ends up, the axis is labelled by decades; below, by even steps.
constexpr double decadeRatio = 10;

using Unit = report::FrequencyUnit;

// The unit of the highest frequency shown, as every frequency text of the window chooses it.
Unit unitFor(double highMHz)
{
    return report::frequencyUnit(highMHz);
}

// A value in the unit with `decimals` decimals, trailing zeros taken off a decade label.
QString labelOf(double valueInUnit, int decimals)
{
    return QString::number(valueInUnit, 'f', std::max(decimals, 0));
}

// Whether the labels fit: each at least gap from the next and none past the ends.
bool fits(const std::vector<FrequencyTick> &ticks, const LabelWidth &width, double gap,
    double pixels, double overhang)
{
    // Minus infinity leaves the first label bound only by the axis ends. Ticks must come in
    // ascending order: with a gap of 10, a label 30 wide at x = 100 ends at 115, so the next may
    // start at 125. An empty list fits.
    double lastRight = -HUGE_VAL;
    for (const FrequencyTick &t : ticks) {
        const double w = width(t.label);
        const double left = t.x - w / 2;
        const double right = t.x + w / 2;
        if (left < -overhang || right > pixels + overhang || left < lastRight + gap)
            return false;
        lastRight = right;
    }
    return true;
}

class Placement
{
public:
    explicit Placement(const AxisSpan &span)
        : m_span(span)
        , m_logLow(std::log10(span.lowMHz))
        , m_logSpan(std::log10(span.highMHz) - m_logLow)
    { }
    double xOf(double mhz) const
    {
        // Needs a positive low end below the high end, which frequencyTicks checks first. From 1
        // to 100 MHz over 400 pixels, 10 MHz lands at 200.
        return (std::log10(mhz) - m_logLow) / m_logSpan * m_span.pixels;
    }
    bool inside(double mhz) const
    {
        // The relative tolerance keeps a tick lying on an end of the range when rounding puts it a
        // hair outside.
        return mhz >= m_span.lowMHz * (1 - 1e-12) && mhz <= m_span.highMHz * (1 + 1e-12);
    }

private:
    AxisSpan m_span;
    double m_logLow;
    double m_logSpan;
};

// Decades: mantissa sets from dense to sparse, then one decade in `every`.
FrequencyTicks decadeTicks(
    const AxisSpan &span, const LabelWidth &width, double gap, double overhang, const Unit &unit)
{
    const Placement at(span);
    // One decade of slack at either end covers rounding in the logarithm; inside() drops what lies
    // beyond the range.
    const int first = static_cast<int>(std::floor(std::log10(span.lowMHz))) - 1;
    const int last = static_cast<int>(std::ceil(std::log10(span.highMHz))) + 1;
    const std::array<std::vector<int>, 4> sets {std::vector<int> {1, 2, 3, 4, 5, 6, 7, 8, 9},
        std::vector<int> {1, 2, 5}, std::vector<int> {1, 3}, std::vector<int> {1}};
    const auto make = [&](const std::vector<int> &mantissas, int every) {
        std::vector<FrequencyTick> ticks;
        for (int decade = first; decade <= last; ++decade) {
            // Keeps the decades whose exponent is a multiple of `every`, negative ones included:
            // with 2, that is 0.01, 1 and 100 MHz.
            if (((decade % every) + every) % every != 0)
                continue;
            for (int m : mantissas) {
                const double mhz = m * std::pow(10.0, decade);
                if (!at.inside(mhz))
                    continue;
                // The decimals the value needs in the unit: 0.002 MHz needs three.
                const int power = decade + static_cast<int>(std::lround(std::log10(unit.perMHz)));
                // A negative power gives that many decimals; a positive one is clamped to none by
                // labelOf. In MHz, 2 in decade -3 becomes "0.002" and 2 in decade 2 becomes "200".
                ticks.push_back({mhz, at.xOf(mhz), labelOf(mhz * unit.perMHz, -power)});
            }
        }
        return ticks;
    };
    FrequencyTicks result;
    result.unit = QString::fromLatin1(unit.name);
    bool dense = false;
    // At least two labels are required here, so a sparse set that leaves a single tick in the
    // range is passed over.
    for (std::size_t s = 0; s < sets.size() && result.major.empty(); ++s) {
        std::vector<FrequencyTick> ticks = make(sets[s], 1);
        if (ticks.size() >= 2 && fits(ticks, width, gap, span.pixels, overhang)) {
            result.major = std::move(ticks);
            dense = s == 0;
        }
    }
    // Here a single label is enough. A spacing that hits no decade in the range yields an empty
    // list, and the search goes on.
    for (int every = 2; result.major.empty() && every <= 64; every *= 2) {
        std::vector<FrequencyTick> ticks = make(sets[3], every);
        if (fits(ticks, width, gap, span.pixels, overhang))
            result.major = std::move(ticks);
    }
    if (!dense) {
        for (FrequencyTick t : make(sets[0], 1)) {
            // Exact comparison works because both values come from the same expression in make().
            const bool labelled = std::ranges::any_of(
                result.major, [&](const FrequencyTick &m) { return m.mhz == t.mhz; });
            if (!labelled) {
                t.label.clear();
                result.minor.push_back(t);
            }
        }
    }
    return result;
}

// Evenly spaced values: the finest step of 1, 2 or 5 times a power of ten whose labels fit.
FrequencyTicks linearTicks(
    const AxisSpan &span, const LabelWidth &width, double gap, double overhang, const Unit &unit)
{
    const Placement at(span);
    const double spanMHz = span.highMHz - span.lowMHz;
    FrequencyTicks result;
    result.unit = QString::fromLatin1(unit.name);
    // Starts at a step no larger than a fortieth of the range and goes up. For 88 to 108 MHz, 20 /
    // 40 = 0.5 gives power -1, so the steps tried are 0.1, 0.2, 0.5, 1, 2 and so on.
    int power = static_cast<int>(std::floor(std::log10(spanMHz / 40)));
    for (int attempt = 0; attempt < 40 && result.major.empty(); ++attempt, ++power) {
        for (int m : {1, 2, 5}) {
            const double step = m * std::pow(10.0, power);
            const double stepInUnit = step * unit.perMHz;
            // A step of 0.05 has logarithm -1.3, so two decimals. The small addend keeps a step
            // such as 0.01 from gaining a decimal through rounding.
            const int decimals
                = std::max(0, -static_cast<int>(std::floor(std::log10(stepInUnit) + 1e-9)));
            std::vector<FrequencyTick> ticks;
            const double start = std::ceil(span.lowMHz / step - 1e-9);
            // The cap also ends the loop when k is so large that adding 1 no longer changes it, as
            // can happen in an extremely narrow range.
            for (double k = start; k * step <= span.highMHz * (1 + 1e-12) && ticks.size() < 500;
                 ++k) {
                const double mhz = k * step;
                ticks.push_back({mhz, at.xOf(mhz), labelOf(mhz * unit.perMHz, decimals)});
            }
            if (ticks.size() >= 2 && ticks.size() < 500
                && fits(ticks, width, gap, span.pixels, overhang)) {
                result.major = std::move(ticks);
                // Minor ticks fall on round values too: a step of 2 is divided into 0.5s, 1 into
                // 0.2s and 5 into 1s.
                const double minorStep = step / (m == 2 ? 4 : 5);
                const double minorStart = std::ceil(span.lowMHz / minorStep - 1e-9);
                for (double k = minorStart; k * minorStep <= span.highMHz; ++k) {
                    const double mhz = k * minorStep;
                    // The signed distance to the nearest major value, so a minor tick rounded to
                    // just below one is recognised as coinciding and left out.
                    const double fromMajor = std::remainder(mhz, step);
                    if (std::fabs(fromMajor) > 1e-6 * minorStep)
                        result.minor.push_back({mhz, at.xOf(mhz), {}});
                }
                break;
            }
        }
    }
    return result;
}

} // namespace

FrequencyTicks frequencyTicks(
    const AxisSpan &span, const LabelWidth &width, double gap, double overhang)
{
    // The negated comparisons also reject NaN. The result then has no ticks and an empty unit.
    if (!(span.lowMHz > 0) || !(span.highMHz > span.lowMHz) || !std::isfinite(span.highMHz)
        || !(span.pixels > 0))
        return {};
    const Unit unit = unitFor(span.highMHz);
    if (span.highMHz / span.lowMHz >= decadeRatio)
        return decadeTicks(span, width, gap, overhang, unit);
    return linearTicks(span, width, gap, overhang, unit);
}

std::vector<LabelExtent> labelExtents(const FrequencyTicks &ticks, const LabelWidth &width)
{
    std::vector<LabelExtent> extents;
    // Uses the same centring as fits(), and gives one extent per major tick in the same order.
    for (const FrequencyTick &t : ticks.major) {
        const double w = width(t.label);
        extents.push_back({t.x - w / 2, t.x + w / 2});
    }
    return extents;
}

} // namespace velunor::window
