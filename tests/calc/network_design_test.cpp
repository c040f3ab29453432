#include "calc/network_design.h"
#include "calc/network_figures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <ostream>
#include <string>

namespace velunor::calc {
namespace {

// Every design is checked by a cascade written here from the element values alone: each
// element's reactance from its value at f (the program's 2·PI with PI = 3.141592654), chained as
// ABCD matrices from the generator to the load, the generator and the load modelled at n·f as a
// resistance with the inductance or capacitance of their reactance at f.

using Z = std::complex<double>;
constexpr double twoPi = 2 * 3.141592654;

Z terminalAt(Complex atF, double f, double fx)
{
    const double x = atF.im > 0 ? atF.im * fx / f : atF.im * f / fx;
    return {atF.re, x};
}

Z elementAt(const NetworkElement &e, double fx)
{
    return e.kind == ElementKind::Inductor ? Z(0, twoPi * fx * e.value)
                                           : Z(0, -1e6 / (twoPi * fx * e.value));
}

struct Cascade
{
    Z zin;
    double gainDb;
};

Cascade cascadeAt(const Network &n, double fx)
{
    Z a = 1, b = 0, c = 0, d = 1;
    for (const NetworkElement &e : n.elements) {
        const Z z = elementAt(e, fx);
        if (e.position == Position::Series) {
            b += a * z;
            d += c * z;
        } else {
            a += b / z;
            c += d / z;
        }
    }
    const Z zs = terminalAt(n.Zs, n.frequencyMHz, fx);
    const Z zl = terminalAt(n.ZL, n.frequencyMHz, fx);
    const Z v1 = a * zl + b;
    const Z i1 = c * zl + d;
    // One ampere into the load: its power Re(ZL) over the generator's available power.
    const double available = std::norm(v1 + zs * i1) / (4 * zs.real());
    return {v1 / i1, 10 * std::log10(zl.real() / available)};
}

struct Load
{
    const char *name;
    Complex Zs;
    Complex ZL;
    double f;
};

std::ostream &operator<<(std::ostream &os, const Load &l)
{
    return os << l.name;
}

// HF transmitter outputs, VHF stages and antennas with large reactances, in both orders.
const Load loads[] = {
    {"HF_12_5_ohm_output_14MHz", {12.5, 0}, {50, 0}, 14},
    {"HF_3_ohm_output_7MHz", {3, 0}, {50, 0}, 7.1},
    {"antenna_back_to_12_5_ohm", {50, 0}, {12.5, 0}, 14},
    {"VHF_stage_145MHz", {8, -3}, {50, 0}, 145},
    {"VHF_input_from_50_ohm", {50, 0}, {25, 40}, 100},
    {"start_example", {50, 30}, {100, 70}, 1},
    {"dipole_40m_inductive", {50, 0}, {60, 11}, 7.1},
    {"short_whip_160m", {50, 0}, {4, -800}, 1.85},
    {"small_loop", {50, 0}, {0.05, 300}, 10},
};

class NetworkDesigns : public testing::TestWithParam<Load>
{
protected:
    Terminals terminals() const { return {GetParam().Zs, GetParam().ZL, GetParam().f}; }

    static void expectExact(const Network &n)
    {
        const Z zin = cascadeAt(n, n.frequencyMHz).zin;
        const Z target = std::conj(Z(n.Zs.re, n.Zs.im));
        EXPECT_LE(std::abs(zin - target) / std::abs(target), 1e-9) << zin;
        for (const NetworkElement &e : n.elements)
            EXPECT_GT(e.value, 0);
    }
};

Complex admittanceOf(Complex z)
{
    const Z y = 1.0 / Z(z.re, z.im);
    return {y.real(), y.imag()};
}

// The susceptance (siemens) an element adds at f, or its reactance (ohms).
double susceptanceAt(const NetworkElement &e, double f)
{
    return -1.0 / elementAt(e, f).imag();
}

TEST_P(NetworkDesigns, EveryLNetworkMatchesAtItsOwnQ)
{
    const std::vector<Network> ls = lNetworks(terminals());
    ASSERT_GE(ls.size(), 2u);
    EXPECT_LE(ls.size(), 4u);
    for (const Network &n : ls) {
        expectExact(n);
        ASSERT_LE(n.elements.size(), 2u);
        // Q from the element values: the shunt side's total susceptance times its
        // parallel-equivalent resistance.
        const bool shuntFirst = n.elements.front().position == Position::Shunt;
        const Complex terminal = shuntFirst ? n.Zs : n.ZL;
        const Complex y = admittanceOf(terminal);
        const NetworkElement &shunt = shuntFirst ? n.elements.front() : n.elements.back();
        const double total
            = y.im + (shunt.position == Position::Shunt ? susceptanceAt(shunt, n.frequencyMHz) : 0);
        EXPECT_NEAR(std::fabs(total) / y.re, n.q, 1e-9 * n.q);
        const double rl = shuntFirst ? n.ZL.re : n.Zs.re;
        EXPECT_NEAR(n.q, std::sqrt(1 / y.re / rl - 1), 1e-9 * n.q);
    }
}

TEST_P(NetworkDesigns, PiOfChosenQMatchesWithThatQAtTheHighSide)
{
    const double q = std::max(10.0, 1.5 * minimumQ(Topology::Pi, terminals()));
    for (const Variant v : {Variant::LowPass, Variant::HighPass}) {
        const auto n = piNetwork(terminals(), v, q);
        ASSERT_TRUE(n);
        expectExact(*n);
        const Complex ys = admittanceOf(n->Zs);
        const Complex yl = admittanceOf(n->ZL);
        const bool highAtGenerator = 1 / ys.re >= 1 / yl.re;
        const Complex y = highAtGenerator ? ys : yl;
        const NetworkElement &end = highAtGenerator ? n->elements.front() : n->elements.back();
        ASSERT_EQ(end.position, Position::Shunt);
        const double total = y.im + susceptanceAt(end, n->frequencyMHz);
        EXPECT_NEAR((1 / y.re) * std::fabs(total), q, 1e-9 * q);
        // Low-pass: the series arm is an inductor; high-pass: a capacitor.
        ASSERT_EQ(n->elements.size(), 3u);
        EXPECT_EQ(n->elements[1].kind,
            v == Variant::LowPass ? ElementKind::Inductor : ElementKind::Capacitor);
    }
}

TEST_P(NetworkDesigns, TOfChosenQMatchesWithThatQAtTheLowSide)
{
    const double q = std::max(10.0, 1.5 * minimumQ(Topology::T, terminals()));
    for (const Variant v : {Variant::LowPass, Variant::HighPass}) {
        const auto n = tNetwork(terminals(), v, q);
        ASSERT_TRUE(n);
        expectExact(*n);
        const bool lowAtGenerator = n->Zs.re <= n->ZL.re;
        const Complex z = lowAtGenerator ? n->Zs : n->ZL;
        const NetworkElement &end = lowAtGenerator ? n->elements.front() : n->elements.back();
        ASSERT_EQ(end.position, Position::Series);
        const double total = z.im + elementAt(end, n->frequencyMHz).imag();
        EXPECT_NEAR(std::fabs(total) / z.re, q, 1e-9 * q);
        ASSERT_EQ(n->elements.size(), 3u);
        EXPECT_EQ(n->elements[1].kind,
            v == Variant::LowPass ? ElementKind::Capacitor : ElementKind::Inductor);
    }
}

TEST_P(NetworkDesigns, HarmonicsAreTheCascadesGainAtMultiplesOfF)
{
    const auto n = piNetwork(
        terminals(), Variant::LowPass, std::max(10.0, 1.5 * minimumQ(Topology::Pi, terminals())));
    ASSERT_TRUE(n);
    const NetworkFigures figures = figuresOf(*n);
    EXPECT_EQ(figures.parts, 3);
    for (const HarmonicGain &h : figures.harmonics)
        EXPECT_NEAR(h.gainDb, cascadeAt(*n, h.n * n->frequencyMHz).gainDb, 1e-6) << h.n;
}

INSTANTIATE_TEST_SUITE_P(Loads, NetworkDesigns, testing::ValuesIn(loads),
    [](const testing::TestParamInfo<Load> &p) { return std::string(p.param.name); });

// Measured outside the program: at 12.5 → 50 Ω and 14 MHz a low-pass pi of loaded Q 10 passes the
// second harmonic at −32.8 dB and the third at −44.9 dB.
TEST(PiHarmonics, TransmitterOutputAtQ10)
{
    const auto n = piNetwork({{12.5, 0}, {50, 0}, 14}, Variant::LowPass, 10);
    ASSERT_TRUE(n);
    const NetworkFigures figures = figuresOf(*n);
    EXPECT_NEAR(figures.harmonics[0].gainDb, -32.8, 0.1);
    EXPECT_NEAR(figures.harmonics[1].gainDb, -44.9, 0.1);
    // The loaded Q the RF convention reads: f over the 3 dB bandwidth.
    ASSERT_TRUE(figures.loadedQ && figures.band3dB);
    EXPECT_DOUBLE_EQ(*figures.loadedQ, 14 / (*figures.band3dB->highMHz - *figures.band3dB->lowMHz));
}

TEST(DesignRefusals, QBelowTheMinimumZeroOrNotANumber)
{
    const Terminals t {{12.5, 0}, {50, 0}, 14};
    // √(50/12.5 − 1) = √3 for both the pi and the T of real terminals.
    EXPECT_NEAR(minimumQ(Topology::Pi, t), std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(minimumQ(Topology::T, t), std::sqrt(3.0), 1e-12);
    for (const double q : std::array {1.7, 0.0, -5.0, std::nan(""), HUGE_VAL}) {
        EXPECT_FALSE(piNetwork(t, Variant::LowPass, q)) << q;
        EXPECT_FALSE(tNetwork(t, Variant::HighPass, q)) << q;
    }
    EXPECT_TRUE(piNetwork(t, Variant::LowPass, 1.75));
    // No positive resistance: nothing to design.
    EXPECT_TRUE(lNetworks({{0, 0}, {50, 0}, 14}).empty());
    EXPECT_FALSE(piNetwork({{50, 0}, {-5, 0}, 14}, Variant::LowPass, 10));
}

// The 40 m dipole's +j11 Ω is absorbed into the adjacent series element, never a separate part.
TEST(Absorption, TerminalReactanceGoesIntoTheNeighbouringElement)
{
    const auto t = tNetwork({{50, 0}, {60, 11}, 7.1}, Variant::LowPass, 3);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->elements.size(), 3u);
    const auto pi = piNetwork({{50, 0}, {60, 11}, 7.1}, Variant::LowPass, 3);
    ASSERT_TRUE(pi);
    EXPECT_EQ(pi->elements.size(), 3u);
    // Equal real terminals: the L network is no network at all.
    const std::vector<Network> equal = lNetworks({{50, 0}, {50, 0}, 7.1});
    ASSERT_EQ(equal.size(), 1u);
    EXPECT_TRUE(equal.front().elements.empty());
}

} // namespace
} // namespace velunor::calc
