// ngspice as the judge of the real build: the deck of each design with its standard values and
// a series resistor per lossy part is simulated, and the return loss, the transducer gain and the
// efficiency it prints must be those the program computes, within 0.01 dB.

#include "report/build_report.h"
#include "tests/support/ngspice_run.h"
#include "tests/support/text_or_reason.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

using namespace velunor;

namespace {

struct BuildOracleCase
{
    // Names both the test and the simulation run, so it keeps to letters, digits and underscores
    // and must be unique.
    const char *name;
    // In the order Re(Zs), Im(Zs), Re(ZL), Im(ZL) in ohm, then f in MHz.
    input::FieldTexts texts;
    // Without a series the part is not rounded to a standard value, so whip_160m_lossy tests the
    // losses alone.
    std::optional<calc::Series> seriesC;
    std::optional<calc::Series> seriesL;
    double qL;
    double qC;
    bool pairs;
    friend void PrintTo(const BuildOracleCase &c, std::ostream *os) { *os << c.name; }
};

// An infinite Q stands for a part without resistance; the test below tells it from a lossy one
// with std::isfinite.
constexpr double lossless = std::numeric_limits<double>::infinity();
using calc::Series;

const BuildOracleCase cases[] = {
    {"start_example_e24", {"50", "30", "100", "70", "1"}, Series::E24, Series::E24, 100, 1000,
        false},
    // At 0.8336 MHz the shunt capacitors are 2700.1 pF: 2200 + 470 pF in E6.
    {"start_example_e6_pairs", {"50", "30", "100", "70", "0.8336"}, Series::E6, Series::E6, 100,
        1000, true},
    {"whip_160m_lossy", {"50", "0", "4", "-800", "1.85"}, std::nullopt, std::nullopt, 100, 1000,
        false},
    {"whip_160m_e24", {"50", "0", "4", "-800", "1.85"}, Series::E24, Series::E24, 100, 1000, false},
    {"whip_80m_e12", {"50", "0", "10", "-400", "3.6"}, Series::E12, Series::E12, 200, 2000, false},
    {"end_fed_40m", {"50", "0", "2450", "0", "7.1"}, Series::E24, Series::E24, 150, lossless,
        false},
    {"amplifier_4_to_1_20m", {"12.5", "0", "50", "0", "14"}, Series::E24, Series::E24, 100, 500,
        false},
    {"vhf_stage", {"50", "25", "200", "-60", "145"}, Series::E24, Series::E12, 80, 300, false},
    {"vhf_amplifier_output", {"5", "-3", "50", "0", "145"}, Series::E12, Series::E12, 60, 400,
        false},
    {"ratio_1000_to_1", {"5", "0", "5000", "0", "3.5"}, Series::E96, Series::E96, 120, 1000, false},
    {"equal_resistances", {"50", "30", "50", "70", "1"}, Series::E24, Series::E24, 100, 1000,
        false},
    {"capacitors_lossless", {"75", "-20", "300", "45", "14.2"}, Series::E192, Series::E48, 250,
        lossless, false},
};

struct Simulation
{
    // True only when all three figures were found in the output; until then they stay 0 and mean
    // nothing.
    bool ran = false;
    double returnLossDb = 0;
    double gainDb = 0;
    double efficiency = 0;
    // Kept even when a figure is missing, so that the failing test can show what ngspice printed.
    // Empty when the run gave no output.
    std::string output;
};

Simulation simulate(const std::string &deck, const std::string &name)
{
    Simulation s;
    const std::optional<std::string> output = velunor::test::runNgspice(deck, "build_" + name);
    if (!output)
        return s;
    s.output = *output;
    const auto rl = velunor::test::printedValue(s.output, "rl_db");
    const auto gain = velunor::test::printedValue(s.output, "gain_db");
    const auto efficiency = velunor::test::printedValue(s.output, "efficiency");
    // One missing figure discards the other two, so no default 0 is compared as if ngspice had
    // printed it.
    s.ran = rl && gain && efficiency;
    if (s.ran) {
        s.returnLossDb = *rl;
        s.gainDb = *gain;
        s.efficiency = *efficiency;
    }
    return s;
}

class BuildOracleTest : public velunor::test::NgspiceTest<BuildOracleCase>
{
};

// The deck and the figures come from the same texts and options by separate calls. Counting the
// resistors first shows that the losses are in the deck before its results are compared.
TEST_P(BuildOracleTest, NgspiceGivesTheBuildsFigures)
{
    const BuildOracleCase &c = GetParam();
    calc::BuildOptions options;
    options.seriesC = c.seriesC;
    options.seriesL = c.seriesL;
    options.qL = c.qL;
    options.qC = c.qC;
    options.pairs = c.pairs;
    const report::TextOrReason result = report::netlist(c.texts, options);
    ASSERT_TRUE(test::hasText(result)) << test::reasonOf(result);
    const std::string deck = test::textOf(result);
    const std::optional<report::BuildFigures> figures
        = report::buildFigures(report::evaluate(c.texts), options);
    ASSERT_TRUE(figures);

    // One resistor in the subcircuit per lossy part, none for a lossless one.
    const auto lossy = static_cast<std::size_t>(std::count_if(
        figures->build.parts.begin(), figures->build.parts.end(), [&c](const calc::RealPart &part) {
            // Each kind of part has its own Q: in end_fed_40m qC is infinite, so only the
            // inductors count.
            return std::isfinite(part.kind == calc::ElementKind::Capacitor ? c.qC : c.qL);
        }));
    // Resistors outside the subcircuit must not be counted, so the deck is cut from .subckt up to
    // .ends. If .subckt is missing, substr throws and the test fails.
    const std::string subcircuit
        = deck.substr(deck.find(".subckt"), deck.find(".ends") - deck.find(".subckt"));
    std::size_t resistors = 0;
    // In a SPICE deck the first letter of a line gives the element's type. The newline in the
    // pattern keeps an R inside a name or a value from counting.
    for (std::size_t at = subcircuit.find("\nR"); at != std::string::npos;
         at = subcircuit.find("\nR", at + 1))
        ++resistors;
    EXPECT_EQ(resistors, lossy);

    // Without this check a pairs case would still pass if every part were a single standard value.
    if (c.pairs) {
        EXPECT_TRUE(std::ranges::any_of(figures->build.parts,
            [](const calc::RealPart &part) { return part.pair.has_value(); }));
    }

    const Simulation s = simulate(deck, c.name);
    // Stops here when a figure is missing, with the simulator's output as the explanation.
    ASSERT_TRUE(s.ran) << s.output;
    EXPECT_NEAR(figures->point.returnLossDb, s.returnLossDb, 0.01);
    EXPECT_NEAR(figures->point.gainDb, s.gainDb, 0.01);
    // The efficiency is not in decibels, so it has a tolerance of its own.
    EXPECT_NEAR(figures->point.efficiency, s.efficiency, 1e-4);
    // A network of passive parts cannot deliver more than the generator's available power, so its
    // transducer gain is at most 0 dB.
    EXPECT_LE(figures->point.gainDb, 0);
}

INSTANTIATE_TEST_SUITE_P(Designs, BuildOracleTest, testing::ValuesIn(cases),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
