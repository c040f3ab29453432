#include "calc/circuit_model.h"
#include "calc/matching_network.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>

namespace velunor::calc {
namespace {

// Expected figures of the small resistive and lossy circuits were worked out by hand (and checked
// with a few lines of numpy): Γ, the power available from the generator, into the network and
// into the load. Those of the built matching circuits come from the same 50-digit computation of
// the circuit as the response's own tests.

ImpedanceAt resistor(double ohms)
{
    return [ohms](double) { return Complex {ohms, 0}; };
}

struct PointCase
{
    const char *name;
    CircuitModel model;
    double fxMHz;
    Complex zin;
    double returnLossDb;
    double gainDb;
    double efficiency;
    friend void PrintTo(const PointCase &c, std::ostream *os) { *os << c.name; }
};

CircuitModel fiftyOhmsBothEnds()
{
    CircuitModel m;
    m.source = resistor(50);
    m.load = resistor(50);
    return m;
}

CircuitModel withSeries(ImpedanceAt part)
{
    CircuitModel m = fiftyOhmsBothEnds();
    m.parts.push_back({Position::Series, std::move(part), "Z"});
    return m;
}

CircuitModel withShunt(ImpedanceAt part)
{
    CircuitModel m = fiftyOhmsBothEnds();
    m.parts.push_back({Position::Shunt, std::move(part), "Y"});
    return m;
}

// An inductor of 50 ohms at 1 MHz, with the program's PI.
const double fiftyOhmInductorUH = 50 / (2 * PI);

class OperatingPoints : public testing::TestWithParam<PointCase>
{
};

TEST_P(OperatingPoints, ImpedanceReturnLossGainAndEfficiency)
{
    const PointCase &c = GetParam();
    const OperatingPoint p = operatingPoint(c.model, c.fxMHz);
    EXPECT_NEAR(p.inputImpedance.re, c.zin.re, 1e-9);
    EXPECT_NEAR(p.inputImpedance.im, c.zin.im, 1e-9);
    if (std::isinf(c.returnLossDb))
        EXPECT_EQ(p.returnLossDb, c.returnLossDb);
    else
        EXPECT_NEAR(p.returnLossDb, c.returnLossDb, 1e-9);
    EXPECT_NEAR(p.gainDb, c.gainDb, 1e-9);
    EXPECT_NEAR(p.efficiency, c.efficiency, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(SmallCircuits, OperatingPoints,
    testing::Values(
        // 50 into 50 through a wire: matched, nothing lost.
        PointCase {"Wire", fiftyOhmsBothEnds(), 1, {50, 0}, INFINITY, 0, 1},
        // A 50-ohm series resistor: Zin = 100, Γ = 1/3, GT = 4/9, half the power in it.
        PointCase {"SeriesResistor", withSeries(resistor(50)), 1, {100, 0}, 9.5424250943932485,
            -3.5218251811136247, 0.5},
        // A 50-ohm shunt resistor: Zin = 25, Γ = −1/3, GT = 4/9, half the power in it.
        PointCase {"ShuntResistor", withShunt(resistor(50)), 1, {25, 0}, 9.5424250943932485,
            -3.5218251811136247, 0.5},
        // A series inductor of 50 ohms with Q = 10: 5 + j50 in series, a tenth of the power.
        PointCase {"LossySeriesInductor", withSeries(inductorPart(fiftyOhmInductorUH, 10)), 1,
            {55, 50}, 7.288758913239269, -1.3113727377860709, 0.90909090909090917},
        // The same inductor lossless: every watt that enters reaches the load.
        PointCase {"LosslessSeriesInductor", withSeries(inductorPart(fiftyOhmInductorUH)), 1,
            {50, 50}, 6.9897000433601875, -0.96910013008056384, 1}),
    [](const testing::TestParamInfo<PointCase> &row) { return std::string(row.param.name); });

// A capacitor's loss follows its reactance: at a tenth of the frequency, ten times the
// resistance, always |X|/Q.
TEST(Parts, ConstantQLossAtEveryFrequency)
{
    const ImpedanceAt c = capacitorPart(1000, 100);
    for (double fx : {0.1, 1.0, 10.0}) {
        const Complex z = c(fx);
        EXPECT_NEAR(z.im, -1000000 / (2 * PI * fx * 1000), 1e-9 * std::fabs(z.im));
        EXPECT_DOUBLE_EQ(z.re, std::fabs(z.im) / 100);
    }
    const ImpedanceAt l = inductorPart(2, 50);
    EXPECT_DOUBLE_EQ(l(3).re, l(3).im / 50);
    EXPECT_EQ(capacitorPart(1000)(1).re, 0.0);
    EXPECT_FALSE(seriesPart({ElementKind::Capacitor, 0}));
}

// Parts at the ends of the range: the coefficient of the plain form (2·PI·pF, 2·PI·µH, X/f)
// would overflow or fall below the normal numbers, yet the reactance itself is an ordinary
// number. Expected reactances worked out by hand with the program's PI (2^1023 pF at 2^-1018
// MHz is 32/(2·PI·10^-6)…), to 30 digits with Python's decimal module.
struct ExtremePartCase
{
    const char *name;
    ImpedanceAt part;
    double fxMHz;
    double reactance;
    friend void PrintTo(const ExtremePartCase &c, std::ostream *os) { *os << c.name; }
};

class ExtremeParts : public testing::TestWithParam<ExtremePartCase>
{
};

TEST_P(ExtremeParts, ReactanceStaysFinite)
{
    const ExtremePartCase &c = GetParam();
    const Complex z = c.part(c.fxMHz);
    EXPECT_NEAR(z.im, c.reactance, 1e-14 * std::fabs(c.reactance));
    EXPECT_TRUE(std::isfinite(z.re));
}

INSTANTIATE_TEST_SUITE_P(PastTheCoefficientsRange, ExtremeParts,
    testing::Values(ExtremePartCase {"hugeCapacitor", capacitorPart(0x1p1023, 100), 0x1p-1018,
                        -4973.59197097231307697092673428},
        ExtremePartCase {
            "tinyCapacitor", capacitorPart(0x1p-1070), 0x1p1000, -187896992185513829417045740.265},
        ExtremePartCase {"hugeInductor", inductorPart(0x1p1023, 100), 0x1p-1018, 201.061929856},
        ExtremePartCase {
            "inductiveTerminalAtTinyF", terminalPart({50, 30}, 0x1p-1060), 0x1p-1059, 60},
        ExtremePartCase {
            "capacitiveTerminalAtTinyF", terminalPart({50, -30}, 0x1p-1060), 0x1p-1061, -60}),
    [](const testing::TestParamInfo<ExtremePartCase> &row) { return std::string(row.param.name); });

// 900 Ω to 1000 Ω designed at 10^-306 MHz: the circuit at 1 MHz with every frequency scaled,
// so the bands are those of the 1 MHz design (its 50-digit figures) scaled by 10^-306, to
// the edge search's closeness.
TEST(BuiltModel, TinyFrequencyScalesTheBands)
{
    const BuiltCircuit tiny {{900, 0}, {1000, 0}, 1e-306, {ElementKind::Inductor, 0},
        {ElementKind::Inductor, 0}, 1.6776404032638468e+308, 1.509876362937462e+308};
    const CircuitModel m = modelOf(tiny);
    const Response r = analyseModel(m, 1e-306);
    EXPECT_GT(r.returnLossAtDesignDb, 90);
    ASSERT_TRUE(r.band20dB && r.band20dB->lowMHz && r.band20dB->highMHz);
    EXPECT_NEAR(*r.band20dB->lowMHz / 1e-306, 0.87917967425428, 5e-5);
    EXPECT_NEAR(*r.band20dB->highMHz / 1e-306, 1.08805101706080, 5e-5);
    ASSERT_TRUE(r.band10dB && r.band10dB->highMHz);
    EXPECT_NEAR(*r.band10dB->highMHz / 1e-306, 1.23934282547231, 5e-5);
    EXPECT_GT(returnLossDb(m, 0.9e-306), 20);
    EXPECT_GT(returnLossDb(m, 1.2e-306), 10);
    EXPECT_LT(returnLossDb(m, 1.2e-306), 20);
}

// The built start example (50 + j30 to 100 + j70 at 1 MHz, five-digit values) through the
// general model: the figures of the 50-digit computation, and a lossless network passes every
// watt it takes.
const BuiltCircuit startExample {{50, 30}, {100, 70}, 1, {ElementKind::Capacitor, 5305.2},
    {ElementKind::Capacitor, 2273.6}, 2250.8, 11.254};
const BuiltCircuit oneOfEachKind {{75, -20}, {300, 45}, 14.2, {ElementKind::Inductor, 0.22416},
    {ElementKind::Capacitor, 249.07}, 74.721, 1.6812};
const BuiltCircuit closeResistances {
    {50, 0}, {60, 0}, 1, {ElementKind::Inductor, 0}, {ElementKind::Inductor, 0}, 2905.8, 8.7173};

TEST(BuiltModel, AgreesWithTheExactCircuit)
{
    const CircuitModel m = modelOf(startExample);
    const struct
    {
        double fx;
        Complex zin;
        double rl;
    } rows[] {
        {1, {50.000409190098693, -29.998864205529673}, 98.364052364857793},
        {0.5, {17.448768069092408, -91.71126281766754}, 1.7682666981520974},
        {1.07, {57.278575463794489, -28.681769662100151}, 22.508178326861761},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.fx);
        const OperatingPoint p = operatingPoint(m, row.fx);
        EXPECT_NEAR(p.inputImpedance.re, row.zin.re, 1e-9);
        EXPECT_NEAR(p.inputImpedance.im, row.zin.im, 1e-9);
        EXPECT_NEAR(p.returnLossDb, row.rl, 1e-6);
        // Lossless: GT = 1 − |Γ|², and the efficiency is 1.
        const double gammaSquared = std::pow(10, -row.rl / 10);
        EXPECT_NEAR(p.gainDb, 10 * std::log10(1 - gammaSquared), 1e-9);
        EXPECT_NEAR(p.efficiency, 1, 1e-12);
    }
}

void expectEdge(std::optional<double> actual, std::optional<double> expected)
{
    ASSERT_EQ(actual.has_value(), expected.has_value());
    if (expected) {
        EXPECT_NEAR(*actual, *expected, 2e-6 * *expected);
    }
}

TEST(BuiltModel, BandsAndRangeOfTheExactCircuit)
{
    const Response r = analyseModel(modelOf(oneOfEachKind), 14.2);
    EXPECT_NEAR(r.returnLossAtDesignDb, 100.54722157696321, 1e-6);
    EXPECT_DOUBLE_EQ(r.range.lowMHz, 7.1);
    EXPECT_DOUBLE_EQ(r.range.highMHz, 28.4);
    ASSERT_TRUE(r.band10dB && r.band20dB);
    expectEdge(r.band10dB->lowMHz, 11.510129658913134);
    expectEdge(r.band10dB->highMHz, 16.528441620092444);
    expectEdge(r.band20dB->lowMHz, 13.432463451642385);
    expectEdge(r.band20dB->highMHz, 14.935047272083199);

    // Down to f/1024 the return loss stays above 10 dB: that edge is absent.
    const Response wide = analyseModel(modelOf(closeResistances), 1);
    EXPECT_DOUBLE_EQ(wide.range.lowMHz, 1.0 / 1024);
    ASSERT_TRUE(wide.band10dB);
    EXPECT_FALSE(wide.band10dB->lowMHz);
    expectEdge(wide.band10dB->highMHz, 1.2380256578692586);
}

// A model known only from 0.9 to 1.2 MHz (a measured load, say): the walk stops at the ends,
// so an edge beyond them is absent and the range is clipped to them.
TEST(BuiltModel, KeepsWithinTheModelsRange)
{
    CircuitModel m = modelOf(oneOfEachKind);
    m.lowestMHz = 12;
    m.highestMHz = 15;
    const Response r = analyseModel(m, 14.2);
    EXPECT_DOUBLE_EQ(r.range.lowMHz, 12);
    EXPECT_DOUBLE_EQ(r.range.highMHz, 15);
    ASSERT_TRUE(r.band10dB && r.band20dB);
    EXPECT_FALSE(r.band10dB->lowMHz);
    EXPECT_FALSE(r.band10dB->highMHz);
    expectEdge(r.band20dB->lowMHz, 13.432463451642385);
    expectEdge(r.band20dB->highMHz, 14.935047272083199);

    // A design frequency outside the model's range has no analysis.
    const Response outside = analyseModel(m, 16);
    EXPECT_FALSE(outside.band10dB);
    EXPECT_EQ(outside.range.highMHz, 0);
}

} // namespace
} // namespace velunor::calc
