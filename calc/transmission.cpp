/*
 * Samples the transducer gain of a circuit model over a band around its design frequency and picks
 * out the gain at the harmonics. The curve and the marks take their limits from the same range,
 * where a low end of zero stands for an empty one. The curve reuses the return loss sweep by
 * giving it the attenuation and turning the sign back afterwards.
 */
#include "calc/transmission.h"

#include "calc/adaptive_sweep.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velunor::calc {

SweepRange transmissionRange(const CircuitModel &model, double designMHz)
{
    if (!std::isfinite(designMHz) || !(designMHz > 0))
        return {};
    // A design at 14 MHz asks for 7 to 70 MHz; a model good for 10 to 50 MHz narrows that to 10 to
    // 50.
    const double low = std::max(designMHz / 2, model.lowestMHz);
    const double high = std::min(5 * designMHz, model.highestMHz);
    // A model whose range misses the band altogether leaves low above high.
    if (!(low > 0) || !(high >= low))
        return {};
    return {low, high};
}

std::vector<GainPoint> transmissionCurve(const CircuitModel &model, double designMHz)
{
    const SweepRange range = transmissionRange(model, designMHz);
    if (!(range.lowMHz > 0))
        return {};
    // The attenuation is sampled as the return loss is: never below 0 dB, never NaN.
    const ReturnLossAt attenuation = [&model](double fx) {
        const double gain = operatingPoint(model, fx).gainDb;
        return std::isnan(gain) ? 0.0 : std::max(-gain, 0.0);
    };
    const std::array always {designMHz, 2 * designMHz, 3 * designMHz, 4 * designMHz, 5 * designMHz};
    const std::vector<ResponsePoint> sampled = adaptiveSweep(attenuation, range, always);
    std::vector<GainPoint> curve(sampled.size());
    std::ranges::transform(sampled, curve.begin(), [](const ResponsePoint &p) {
        return GainPoint {p.frequencyMHz, -p.returnLossDb};
    });
    return curve;
}

std::vector<HarmonicMark> harmonicMarks(const CircuitModel &model, double designMHz)
{
    const SweepRange range = transmissionRange(model, designMHz);
    std::vector<HarmonicMark> marks;
    if (!(range.lowMHz > 0))
        return marks;
    for (int n = 1; n <= 5; ++n) {
        const double f = n * designMHz;
        // Both ends count: the upper limit may be the very product 5 · designMHz, and the fifth
        // harmonic must still pass.
        if (f >= range.lowMHz && f <= range.highMHz)
            marks.push_back({n, f, operatingPoint(model, f).gainDb});
    }
    return marks;
}

} // namespace velunor::calc
