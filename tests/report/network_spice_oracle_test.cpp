// ngspice, which no one here wrote, as the judge of every network's deck: for a table of designs
// (HF transmitter outputs at 12.5 Ω and 3 Ω, VHF stages, antennas with large reactances, both
// orders of Rs and RL) the impedance the generator sees at f must be conj(Zs), and the gains the
// deck prints at 2f and 3f must be the program's harmonic figures.
//
// The program designs with the seed's π (3.141592654); ngspice takes the farads and henries of
// the deck with its own π, so each reactance there is off by a relative 1.3e-10. Through the
// highest-Q designs below this moves Zin by a few parts in 10⁶ of |Zs|: the match is judged to a
// relative 1e-5 (a return loss above 100 dB).

#include "calc/network_figures.h"
#include "report/network_report.h"
#include "tests/support/ngspice_run.h"
#include "tests/support/text_or_reason.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <ostream>
#include <string>

using namespace velunor;

namespace {

using Z = std::complex<double>;
using calc::Topology;
using calc::Variant;

struct NetworkCase
{
    const char *name;
    input::FieldTexts texts;
    report::NetworkChoice choice;
    double matchTolerance = 1e-5; ///< relative to |Zs|
};

void PrintTo(const NetworkCase &c, std::ostream *os)
{
    *os << c.name;
}

constexpr Variant low = Variant::LowPass;
constexpr Variant high = Variant::HighPass;

const NetworkCase networkCases[] = {
    // HF transmitter outputs.
    {"hf_12_5_ohm_pi_q10", {"12.5", "0", "50", "0", "14"}, {Topology::Pi, low, 10}},
    {"hf_12_5_ohm_t_q10", {"12.5", "0", "50", "0", "14"}, {Topology::T, low, 10}},
    {"hf_12_5_ohm_l", {"12.5", "0", "50", "0", "14"}, {Topology::L, low, {}}},
    {"hf_12_5_ohm_pi_highpass", {"12.5", "0", "50", "0", "21"}, {Topology::Pi, high, 5}},
    {"hf_3_ohm_pi_q12", {"3", "0", "50", "0", "7.1"}, {Topology::Pi, low, 12}},
    {"hf_3_ohm_t_complex_source", {"3", "1.5", "50", "0", "28"}, {Topology::T, low, 10}},
    {"hf_3_ohm_l_highpass", {"3", "0", "50", "0", "3.6"}, {Topology::L, high, {}}},
    // VHF stages.
    {"vhf_t", {"50", "0", "200", "0", "145"}, {Topology::T, low, 10}},
    {"vhf_complex_pi_highpass", {"75", "-20", "25", "10", "144"}, {Topology::Pi, high, 6}},
    {"vhf_complex_l_highpass", {"50", "25", "200", "-60", "145"}, {Topology::L, high, {}}},
    // Antennas with large reactances.
    {"short_whip_l", {"50", "0", "4", "-800", "1.85"}, {Topology::L, low, {}}},
    {"short_whip_pi_default_q", {"50", "0", "4", "-800", "1.85"}, {Topology::Pi, low, {}}},
    {"short_whip_t_highpass", {"50", "0", "4", "-800", "1.85"}, {Topology::T, high, 10}},
    {"dipole_40m_pi", {"50", "0", "36", "11", "7.1"}, {Topology::Pi, low, 10}},
    {"small_loop_l", {"50", "0", "0.5", "300", "10.1"}, {Topology::L, low, {}}},
    // Both orders of Rs and RL.
    {"reversed_12_5_ohm_pi", {"50", "0", "12.5", "0", "14"}, {Topology::Pi, low, 10}},
    {"reversed_complex_t", {"200", "30", "50", "-20", "50"}, {Topology::T, low, 5}},
    {"reversed_complex_t_highpass", {"200", "30", "50", "-20", "50"}, {Topology::T, high, 5}},
    {"start_example_l_highpass", {"50", "30", "100", "70", "1"}, {Topology::L, high, {}}},
    // The seed's design through the same deck: its five shown digits limit its match.
    {"seed_start_example", {"50", "30", "100", "70", "1"}, {Topology::Seed, low, {}}, 1e-3},
};

struct Simulation
{
    bool ran = false;
    Z zin;
    double gainDb = 0;
    double gain2fDb = 0;
    double gain3fDb = 0;
    std::string output;
};

Simulation simulate(const std::string &deck, const std::string &name)
{
    Simulation s;
    const std::optional<std::string> output = test::runNgspice(deck, name);
    if (!output)
        return s;
    s.output = *output;
    const auto re = test::printedValue(s.output, "real(zin)");
    const auto im = test::printedValue(s.output, "imag(zin)");
    const auto gain = test::printedValue(s.output, "gain_db");
    const auto gain2 = test::printedValue(s.output, "gain_2f_db");
    const auto gain3 = test::printedValue(s.output, "gain_3f_db");
    s.ran = re && im && gain && gain2 && gain3;
    if (s.ran) {
        s.zin = {*re, *im};
        s.gainDb = *gain;
        s.gain2fDb = *gain2;
        s.gain3fDb = *gain3;
    }
    return s;
}

class NetworkSpiceOracleTest : public test::NgspiceTest<NetworkCase>
{
};

TEST_P(NetworkSpiceOracleTest, MatchAtFAndTheHarmonicGains)
{
    const NetworkCase &c = GetParam();
    const report::Evaluation e = report::evaluate(c.texts);
    const auto chosen = report::chosenNetwork(e, c.choice);
    ASSERT_TRUE(std::holds_alternative<calc::Network>(chosen))
        << std::get<report::Reason>(chosen).message;
    const auto &network = std::get<calc::Network>(chosen);
    const report::TextOrReason deck = report::networkNetlist(c.texts, network, nullptr);
    ASSERT_TRUE(test::hasText(deck)) << test::reasonOf(deck);
    const Simulation s = simulate(test::textOf(deck), c.name);
    ASSERT_TRUE(s.ran) << s.output << test::textOf(deck);

    const Z conjugateZs(e.inputs.reZs, -e.inputs.imZs);
    EXPECT_LT(std::abs(s.zin - conjugateZs), c.matchTolerance * std::abs(conjugateZs))
        << "Zin = " << s.zin;
    // Lossless: all the available power reaches the load at f.
    EXPECT_NEAR(s.gainDb, 0, 1e-6);
    const calc::NetworkFigures figures = calc::figuresOf(network);
    EXPECT_NEAR(s.gain2fDb, figures.harmonics[0].gainDb, 1e-6);
    EXPECT_NEAR(s.gain3fDb, figures.harmonics[1].gainDb, 1e-6);
}

// The same network from velunor-calc's own reading of the options: the deck of the choice.
TEST_P(NetworkSpiceOracleTest, DeckOfTheChoiceIsTheNetworks)
{
    const NetworkCase &c = GetParam();
    const auto chosen = report::chosenNetwork(report::evaluate(c.texts), c.choice);
    ASSERT_TRUE(std::holds_alternative<calc::Network>(chosen));
    EXPECT_EQ(test::textOf(report::networkNetlist(c.texts, c.choice, calc::BuildOptions {})),
        test::textOf(report::networkNetlist(c.texts, std::get<calc::Network>(chosen), nullptr)));
}

INSTANTIATE_TEST_SUITE_P(Designs, NetworkSpiceOracleTest, testing::ValuesIn(networkCases),
    [](const auto &row) { return std::string(row.param.name); });

struct BuildCase
{
    const char *name;
    input::FieldTexts texts;
    report::NetworkChoice choice;
};

void PrintTo(const BuildCase &c, std::ostream *os)
{
    *os << c.name;
}

const BuildCase buildCases[] = {
    {"hf_pi_e24", {"12.5", "0", "50", "0", "14"}, {Topology::Pi, low, 10}},
    {"whip_l_e12", {"50", "0", "4", "-800", "1.85"}, {Topology::L, low, {}}},
    {"vhf_t_highpass_e24", {"50", "0", "200", "0", "145"}, {Topology::T, high, 4}},
};

class NetworkBuildOracleTest : public test::NgspiceTest<BuildCase>
{
};

// The real build's deck: standard values and a resistance |X|/Q at f for each part; its return
// loss and gain at f are the build's operating point.
TEST_P(NetworkBuildOracleTest, BuildAtF)
{
    const BuildCase &c = GetParam();
    calc::BuildOptions options;
    options.seriesC = calc::Series::E24;
    options.seriesL = calc::Series::E12;
    options.qL = 120;
    options.qC = 800;
    const auto chosen = report::chosenNetwork(report::evaluate(c.texts), c.choice);
    ASSERT_TRUE(std::holds_alternative<calc::Network>(chosen));
    const calc::RealBuild build = calc::realBuild(std::get<calc::Network>(chosen), options);
    const report::TextOrReason deck = report::networkNetlist(c.texts, c.choice, options);
    ASSERT_TRUE(test::hasText(deck)) << test::reasonOf(deck);
    const std::optional<std::string> output = test::runNgspice(test::textOf(deck), c.name);
    ASSERT_TRUE(output);
    const calc::OperatingPoint point = calc::buildOperatingPoint(build);
    const auto rl = test::printedValue(*output, "rl_db");
    const auto gain = test::printedValue(*output, "gain_db");
    ASSERT_TRUE(rl && gain) << *output;
    EXPECT_NEAR(*rl, point.returnLossDb, 1e-6);
    EXPECT_NEAR(*gain, point.gainDb, 1e-6);
    EXPECT_LT(*gain, -0.01); // the parts' loss is there
}

INSTANTIATE_TEST_SUITE_P(Builds, NetworkBuildOracleTest, testing::ValuesIn(buildCases),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
