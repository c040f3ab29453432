// ngspice, which no one here wrote, as the judge of the netlist: it simulates the deck of each
// design, and the impedance the generator sees must be conj(Zs) to within what the five digits
// of the shown element values explain, with a return loss above 40 dB on every realistic
// design. The analysis over frequency of the built circuit must agree with ngspice's AC sweep
// of the same deck.

#include "calc/response.h"
#include "report/design_report.h"
#include "tests/support/ngspice_run.h"
#include "tests/support/text_or_reason.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <ostream>
#include <ranges>
#include <string>
#include <vector>

using namespace velunor;

namespace {

using Z = std::complex<double>;

struct OracleCase
{
    const char *name;
    input::FieldTexts texts;
    bool realistic; ///< a design an engineer would build; five digits are then plenty
};

// The case's name, for the test listing.
void PrintTo(const OracleCase &c, std::ostream *os)
{
    *os << c.name;
}

const OracleCase oracleCases[] = {
    {"start_example", {"50", "30", "100", "70", "1"}, true},
    {"inductor_branches", {"50", "-30", "100", "-70", "1"}, true},
    {"mixed_14MHz", {"75", "-20", "300", "45", "14.2"}, true},
    {"high_ratio", {"5", "10", "2000", "-300", "3.5"}, true},
    {"low_ratio", {"600", "-50", "12", "8", "0.455"}, true},
    {"vhf", {"50", "25", "200", "-60", "145"}, true},
    {"ghz", {"50", "-10", "25", "5", "2400"}, true},
    {"zero_imaginary_parts", {"50", "0", "100", "0", "1"}, true},
    // One canceller a wire, the pi kept: the wire's two ends are one node, the pi's.
    {"load_canceller_wire_pi_kept", {"50", "30", "100", "0", "1"}, true},
    {"generator_canceller_wire_pi_kept", {"50", "0", "100", "70", "1"}, true},
    {"equal_resistances", {"50", "30", "50", "70", "1"}, true},
    {"equal_resistances_two_wires", {"50", "0", "50", "0", "10"}, true},
    {"ratio_of_ten_to_the_twelfth", {"1E-6", "0", "1E6", "0", "10"}, false},
};

struct Simulation
{
    bool ran = false;
    Z zin;
    double returnLossDb = std::numeric_limits<double>::quiet_NaN();
    std::string output;
};

Simulation simulate(const std::string &deck, const std::string &name)
{
    Simulation s;
    const std::optional<std::string> output = velunor::test::runNgspice(deck, name);
    if (!output)
        return s;
    s.output = *output;
    const auto re = velunor::test::printedValue(s.output, "real(zin)");
    const auto im = velunor::test::printedValue(s.output, "imag(zin)");
    const auto rl = velunor::test::printedValue(s.output, "rl_db");
    s.ran = re && im && rl;
    if (s.ran) {
        s.zin = {*re, *im};
        s.returnLossDb = *rl;
    }
    return s;
}

// The same deck analysed at another frequency: its one AC line moved to fx MHz.
std::string atFrequency(const std::string &deck, double fxMHz)
{
    const std::size_t start = deck.find("\n.ac lin 1 ");
    const std::size_t end = deck.find('\n', start + 1);
    std::ostringstream hertz;
    hertz.precision(17);
    hertz << fxMHz * 1e6;
    return deck.substr(0, start) + "\n.ac lin 1 " + hertz.str() + " " + hertz.str()
        + deck.substr(end);
}

// The tolerance the five shown digits allow. The circuit of the subcircuit and the load is
// modelled here on its own (complex arithmetic on the element values, the load as Re(ZL) +
// j·Im(ZL)); each element value in turn moves by half a unit of its fifth digit, and the moves
// of Zin add up to the worst case.
struct Element
{
    bool shunt;
    bool capacitor;
    double value; ///< pF or µH
};

/// Zin of the ladder `elements`, listed from the load towards the generator's terminal.
Z inputImpedance(const std::vector<Element> &elements, Z load, double frequencyMHz)
{
    const double w = 2 * std::numbers::pi * frequencyMHz;
    Z z = load;
    for (const Element &element : elements) {
        if (element.value == 0)
            continue; // a wire
        const Z x = element.capacitor ? Z(0, -1e6 / (w * element.value)) : Z(0, w * element.value);
        z = element.shunt ? 1.0 / (1.0 / z + 1.0 / x) : z + x;
    }
    return z;
}

double halfUnitOfFifthDigit(double value)
{
    return 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(value))) - 4);
}

double roundingTolerance(const report::Evaluation &e)
{
    using calc::ElementKind;
    const calc::Design &d = e.design;
    // From the load to the generator's terminal.
    std::vector<Element> elements {
        {false, d.loadSide.kind == ElementKind::Capacitor, d.loadSide.value}};
    if (!d.equalResistances) {
        elements.push_back({true, true, d.C});
        elements.push_back({false, false, d.L});
        elements.push_back({true, true, d.C});
    }
    elements.push_back(
        {false, d.generatorSide.kind == ElementKind::Capacitor, d.generatorSide.value});

    const Z load(e.inputs.reZL, e.inputs.imZL);
    const double f = e.inputs.frequencyMHz;
    const Z exact = inputImpedance(elements, load, f);
    double tolerance = 0;
    for (Element &element : elements) {
        if (element.value == 0)
            continue;
        const double value = element.value;
        element.value = value + halfUnitOfFifthDigit(value);
        tolerance += std::abs(inputImpedance(elements, load, f) - exact);
        element.value = value;
    }
    // ngspice prints twelve digits.
    return tolerance + 1e-10 * std::abs(exact);
}

class SpiceOracleTest : public velunor::test::NgspiceTest<OracleCase>
{
};

TEST_P(SpiceOracleTest, GeneratorSeesTheConjugateOfZs)
{
    const OracleCase &c = GetParam();
    const report::TextOrReason deck = report::netlist(c.texts);
    ASSERT_TRUE(test::hasText(deck)) << test::reasonOf(deck);
    const Simulation s = simulate(test::textOf(deck), c.name);
    ASSERT_TRUE(s.ran) << s.output;

    const report::Evaluation e = report::evaluate(c.texts);
    const Z conjugateZs(e.inputs.reZs, -e.inputs.imZs);
    const double tolerance = roundingTolerance(e);
    EXPECT_LE(std::abs(s.zin - conjugateZs), tolerance)
        << "Zin = " << s.zin << ", conj(Zs) = " << conjugateZs;
    if (c.realistic) {
        EXPECT_GT(s.returnLossDb, 40.0);
        // Five digits give a tolerance well inside a 40 dB match (|Γ| = 0.01).
        EXPECT_LT(tolerance, 0.01 * std::abs(conjugateZs));
    } else {
        EXPECT_LT(s.returnLossDb, 10.0);
    }
}

TEST_P(SpiceOracleTest, ReturnLossOverFrequencyAgreesWithTheAcSweep)
{
    const OracleCase &c = GetParam();
    const report::TextOrReason deck = report::netlist(c.texts);
    ASSERT_TRUE(test::hasText(deck)) << test::reasonOf(deck);
    const calc::BuiltCircuit circuit = test::builtCircuitOf(c.texts);
    const double f = circuit.frequencyMHz;
    int index = 0;
    for (double factor : {0.5, 0.8, 0.97, 1.0, 1.03, 1.25, 2.0}) {
        const double fx = factor * f;
        const Simulation s = simulate(
            atFrequency(test::textOf(deck), fx), std::string(c.name) + std::to_string(index++));
        ASSERT_TRUE(s.ran) << s.output;
        const double analysed = calc::returnLossDb(circuit, fx);
        if (s.returnLossDb < 80) {
            EXPECT_NEAR(analysed, s.returnLossDb, 0.01) << "at " << fx << " MHz";
        } else {
            EXPECT_GT(analysed, 79.99) << "at " << fx << " MHz, ngspice " << s.returnLossDb;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, SpiceOracleTest, testing::ValuesIn(oracleCases),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
