#include "calc/circuit_model.h"
#include "calc/matching_network.h"
#include "calc/response.h"
#include "calc/result_format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace velunor::calc {
namespace {

// The expected impedances, return losses and band edges below were computed apart from this
// code: the same circuit written out in 50-digit arithmetic (mpmath), with PI = 3.141592654,
// the generator and the load as a resistance in series with the inductance (Im > 0) or the
// capacitance (Im < 0) that gives their imaginary part at f, and each band edge bisected to 40
// digits from a scan of 400 points per octave.

constexpr double inf = std::numeric_limits<double>::infinity();

constexpr BuiltElement capacitor(double pF)
{
    return {ElementKind::Capacitor, pF};
}

constexpr BuiltElement inductor(double uH)
{
    return {ElementKind::Inductor, uH};
}

// The circuits as built from the values the window shows, five digits.
// 50 + j30 to 100 + j70 at 1 MHz, the example the fields start with.
const BuiltCircuit startExample {
    {50, 30}, {100, 70}, 1, capacitor(5305.2), capacitor(2273.6), 2250.8, 11.254};
// 50 - j30 to 100 - j70 at 1 MHz: both cancellers are inductors, the source and load capacitive.
const BuiltCircuit inductorBranches {
    {50, -30}, {100, -70}, 1, inductor(4.7746), inductor(11.141), 2250.8, 11.254};
// 75 - j20 to 300 + j45 at 14.2 MHz.
const BuiltCircuit oneOfEachKind {
    {75, -20}, {300, 45}, 14.2, inductor(0.22416), capacitor(249.07), 74.721, 1.6812};
// 50 to 100 at 1 MHz: both cancellers are 0 µH (from -0 / W), plain wires.
const BuiltCircuit zeroImaginaryParts {
    {50, 0}, {100, 0}, 1, inductor(-0.0), inductor(-0.0), 2250.8, 11.254};
// The same with cancellers of kind capacitor and value 0: still plain wires.
const BuiltCircuit zeroValuedCapacitors {
    {50, 0}, {100, 0}, 1, capacitor(0), capacitor(0), 2250.8, 11.254};
// 2 + j5 to 800 - j300 at 145 MHz: a high ratio, a narrow band.
const BuiltCircuit highRatioVhf {
    {2, 5}, {800, -300}, 145, capacitor(219.52), inductor(0.32929), 27.441, 0.043905};
// 50 + j30 to 50 + j70 at 1 MHz: the two cancellers alone.
const BuiltCircuit equalResistances {
    {50, 30}, {50, 70}, 1, capacitor(5305.2), capacitor(2273.6), std::nullopt, std::nullopt};
// 50 to 60 at 1 MHz: at low frequencies the pi is a wire and 60 against 50 still gives 20.8 dB.
const BuiltCircuit closeResistances {{50, 0}, {60, 0}, 1, inductor(0), inductor(0), 2905.8, 8.7173};
// 50 - j1 to 51 at 1 MHz: the 10 dB band reaches down past f/32.
const BuiltCircuit wideLowSide {
    {50, -1}, {51, 0}, 1, inductor(0.15915), inductor(0), 3151.7, 8.0369};
// The start example with L = 11 µH instead of 11.254 µH, and with L = 8 µH.
const BuiltCircuit wrongL11 {
    {50, 30}, {100, 70}, 1, capacitor(5305.2), capacitor(2273.6), 2250.8, 11.0};
const BuiltCircuit wrongL8 {
    {50, 30}, {100, 70}, 1, capacitor(5305.2), capacitor(2273.6), 2250.8, 8.0};
// The start example at f = 1e-250 MHz and at f = 1e250 MHz, every element scaled to give the
// same reactances at the same fx/f: its return loss at fx·1e∓250 is the start example's at fx,
// and its bands are the start example's scaled. Products of impedances and frequencies this far
// out leave the range of a double unless the analysis rescales them as it goes.
const BuiltCircuit startExampleTinyF {{50, 30}, {100, 70}, 1e-250, capacitor(5305.2e250),
    capacitor(2273.6e250), 2250.8e250, 11.254e250};
const BuiltCircuit startExampleHugeF {{50, 30}, {100, 70}, 1e250, capacitor(5305.2e-250),
    capacitor(2273.6e-250), 2250.8e-250, 11.254e-250};

struct PointCase
{
    const char *name;
    const BuiltCircuit *circuit;
    double fxMHz;
    Complex zin;
    double returnLossDb;
    friend void PrintTo(const PointCase &c, std::ostream *os) { *os << c.name; }
};

class ResponseAtFrequency : public testing::TestWithParam<PointCase>
{
};

TEST_P(ResponseAtFrequency, InputImpedanceAndReturnLoss)
{
    const PointCase &c = GetParam();
    const Complex zin = inputImpedance(*c.circuit, c.fxMHz);
    const double size = std::hypot(c.zin.re, c.zin.im);
    EXPECT_NEAR(zin.re, c.zin.re, 1e-10 * size);
    EXPECT_NEAR(zin.im, c.zin.im, 1e-10 * size);
    EXPECT_NEAR(returnLossDb(*c.circuit, c.fxMHz), c.returnLossDb, 1e-8);
}

INSTANTIATE_TEST_SUITE_P(BuiltCircuits, ResponseAtFrequency,
    testing::Values(PointCase {"StartExampleAtF", &startExample, 1,
                        {50.000409190098693, -29.998864205529673}, 98.364052364857793},
        PointCase {"StartExampleAtHalfF", &startExample, 0.5,
            {17.448768069092408, -91.71126281766754}, 1.7682666981520974},
        PointCase {"StartExampleAbove", &startExample, 1.07,
            {57.278575463794489, -28.681769662100151}, 22.508178326861761},
        PointCase {"StartExampleAtTwiceF", &startExample, 2,
            {2.4604219965309835, -69.311006462967365}, 0.82674633856166318},
        PointCase {"StartExampleFarBelow", &startExample, 0.01,
            {11.26316560495441, -5348.7739028137328}, 0.0003419598642666578},
        PointCase {"InductorBranchesAtF", &inductorBranches, 1,
            {50.000409180706692, 29.999502146389231}, 103.81655146163126},
        PointCase {"InductorBranchesBelow", &inductorBranches, 0.9,
            {40.562820381855742, 25.537881783021749}, 17.415087646273422},
        PointCase {"InductorBranchesFarBelow", &inductorBranches, 0.01,
            {11.263442396836856, -2348.4792500621519}, 0.00034196758412726486},
        PointCase {"InductorBranchesFarAbove", &inductorBranches, 100,
            {1.020965243908372e-14, 2999.2624825459021}, 0},
        PointCase {"OneOfEachKindAtF", &oneOfEachKind, 14.2,
            {74.998734192393022, 19.999382483830541}, 100.54722157696321},
        PointCase {"OneOfEachKindBelow", &oneOfEachKind, 12.78,
            {64.450869927214763, -0.85313273154434434}, 14.91852727189998},
        PointCase {"OneOfEachKindFarBelow", &oneOfEachKind, 0.142,
            {117.14211191468409, -2814.04874131877}, 0.0065801428349774939},
        PointCase {"ZeroImaginaryPartsAtF", &zeroImaginaryParts, 1,
            {50.000409190986028, 0.00028933698525922347}, 106.0006491760399},
        PointCase {"ZeroImaginaryPartsFarBelow", &zeroImaginaryParts, 0.01,
            {99.940042479501141, -2.1197037957904546}, 9.5424252101992871},
        PointCase {"ZeroValuedCapacitorsAtF", &zeroValuedCapacitors, 1,
            {50.000409190986028, 0.00028933698525922347}, 106.0006491760399},
        PointCase {"ZeroValuedCapacitorsAtHalfF", &zeroValuedCapacitors, 0.5,
            {47.761059853488971, -31.661400080242304}, 10.204237430552147},
        PointCase {"HighRatioVhfAtF", &highRatioVhf, 145, {2.0000171406946595, -4.9992141734548763},
            74.132637530003486},
        PointCase {"HighRatioVhfAbove", &highRatioVhf, 155.15,
            {2.3809191543946146, 1.5231506632856476}, 1.4673796489752245},
        PointCase {"EqualResistancesAtF", &equalResistances, 1, {50, -30.001095229141341},
            99.209900184864949},
        PointCase {"EqualResistancesBelow", &equalResistances, 0.9, {50, -48.112328032379264},
            13.698665622611164},
        PointCase {"EqualResistancesAtTwiceF", &equalResistances, 2, {50, 89.999452385429329},
            1.5970181856811281},
        PointCase {"WrongL11AtF", &wrongL11, 1, {47.80589871711124, -30.813488564546667},
            32.423090652503263},
        PointCase {"WrongL8AtF", &wrongL8, 1, {29.348038880503062, -41.204390150340883},
            10.656745987363777},
        PointCase {"WideLowSideAtF", &wideLowSide, 1, {49.999618430373479, 0.99995337148396624},
            108.30411592727093},
        PointCase {"StartExampleTinyFAbove", &startExampleTinyF, 1.07e-250,
            {57.278575463794489, -28.681769662100151}, 22.508178326861761},
        PointCase {"StartExampleHugeFAbove", &startExampleHugeF, 1.07e250,
            {57.278575463794489, -28.681769662100151}, 22.508178326861761}),
    [](const testing::TestParamInfo<PointCase> &row) { return std::string(row.param.name); });

TEST(Response, StartExampleSeesNearlyTheConjugateOfZs)
{
    const Complex zin = inputImpedance(startExample, 1);
    EXPECT_NEAR(zin.re, 50, 0.001);
    EXPECT_NEAR(zin.im, -30, 0.002);
    const double rl = returnLossDb(startExample, 1);
    EXPECT_TRUE(std::isfinite(rl));
    EXPECT_GT(rl, 60);
}

// The analysis of a whole circuit: RL at f, the swept range and the bands, edges in MHz.
struct BandCase
{
    const char *name;
    const BuiltCircuit *circuit;
    double returnLossAtDesignDb;
    SweepRange range;
    std::optional<Band> band10dB;
    std::optional<Band> band20dB;
    friend void PrintTo(const BandCase &c, std::ostream *os) { *os << c.name; }
};

class ResponseBands : public testing::TestWithParam<BandCase>
{
};

void expectEdge(std::optional<double> actual, std::optional<double> expected, const char *which)
{
    SCOPED_TRACE(which);
    ASSERT_EQ(actual.has_value(), expected.has_value());
    if (expected) {
        EXPECT_NEAR(*actual, *expected, 2e-6 * *expected);
    }
}

void expectBand(const std::optional<Band> &actual, const std::optional<Band> &expected)
{
    ASSERT_EQ(actual.has_value(), expected.has_value());
    if (!expected)
        return;
    expectEdge(actual->lowMHz, expected->lowMHz, "low edge");
    expectEdge(actual->highMHz, expected->highMHz, "high edge");
}

TEST_P(ResponseBands, AnalysisGivesReturnLossRangeAndBands)
{
    const BandCase &c = GetParam();
    const Response r = analyseResponse(*c.circuit);
    EXPECT_NEAR(r.returnLossAtDesignDb, c.returnLossAtDesignDb, 1e-8);
    EXPECT_DOUBLE_EQ(r.range.lowMHz, c.range.lowMHz);
    EXPECT_DOUBLE_EQ(r.range.highMHz, c.range.highMHz);
    {
        SCOPED_TRACE("10 dB band");
        expectBand(r.band10dB, c.band10dB);
    }
    {
        SCOPED_TRACE("20 dB band");
        expectBand(r.band20dB, c.band20dB);
    }
}

// Each edge lies inside its band, and a step of 1e-5 outwards lies outside.
TEST_P(ResponseBands, EdgesSitOnTheLevel)
{
    const BuiltCircuit &circuit = *GetParam().circuit;
    const Response r = analyseResponse(circuit);
    const auto check = [&](const std::optional<Band> &band, double level) {
        if (!band)
            return;
        if (band->lowMHz) {
            EXPECT_GE(returnLossDb(circuit, *band->lowMHz), level);
            EXPECT_LT(returnLossDb(circuit, *band->lowMHz * (1 - 1e-5)), level);
        }
        if (band->highMHz) {
            EXPECT_GE(returnLossDb(circuit, *band->highMHz), level);
            EXPECT_LT(returnLossDb(circuit, *band->highMHz * (1 + 1e-5)), level);
        }
    };
    check(r.band10dB, 10);
    check(r.band20dB, 20);
}

// A sweep of 4000 points per decade over the range, walked out from f: the first point below
// the level on each side and the one before it bracket the edge; no such point, no edge.
TEST_P(ResponseBands, EdgesAgreeWithAFineSweep)
{
    const BuiltCircuit &circuit = *GetParam().circuit;
    const Response r = analyseResponse(circuit);
    const double decades = std::log10(r.range.highMHz / r.range.lowMHz);
    const int points = static_cast<int>(4000 * decades) + 1;
    const std::vector<ResponsePoint> sweep = sweepResponse(circuit, r.range, points);
    ASSERT_EQ(sweep.size(), static_cast<std::size_t>(points));
    std::size_t atF = 0;
    for (std::size_t i = 0; i < sweep.size(); ++i) {
        if (std::fabs(std::log(sweep[i].frequencyMHz / circuit.frequencyMHz))
            < std::fabs(std::log(sweep[atF].frequencyMHz / circuit.frequencyMHz)))
            atF = i;
    }
    const auto check = [&](const std::optional<Band> &band, double level) {
        if (!band)
            return;
        std::optional<std::size_t> below;
        for (std::size_t i = atF; i-- > 0;) {
            if (sweep[i].returnLossDb < level) {
                below = i;
                break;
            }
        }
        ASSERT_EQ(band->lowMHz.has_value(), below.has_value());
        if (below) {
            EXPECT_GE(*band->lowMHz, sweep[*below].frequencyMHz);
            EXPECT_LE(*band->lowMHz, sweep[*below + 1].frequencyMHz);
        }
        below.reset();
        for (std::size_t i = atF + 1; i < sweep.size(); ++i) {
            if (sweep[i].returnLossDb < level) {
                below = i;
                break;
            }
        }
        ASSERT_EQ(band->highMHz.has_value(), below.has_value());
        if (below) {
            EXPECT_GE(*band->highMHz, sweep[*below - 1].frequencyMHz);
            EXPECT_LE(*band->highMHz, sweep[*below].frequencyMHz);
        }
    };
    {
        SCOPED_TRACE("10 dB band");
        check(r.band10dB, 10);
    }
    {
        SCOPED_TRACE("20 dB band");
        check(r.band20dB, 20);
    }
}

INSTANTIATE_TEST_SUITE_P(BuiltCircuits, ResponseBands,
    testing::Values(BandCase {"StartExample", &startExample, 98.364052364857793, {0.5, 2},
                        Band {0.79467506740432142, 1.3465459608962699},
                        Band {0.92325622427791517, 1.0962139018311765}},
        BandCase {"InductorBranches", &inductorBranches, 103.81655146163126, {0.5, 2},
            Band {0.79467474442069277, 1.3465546119572302},
            Band {0.92325987895221756, 1.0962258492984689}},
        BandCase {"OneOfEachKind", &oneOfEachKind, 100.54722157696321, {7.1, 28.4},
            Band {11.510129658913134, 16.528441620092444},
            Band {13.432463451642385, 14.935047272083199}},
        BandCase {"ZeroImaginaryParts", &zeroImaginaryParts, 106.0006491760399, {0.25, 2},
            Band {0.45530910812437027, 1.2142624393510716},
            Band {0.90851281585539063, 1.0752590126813}},
        BandCase {"HighRatioVhf", &highRatioVhf, 74.132637530003486, {72.5, 290},
            Band {142.80238155843706, 147.17690843701865},
            Band {144.33841210947226, 145.65736114021542}},
        BandCase {"EqualResistances", &equalResistances, 99.209900184864949, {0.5, 2},
            Band {0.84713249000549746, 1.1804658233388308},
            Band {0.95101540862150743, 1.0515191901474286}},
        // Down to f/1024 the return loss stays above 10 dB: that edge is absent.
        BandCase {"CloseResistances", &closeResistances, 109.78158578898644, {1.0 / 1024, 2},
            Band {std::nullopt, 1.2380256578692586},
            Band {0.88128189702084434, 1.0873355942981032}},
        BandCase {"WideLowSide", &wideLowSide, 108.30411592727093, {1.0 / 64, 2},
            Band {0.031233975707289985, 1.241257885828371},
            Band {0.87919377731333225, 1.0886345099056134}},
        BandCase {"WrongL11", &wrongL11, 32.423090652503263, {0.5, 2},
            Band {0.80409319158120583, 1.3742067147363232},
            Band {0.93905373902372348, 1.1229434310181084}},
        // Between 10 and 20 dB at f: a 10 dB band and no 20 dB band.
        BandCase {"WrongL8", &wrongL8, 10.656745987363777, {0.5, 2},
            Band {0.97235543051200354, 1.5900243285104436}, std::nullopt},
        BandCase {"StartExampleTinyF", &startExampleTinyF, 98.364052364857793, {0.5e-250, 2e-250},
            Band {0.79467506740432142e-250, 1.3465459608962699e-250},
            Band {0.92325622427791517e-250, 1.0962139018311765e-250}},
        BandCase {"StartExampleHugeF", &startExampleHugeF, 98.364052364857793, {0.5e250, 2e250},
            Band {0.79467506740432142e250, 1.3465459608962699e250},
            Band {0.92325622427791517e250, 1.0962139018311765e250}}),
    [](const testing::TestParamInfo<BandCase> &row) { return std::string(row.param.name); });

TEST(Response, PerfectMatchReachesPastTheRangeOnBothSides)
{
    // Equal resistances and no imaginary parts: two wires between 50 ohms and 50 ohms.
    const BuiltCircuit wires {{50, 0}, {50, 0}, 3, capacitor(0), inductor(0), {}, {}};
    EXPECT_EQ(inputImpedance(wires, 0.7), (Complex {50, 0}));
    EXPECT_EQ(returnLossDb(wires, 3), inf);
    const Response r = analyseResponse(wires);
    EXPECT_EQ(r.returnLossAtDesignDb, inf);
    EXPECT_EQ(r.range.lowMHz, 3.0 / 1024);
    EXPECT_EQ(r.range.highMHz, 3.0 * 1024);
    ASSERT_TRUE(r.band10dB);
    EXPECT_FALSE(r.band10dB->lowMHz);
    EXPECT_FALSE(r.band10dB->highMHz);
    ASSERT_TRUE(r.band20dB);
    EXPECT_FALSE(r.band20dB->lowMHz);
    EXPECT_FALSE(r.band20dB->highMHz);
    for (const ResponsePoint &p : sweepResponse(wires, r.range, 50))
        EXPECT_EQ(p.returnLossDb, inf);
}

double readBack(double value)
{
    const std::string text = FormatResult(value, ".");
    double shown = 0;
    std::from_chars(text.data(), text.data() + text.size(), shown);
    return shown;
}

// 1e-6 ohms to 1e6 ohms at 10 MHz: the boxes show a perfect match, but the circuit built from
// the five digits shown reflects almost everything.
TEST(Response, ShownValuesOfAnExtremeRatioReflectAlmostEverything)
{
    const DesignOutcome outcome = designMatchingNetwork({1e-6, 0, 1e6, 0, 10});
    ASSERT_EQ(outcome.limit, Limit::None);
    const Design &d = outcome.design;
    const BuiltCircuit built {{1e-6, 0}, {1e6, 0}, 10,
        {d.generatorSide.kind, readBack(d.generatorSide.value)},
        {d.loadSide.kind, readBack(d.loadSide.value)}, readBack(d.C), readBack(d.L)};
    // The values the independent calculation was given.
    EXPECT_EQ(*built.capacitancePF, 15915.0);
    EXPECT_EQ(*built.inductanceUH, 0.015915);
    EXPECT_EQ(built.generatorCanceller.value, 0.0);
    EXPECT_EQ(built.loadCanceller.value, 0.0);

    const Complex zin = inputImpedance(built, 10);
    EXPECT_NEAR(zin.re, 9.9993789221720473e-07, 1e-15);
    EXPECT_NEAR(zin.im, -6.2113570028352876e-05, 1e-13);
    EXPECT_NEAR(returnLossDb(built, 10), 0.004500070555012665, 1e-9);

    // Seen from the load, the same circuit: ngspice gives Zo = 259 + j16094 ohms.
    const BuiltCircuit mirrored {built.ZL, built.Zs, built.frequencyMHz, built.loadCanceller,
        built.generatorCanceller, built.capacitancePF, built.inductanceUH};
    const Complex zo = inputImpedance(mirrored, 10);
    EXPECT_NEAR(zo.re, 259.11197871477459, 1e-6);
    EXPECT_NEAR(zo.im, 16094.369972987756, 1e-5);

    const Response r = analyseResponse(built);
    EXPECT_NEAR(r.returnLossAtDesignDb, 0.004500070555012665, 1e-9);
    EXPECT_EQ(r.range.lowMHz, 5);
    EXPECT_EQ(r.range.highMHz, 20);
    EXPECT_FALSE(r.band10dB);
    EXPECT_FALSE(r.band20dB);
}

TEST(Response, ExtremeFrequenciesGiveNoNaN)
{
    for (const double fx : {1e-300, 1e-30, 1e30, 1e300, inf}) {
        SCOPED_TRACE(fx);
        const double rl = returnLossDb(startExample, fx);
        EXPECT_FALSE(std::isnan(rl));
        EXPECT_GE(rl, 0);
    }
    for (const double f : {1e-300, 1e306, std::numeric_limits<double>::max(), 0.0, -1.0}) {
        SCOPED_TRACE(f);
        BuiltCircuit circuit = startExample;
        circuit.frequencyMHz = f;
        const Response r = analyseResponse(circuit);
        EXPECT_FALSE(std::isnan(r.returnLossAtDesignDb));
        EXPECT_TRUE(std::isfinite(r.range.lowMHz));
        EXPECT_TRUE(std::isfinite(r.range.highMHz));
        EXPECT_LE(r.range.lowMHz, r.range.highMHz);
        for (const ResponsePoint &p : sweepResponse(circuit, r.range, 11))
            EXPECT_FALSE(std::isnan(p.returnLossDb));
    }
}

TEST(Response, SweepIsEvenlySpacedOnALogScale)
{
    const std::vector<ResponsePoint> sweep = sweepResponse(startExample, {0.5, 2}, 5);
    ASSERT_EQ(sweep.size(), 5u);
    const double expected[] = {0.5, 0.70710678118654752, 1, 1.4142135623730950, 2};
    for (std::size_t i = 0; i < sweep.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(sweep[i].frequencyMHz, expected[i], 1e-15);
        EXPECT_EQ(sweep[i].returnLossDb, returnLossDb(startExample, sweep[i].frequencyMHz));
    }
    EXPECT_EQ(sweep.front().frequencyMHz, 0.5);
    EXPECT_EQ(sweep.back().frequencyMHz, 2);
    EXPECT_NEAR(sweep[2].returnLossDb, 98.364052364857793, 1e-6);
}

TEST(Response, SweepOfTooFewPointsOrAnEmptyRange)
{
    EXPECT_TRUE(sweepResponse(startExample, {0.5, 2}, 0).empty());
    EXPECT_TRUE(sweepResponse(startExample, {0.5, 2}, -3).empty());
    EXPECT_TRUE(sweepResponse(startExample, {0, 2}, 10).empty());
    EXPECT_TRUE(sweepResponse(startExample, {2, 0.5}, 10).empty());
    const std::vector<ResponsePoint> one = sweepResponse(startExample, {0.5, 2}, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].frequencyMHz, 0.5);
}

// At f = 1e-306 MHz the elements in pF and µH are near the top of the range of a double, and
// their reactance per MHz beyond it; the circuit is the 1 MHz one with every reactance the
// same at the same fx/f, so its figures are that one's, scaled. At 1 MHz the design gives
// 96.10 dB, a 10 dB band reaching past f/1024 below and to 1.239·f above, and a 20 dB band
// from 0.8792·f to 1.088·f.
TEST(ResponseAtTinyFrequencies, FiguresAreTheScaledOnesNotAnOverflow)
{
    const BuiltCircuit tiny {
        {900, 0}, {1000, 0}, 1e-306, inductor(0), inductor(0), 167.76e306, 150.99e306};
    const Response r = analyseResponse(tiny);
    EXPECT_NEAR(r.returnLossAtDesignDb, 96.10, 0.01);
    ASSERT_TRUE(r.band10dB && r.band20dB);
    EXPECT_FALSE(r.band10dB->lowMHz);
    ASSERT_TRUE(r.band10dB->highMHz && r.band20dB->lowMHz && r.band20dB->highMHz);
    EXPECT_NEAR(*r.band10dB->highMHz / 1e-306, 1.239, 0.001);
    EXPECT_NEAR(*r.band20dB->lowMHz / 1e-306, 0.8792, 0.0001);
    EXPECT_NEAR(*r.band20dB->highMHz / 1e-306, 1.088, 0.001);
    EXPECT_NEAR(returnLossDb(tiny, 1e-306), r.returnLossAtDesignDb, 1e-9);

    // The general model of the same circuit, which the sweep, the widths and the Smith path
    // use, gives the same figures.
    const CircuitModel model = modelOf(tiny);
    const Response m = analyseModel(model, 1e-306);
    EXPECT_NEAR(m.returnLossAtDesignDb, 96.10, 0.01);
    ASSERT_TRUE(m.band20dB && m.band20dB->lowMHz && m.band20dB->highMHz);
    EXPECT_NEAR(*m.band20dB->lowMHz / 1e-306, 0.8792, 0.0001);
    EXPECT_NEAR(*m.band20dB->highMHz / 1e-306, 1.088, 0.001);
    for (const double fx : {0.5e-306, 1e-306, 2e-306})
        EXPECT_NEAR(returnLossDb(model, fx), returnLossDb(tiny, fx), 1e-6) << fx;
}

// 50 + j1e6 to 100 + j70 at 1e-303 MHz: the generator's inductance in µH is beyond the range
// of a double. At 1 MHz the same circuit gives 10.56 dB and a 10 dB band from 0.999999·f to
// 1.00003·f: open on neither side.
TEST(ResponseAtTinyFrequencies, AReactanceBeyondTheRangeInMHzStillGivesItsBand)
{
    const BuiltCircuit tiny {{50, 1e6}, {100, 70}, 1e-303, capacitor(159.15e300),
        capacitor(227.36e304), 225.08e304, 112.54e302};
    const Response r = analyseResponse(tiny);
    EXPECT_NEAR(r.returnLossAtDesignDb, 10.56, 0.01);
    ASSERT_TRUE(r.band10dB);
    ASSERT_TRUE(r.band10dB->lowMHz && r.band10dB->highMHz);
    EXPECT_NEAR(*r.band10dB->lowMHz / 1e-303, 0.999999, 1e-6);
    EXPECT_NEAR(*r.band10dB->highMHz / 1e-303, 1.00003, 1e-5);
    EXPECT_FALSE(r.band20dB);
    const std::vector<ResponsePoint> sweep = sweepResponse(tiny, r.range, 5);
    ASSERT_EQ(sweep.size(), 5u);
    for (const ResponsePoint &p : sweep)
        EXPECT_TRUE(std::isfinite(p.returnLossDb) && p.returnLossDb >= 0);
}

} // namespace
} // namespace velunor::calc
