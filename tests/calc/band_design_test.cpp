#include "calc/band_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace velunor::calc {
namespace {

// Every band design is checked by a sweep written here from its element values alone: each
// element's reactance at fx (the program's 2·PI with PI = 3.141592654), the ladder folded from
// the load to the generator, the load modelled as a resistance with the inductance or capacitance
// of its reactance at f, the generator 50 ohm; the return loss at 20001 evenly spaced
// frequencies of the band.

using Z = std::complex<double>;
constexpr double twoPi = 2 * 3.141592654;

Z terminalAt(Complex atF, double f, double fx)
{
    const double x = atF.im > 0 ? atF.im * fx / f : atF.im * f / fx;
    return {atF.re, x};
}

double sweptReturnLoss(const Network &network, Complex zs, Complex zl, double f, double fx)
{
    Z z = terminalAt(zl, f, fx);
    for (std::size_t k = network.elements.size(); k-- > 0;) {
        const NetworkElement &e = network.elements[k];
        const Z x = e.kind == ElementKind::Inductor ? Z(0, twoPi * fx * e.value)
                                                    : Z(0, -1e6 / (twoPi * fx * e.value));
        z = e.position == Position::Series ? z + x : 1.0 / (1.0 / z + 1.0 / x);
    }
    const Z s = terminalAt(zs, f, fx);
    return -20 * std::log10(std::abs((z - std::conj(s)) / (z + s)));
}

double sweptWorst(const Network &network, Complex zs, Complex zl, double f, FrequencyBand band)
{
    double worst = INFINITY;
    constexpr int points = 20001;
    for (int i = 0; i < points; ++i) {
        const double fx = band.lowMHz + (band.highMHz - band.lowMHz) * i / (points - 1);
        worst = std::min(worst, sweptReturnLoss(network, zs, zl, f, fx));
    }
    return worst;
}

CircuitModel typedTerminals(Complex zs, Complex zl, double f)
{
    CircuitModel terminals;
    terminals.source = terminalPart(zs, f);
    terminals.load = terminalPart(zl, f);
    return terminals;
}

struct Load
{
    std::string name;
    Complex ZL;
    double f;
    FrequencyBand band;
    double loadQ; ///< the tuned Q worked out by hand below
};

// Q_Z by hand: a resistance R with the capacitance (or inductance) of reactance X at f has
// |dX/dω| = |X|/ω0 at f; the tuning reactance −X adds another |X|/ω0; Q_Z = 2|X|/(2R) = |X|/R.
std::ostream &operator<<(std::ostream &out, const Load &load)
{
    return out << load.name;
}

class BandDesignTest : public testing::TestWithParam<Load>
{
};

const Complex zs50 {50, 0};

TEST_P(BandDesignTest, EachTopologyIsCheckedBySweepAndBound)
{
    const Load &load = GetParam();
    const CircuitModel terminals = typedTerminals(zs50, load.ZL, load.f);
    const BodeFanoLimit limit = bodeFanoLimit(terminals.load, load.band);
    EXPECT_NEAR(limit.loadQ, load.loadQ, 1e-6 * load.loadQ);
    const double w = (load.band.highMHz - load.band.lowMHz) / load.band.centreMHz();
    EXPECT_NEAR(limit.boundDb,
        20 * std::log10(std::numbers::e) * std::numbers::pi / (load.loadQ * w),
        1e-6 * limit.boundDb);
    for (const Topology topology : bandTopologies()) {
        SCOPED_TRACE(std::string(topologyName(topology)));
        const auto design = bandDesign(terminals, load.f, load.band, topology);
        ASSERT_TRUE(design);
        EXPECT_EQ(design->network.topology, topology);
        const double swept = sweptWorst(design->network, zs50, load.ZL, load.f, load.band);
        // The reported worst point is found at least as low as the dense sweep finds it, and no
        // more than 0.01 dB below.
        EXPECT_LE(design->worst.returnLossDb, swept + 1e-9);
        EXPECT_GE(design->worst.returnLossDb, swept - 0.01);
        EXPECT_NEAR(sweptReturnLoss(design->network, zs50, load.ZL, load.f, design->worst.atMHz),
            design->worst.returnLossDb, 1e-6);
        // No lossless network passes the bound.
        EXPECT_LE(design->worst.returnLossDb, limit.boundDb);
        // The ladders: series inductors and shunt capacitors, alternating.
        if (topology == Topology::Ladder2 || topology == Topology::Ladder3) {
            ASSERT_EQ(design->network.elements.size(), topology == Topology::Ladder2 ? 4U : 6U);
            for (std::size_t i = 0; i < design->network.elements.size(); ++i) {
                const NetworkElement &e = design->network.elements[i];
                EXPECT_EQ(e.kind == ElementKind::Inductor, e.position == Position::Series);
                if (i > 0) {
                    EXPECT_NE(e.position, design->network.elements[i - 1].position);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Loads, BandDesignTest,
    testing::Values(Load {"whip160", {4, -800}, 1.85, {1.8425, 1.8575}, 200},
        Load {"whip80", {10, -500}, 3.6, {3.5, 3.7}, 50},
        Load {"loop", {0.5, 200}, 7.1, {7.0, 7.2}, 400},
        Load {"amplifier", {2.5, 1.5}, 145, {140, 150}, 0.6},
        Load {"ratio10", {500, -100}, 10, {9, 11}, 0.2}),
    [](const testing::TestParamInfo<Load> &load) { return load.param.name; });

// The 160 m whip over the seed's own 10 dB band (found by velunor-calc for 50, 0, 4, -800, 1.85:
// 1.8469708 to 1.8530386 MHz): the seed's pi reaches 0.24 of the bound (10 dB over 41.6); the
// two- and three-section ladders clearly more, the single-resonator L, pi and T little more.
TEST(BandDesign, LaddersDoClearlyBetterThanTheSeedOnTheWhip)
{
    const FrequencyBand band {1.8469708238080953, 1.8530385943934822};
    const CircuitModel terminals = typedTerminals(zs50, {4, -800}, 1.85);
    const BodeFanoLimit limit = bodeFanoLimit(terminals.load, band);
    EXPECT_NEAR(limit.boundDb, 41.60, 0.01);
    const double seedRatio = 10.0 / limit.boundDb;
    EXPECT_NEAR(seedRatio, 0.24, 0.005);
    for (const Topology topology : {Topology::Ladder2, Topology::Ladder3}) {
        const auto design = bandDesign(terminals, 1.85, band, topology);
        ASSERT_TRUE(design);
        EXPECT_GT(design->worst.returnLossDb / limit.boundDb, 1.5 * seedRatio)
            << topologyName(topology);
        EXPECT_LE(design->worst.returnLossDb, limit.boundDb);
    }
}

TEST(BandDesign, TwoRunsGiveTheSameValues)
{
    const CircuitModel terminals = typedTerminals(zs50, {10, -500}, 3.6);
    const FrequencyBand band {3.5, 3.7};
    for (const Topology topology : bandTopologies()) {
        const auto a = bandDesign(terminals, 3.6, band, topology);
        const auto b = bandDesign(terminals, 3.6, band, topology);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->network.elements, b->network.elements);
        EXPECT_EQ(a->worst.returnLossDb, b->worst.returnLossDb);
    }
}

TEST(BandDesign, RankedByWorstReturnLoss)
{
    const CircuitModel terminals = typedTerminals(zs50, {2.5, 1.5}, 145);
    const auto designs = bandDesigns(terminals, 145, {140, 150});
    ASSERT_EQ(designs.size(), 5U);
    for (std::size_t i = 1; i < designs.size(); ++i)
        EXPECT_GE(designs[i - 1].worst.returnLossDb, designs[i].worst.returnLossDb);
}

// A measured load: an ImpedanceAt known over 3.4–3.9 MHz only; its Q_Z from its slope.
TEST(BandDesign, MeasuredLoadAndItsQ)
{
    CircuitModel terminals;
    terminals.source = terminalPart(zs50, 3.65);
    // A series R, L, C resonant at 3.6 MHz, X = 1800·(f/3.6 − 3.6/f): at the band's centre
    // f0 = 3.65 its reactance X0 > 0 is tuned out by a capacitor, whose reactance −X0·f0/f has
    // the slope X0/f0; the load's own slope is 1800·(1/3.6 + 3.6/f0²).
    terminals.load = [](double fx) { return Complex {65, 1800 * (fx / 3.6 - 3.6 / fx)}; };
    terminals.lowestMHz = 3.4;
    terminals.highestMHz = 3.9;
    const FrequencyBand band {3.5, 3.8};
    const BodeFanoLimit limit = bodeFanoLimit(terminals.load, band);
    const double f0 = 3.65;
    const double x0 = 1800 * (f0 / 3.6 - 3.6 / f0);
    const double slope = 1800 * (1 / 3.6 + 3.6 / (f0 * f0)) + x0 / f0;
    const double q = f0 * slope / (2 * 65);
    EXPECT_NEAR(limit.loadQ, q, 1e-6 * q);
    const auto design = bandDesign(terminals, 3.65, band, Topology::Ladder2);
    ASSERT_TRUE(design);
    EXPECT_LE(design->worst.returnLossDb, limit.boundDb);
    EXPECT_GT(design->worst.returnLossDb, 3);
}

TEST(BandDesign, BandProblems)
{
    CircuitModel terminals = typedTerminals(zs50, {10, -500}, 3.6);
    EXPECT_EQ(bandProblem(terminals, 3.6, {3.7, 3.5}), BandProblem::Empty);
    EXPECT_EQ(bandProblem(terminals, 3.6, {3.6, 3.6}), BandProblem::Empty);
    EXPECT_EQ(bandProblem(terminals, 3.6, {-1, 3.7}), BandProblem::Empty);
    EXPECT_EQ(bandProblem(terminals, 3.6, {3.7, 3.9}), BandProblem::MissesDesign);
    EXPECT_EQ(bandProblem(terminals, 3.6, {3.5, 3.7}), std::nullopt);
    EXPECT_EQ(bandProblem(terminals, 3.6, {3.6, 3.7}), std::nullopt);
    terminals.lowestMHz = 3.55;
    terminals.highestMHz = 4;
    EXPECT_EQ(bandProblem(terminals, 3.6, {3.5, 3.7}), BandProblem::OutsideRange);
    EXPECT_FALSE(bandDesign(terminals, 3.6, {3.5, 3.7}, Topology::L));
    EXPECT_FALSE(bandDesign(terminals, 3.6, {3.6, 3.7}, Topology::Seed));
}

} // namespace
} // namespace velunor::calc
