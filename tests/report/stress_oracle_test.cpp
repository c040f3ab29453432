// ngspice as the judge of each part's stress and of the network's S-parameters: a deck written
// here from the network's elements, driven at the stated available power, prints every part's
// voltage and current; the program's figures must be the same.

#include "calc/network_design.h"
#include "calc/part_stress.h"
#include "calc/real_build.h"
#include "tests/support/ngspice_run.h"
#include "tests/support/text_or_reason.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>

using namespace velunor;

namespace {

struct StressCase
{
    const char *name;
    std::function<calc::Network()> network;
    double powerW;
    double q; // every part's Q, infinite for lossless parts
    friend void PrintTo(const StressCase &c, std::ostream *os) { *os << c.name; }
};

const StressCase stressCases[] = {
    {"seed_12_5_ohm_output_100W",
        [] {
            return calc::networkOf(test::builtCircuitOf({"12.5", "0", "50", "0", "14"}));
        },
        100, HUGE_VAL},
    {"pi_q10_100W_lossy",
        [] {
            return *calc::piNetwork({{12.5, 0}, {50, 0}, 14}, calc::Variant::LowPass, 10);
        },
        100, 150},
    {"t_highpass_5W",
        [] {
            return *calc::tNetwork({{50, 0}, {200, 0}, 145}, calc::Variant::HighPass, 4);
        },
        5, HUGE_VAL},
};

class StressOracle : public test::NgspiceTest<StressCase>
{
};

// The deck: a source of open-circuit voltage √(4·Rs·P) RMS (its AC magnitude is the peak), each
// element behind a 0 V source that measures its current, a lossy part with its series resistor.
std::string deckOf(const calc::Network &n, double powerW, double q)
{
    std::ostringstream d;
    d.precision(17);
    const double f = n.frequencyMHz * 1e6;
    d << "* stress\nVS src 0 DC 0 AC " << std::sqrt(4 * n.Zs.re * powerW) * std::sqrt(2.0) << "\n";
    d << "RS src n0 " << n.Zs.re << "\n";
    int node = 0;
    for (std::size_t i = 0; i < n.elements.size(); ++i) {
        const calc::NetworkElement &e = n.elements[i];
        const bool capacitor = e.kind == calc::ElementKind::Capacitor;
        const double x
            = capacitor ? -1 / (2 * M_PI * f * e.value * 1e-12) : 2 * M_PI * f * e.value * 1e-6;
        const std::string from = "n" + std::to_string(node);
        const std::string to
            = e.position == calc::Position::Series ? "n" + std::to_string(node + 1) : "0";
        d << "VP" << i << " " << from << " m" << i << " 0\n";
        std::string at = "m" + std::to_string(i);
        if (std::isfinite(q)) {
            d << "RP" << i << " " << at << " r" << i << " " << std::fabs(x) / q << "\n";
            at = "r" + std::to_string(i);
        }
        d << (capacitor ? "C" : "L") << i << " " << at << " " << to << " "
          << (capacitor ? e.value * 1e-12 : e.value * 1e-6) << "\n";
        if (e.position == calc::Position::Series)
            ++node;
    }
    d << "RL n" << node << " 0 " << n.ZL.re << "\n.ac lin 1 " << f << " " << f
      << "\n.control\nrun\n";
    for (std::size_t i = 0; i < n.elements.size(); ++i) {
        d << "let i" << i << " = mag(i(vp" << i << "))\n";
        d << "print i" << i << "\n";
    }
    d << "let pload = " << n.ZL.re << " * mag(v(n" << node << "))^2 / " << n.ZL.re << "^2 / 2\n";
    d << "print pload\nquit 0\n.endc\n.end\n";
    return d.str();
}

TEST_P(StressOracle, CurrentsAndLoadPowerAreNgspices)
{
    const StressCase &c = GetParam();
    const calc::Network n = c.network();
    calc::CircuitModel model = calc::modelOf(n);
    for (std::size_t i = 0; i < n.elements.size(); ++i)
        model.parts[i].impedance = calc::elementPart(n.elements[i], c.q);
    const calc::StressFigures s = calc::stressAt(model, n.frequencyMHz, c.powerW);
    const auto out = test::runNgspice(deckOf(n, c.powerW, c.q), c.name);
    ASSERT_TRUE(out);
    for (std::size_t i = 0; i < n.elements.size(); ++i) {
        const auto peak = test::printedValue(*out, "i" + std::to_string(i));
        ASSERT_TRUE(peak) << *out;
        EXPECT_NEAR(s.parts[i].currentRmsA, *peak / std::sqrt(2.0), 1e-6 * *peak) << i;
        // The voltage across a lossless part is its current times its reactance.
        const double x = std::fabs(calc::reactanceAt(n.elements[i], n.frequencyMHz));
        const double r = std::isfinite(c.q) ? x / c.q : 0;
        EXPECT_NEAR(s.parts[i].voltagePeakV, *peak * std::hypot(x, r), 1e-6 * *peak * x) << i;
        EXPECT_NEAR(
            s.parts[i].dissipationW, *peak * *peak / 2 * r, 1e-6 + 1e-6 * s.parts[i].dissipationW);
    }
    const auto pload = test::printedValue(*out, "pload");
    ASSERT_TRUE(pload);
    EXPECT_NEAR(s.loadW, *pload, 1e-6 * c.powerW);
    if (!std::isfinite(c.q)) {
        EXPECT_NEAR(s.loadW, c.powerW, 1e-6 * c.powerW); // a lossless match delivers it all
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, StressOracle, testing::ValuesIn(stressCases),
    [](const testing::TestParamInfo<StressCase> &p) { return std::string(p.param.name); });

// S-parameters from the two-port, checked by terminating it: Γin = S11 + S12·S21·ΓL/(1 − S22·ΓL)
// against z0 must give the generator's own Zin, and a lossless network is unitary.
TEST(SParameters, TerminatedTheyGiveTheInputImpedanceAndLosslessIsUnitary)
{
    using Z = std::complex<double>;
    const calc::Network n = *calc::piNetwork({{12.5, 0}, {50, 0}, 14}, calc::Variant::LowPass, 10);
    const calc::CircuitModel model = calc::modelOf(n);
    for (const double fx : {7.0, 14.0, 28.0}) {
        const auto s = calc::sParametersAt(model, fx, 50);
        const Z s11(s[0].re, s[0].im), s21(s[1].re, s[1].im), s12(s[2].re, s[2].im),
            s22(s[3].re, s[3].im);
        const Z gl = (Z(50) - 50.0) / (Z(50) + 50.0);
        const Z gin = s11 + s12 * s21 * gl / (1.0 - s22 * gl);
        const Z zin = 50.0 * (1.0 + gin) / (1.0 - gin);
        const calc::Complex expected = calc::operatingPoint(model, fx).inputImpedance;
        EXPECT_NEAR(zin.real(), expected.re, 1e-9 * std::abs(zin));
        EXPECT_NEAR(zin.imag(), expected.im, 1e-9 * std::abs(zin));
        EXPECT_NEAR(std::norm(s11) + std::norm(s21), 1, 1e-12);
        EXPECT_NEAR(std::abs(s12 - s21), 0, 1e-12);
    }
}

} // namespace
