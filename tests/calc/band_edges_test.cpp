// Every band edge of many realistic designs sits on its level: inside the band, and within the
// width sought of the crossing. The return loss is taken from the general circuit model, whose
// complex two-port arithmetic shares nothing with the analysis' ladder.

#include "calc/circuit_model.h"
#include "calc/edge_search.h"
#include "calc/matching_network.h"
#include "calc/response.h"
#include "calc/result_format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>

namespace velunor::calc {
namespace {

// A uniform draw in [0, 1) from the generator's raw bits, the same on every platform.
double uniform(std::mt19937_64 &bits)
{
    return static_cast<double>(bits() >> 11) * 0x1p-53;
}

double logUniform(std::mt19937_64 &bits, double lowExponent, double highExponent)
{
    return std::pow(10.0, lowExponent + (highExponent - lowExponent) * uniform(bits));
}

// A value as the window shows it, read back: five digits.
double shown(double value)
{
    const std::string text = FormatResult(value, ".");
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    return back;
}

BuiltElement built(const SeriesElement &element)
{
    return {element.kind, shown(element.value)};
}

// A design of ratios and X/R up to 10⁴ at 100 kHz to 10 GHz, built from its shown values.
BuiltCircuit randomCircuit(std::mt19937_64 &bits)
{
    const double rs = logUniform(bits, 0, 3);
    const double rl = rs * logUniform(bits, -4, 4);
    const double f = logUniform(bits, -1, 4);
    const auto reactance = [&](double r) {
        const double sign = uniform(bits) < 0.5 ? -1 : 1;
        return sign * r * logUniform(bits, -3, 1);
    };
    const Inputs in {rs, reactance(rs), rl, reactance(rl), f};
    const Design d = designMatchingNetwork(in).design;
    BuiltCircuit c {{in.reZs, in.imZs}, {in.reZL, in.imZL}, f, built(d.generatorSide),
        built(d.loadSide), std::nullopt, std::nullopt};
    if (!d.equalResistances) {
        c.capacitancePF = shown(d.C);
        c.inductanceUH = shown(d.L);
    }
    return c;
}

TEST(BandEdges, EveryEdgeOfTwoThousandDesignsSitsOnItsLevel)
{
    std::mt19937_64 bits(20261224);
    int edges = 0;
    for (int n = 0; n < 2000; ++n) {
        const BuiltCircuit circuit = randomCircuit(bits);
        const CircuitModel model = modelOf(circuit);
        const Response r = analyseResponse(circuit);
        const std::pair<const std::optional<Band> *, double> bands[]
            = {{&r.band10dB, 10.0}, {&r.band20dB, 20.0}};
        for (const auto &[band, level] : bands) {
            if (!*band)
                continue;
            for (const auto &[edge, outward] :
                {std::pair((*band)->lowMHz, -1.0), std::pair((*band)->highMHz, 1.0)}) {
                if (!edge)
                    continue;
                ++edges;
                // Inside (to the rounding of the two evaluations), and just beyond the width
                // sought the return loss is below the level.
                EXPECT_GE(returnLossDb(model, *edge), level - 1e-6) << n << " at " << *edge;
                const double beyond = *edge * (1 + outward * 2 * edgeRelativeWidth);
                EXPECT_LT(returnLossDb(model, beyond), level) << n << " at " << *edge;
            }
        }
    }
    EXPECT_GT(edges, 3000);
}

} // namespace
} // namespace velunor::calc
