#include "calc/network_design.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace velunor::calc {

namespace {

using Z = std::complex<double>;

// Below this share of the terminal's own resistance or conductance, a reactance or
// susceptance left for an element is rounding: the element is left out.
constexpr double negligible = 1e-12;

double angular(double frequencyMHz)
{
    return angularPerMHz * frequencyMHz;
}

// The element that adds the series reactance x (ohms) at f: an inductor for x > 0.
NetworkElement seriesElement(double x, double frequencyMHz)
{
    const double w = angular(frequencyMHz);
    if (x > 0)
        return {Position::Series, ElementKind::Inductor, x / w, {}};
    return {Position::Series, ElementKind::Capacitor, 1000000 / (w * -x), {}};
}

// The element that adds the shunt susceptance b (siemens) at f: a capacitor for b > 0.
NetworkElement shuntElement(double b, double frequencyMHz)
{
    const double w = angular(frequencyMHz);
    if (b > 0)
        return {Position::Shunt, ElementKind::Capacitor, b * 1000000 / w, {}};
    return {Position::Shunt, ElementKind::Inductor, -1 / (b * w), {}};
}

class Builder
{
public:
    Builder(const Terminals &t, Topology topology, Variant variant, double q)
    {
        m_network.topology = topology;
        m_network.variant = variant;
        m_network.q = q;
        m_network.Zs = t.Zs;
        m_network.ZL = t.ZL;
        m_network.frequencyMHz = t.frequencyMHz;
    }
    // A series element of reactance x, left out where it is negligible beside scale ohms.
    void series(double x, double scale)
    {
        if (std::fabs(x) > negligible * scale)
            m_network.elements.push_back(seriesElement(x, m_network.frequencyMHz));
    }
    void shunt(double b, double scale)
    {
        if (std::fabs(b) > negligible * scale)
            m_network.elements.push_back(shuntElement(b, m_network.frequencyMHz));
    }
    std::optional<Network> finish()
    {
        for (const NetworkElement &e : m_network.elements)
            if (!(std::isfinite(e.value) && e.value > 0))
                return std::nullopt;
        if (!(matchError(m_network) <= designMatchTolerance))
            return std::nullopt;
        return m_network;
    }

private:
    Network m_network;
};

// √(ratio − 1), 0 where rounding takes the ratio a little below 1.
double excess(double ratio)
{
    return std::sqrt(std::max(ratio - 1, 0.0));
}

// A node's total shunt susceptance of the given sign that makes the series equivalent of
// conductance g plus that susceptance a resistance r: |B| = g·√(1/(g·r) − 1).
double nodeSusceptance(double g, double r, double sign)
{
    return sign * g * excess(1 / (g * r));
}

// A side's total series reactance of the given sign that makes the parallel equivalent of
// resistance r plus that reactance a resistance rp: |X| = r·√(rp/r − 1).
double sideReactance(double r, double rp, double sign)
{
    return sign * r * excess(rp / r);
}

// The reactance of the series equivalent of conductance g and susceptance b.
double seriesEquivalentReactance(double g, double b)
{
    return -b / (g * g + b * b);
}

// The susceptance of the parallel equivalent of resistance r and reactance x.
double parallelEquivalentSusceptance(double r, double x)
{
    return -x / (r * r + x * x);
}

bool usable(const Terminals &t)
{
    return t.Zs.re > 0 && t.ZL.re > 0 && std::isfinite(t.Zs.im) && std::isfinite(t.ZL.im)
        && std::isfinite(t.Zs.re) && std::isfinite(t.ZL.re) && std::isfinite(t.frequencyMHz)
        && t.frequencyMHz > 0;
}

Z admittance(Complex z)
{
    return Z(1) / toStdComplex(z);
}

} // namespace

double matchError(const Network &network)
{
    const Complex zin = operatingPoint(modelOf(network), network.frequencyMHz).inputImpedance;
    const Z target = std::conj(toStdComplex(network.Zs));
    return std::abs(toStdComplex(zin) - target) / std::abs(target);
}

std::vector<Network> lNetworks(const Terminals &t)
{
    std::vector<Network> networks;
    if (!usable(t))
        return networks;
    const Z ys = admittance(t.Zs);
    const Z yl = admittance(t.ZL);
    for (const Variant variant : {Variant::LowPass, Variant::HighPass}) {
        const double sign = variant == Variant::LowPass ? 1 : -1;
        // The shunt element at the load: the load's node brought to Re(Zs), the generator's
        // series reactance absorbed into the series element.
        if (1 / yl.real() >= t.Zs.re) {
            const double b = nodeSusceptance(yl.real(), t.Zs.re, sign);
            Builder network(t, Topology::L, variant, std::fabs(b) / yl.real());
            network.series(-t.Zs.im - seriesEquivalentReactance(yl.real(), b), t.Zs.re);
            network.shunt(b - yl.imag(), yl.real());
            if (auto n = network.finish())
                networks.push_back(std::move(*n));
        }
        // The shunt element at the generator.
        if (1 / ys.real() >= t.ZL.re) {
            const double b = nodeSusceptance(ys.real(), t.ZL.re, sign);
            Builder network(t, Topology::L, variant, std::fabs(b) / ys.real());
            network.shunt(b - ys.imag(), ys.real());
            network.series(-t.ZL.im - seriesEquivalentReactance(ys.real(), b), t.ZL.re);
            if (auto n = network.finish())
                networks.push_back(std::move(*n));
        }
    }
    // Equal resistances give one network twice (no shunt element): keep the first.
    std::vector<Network> distinct;
    for (Network &n : networks)
        if (std::ranges::none_of(
                distinct, [&](const Network &d) { return d.elements == n.elements; }))
            distinct.push_back(std::move(n));
    return distinct;
}

double minimumQ(Topology topology, const Terminals &t)
{
    double a = t.Zs.re;
    double b = t.ZL.re;
    if (topology == Topology::Pi) {
        a = 1 / admittance(t.Zs).real();
        b = 1 / admittance(t.ZL).real();
    }
    return excess(std::max(a, b) / std::min(a, b));
}

std::optional<Network> piNetwork(const Terminals &t, Variant variant, double q)
{
    if (!usable(t) || !std::isfinite(q) || !(q > 0) || q < minimumQ(Topology::Pi, t))
        return std::nullopt;
    const Z ys = admittance(t.Zs);
    const Z yl = admittance(t.ZL);
    const double rh = std::max(1 / ys.real(), 1 / yl.real());
    const double rv = rh / (1 + q * q);
    const double sign = variant == Variant::LowPass ? 1 : -1;
    const double bs = nodeSusceptance(ys.real(), rv, sign);
    const double bl = nodeSusceptance(yl.real(), rv, sign);
    // Conjugate at the virtual resistance: the series arm cancels both sides' reactances.
    const double x
        = -(seriesEquivalentReactance(ys.real(), bs) + seriesEquivalentReactance(yl.real(), bl));
    Builder network(t, Topology::Pi, variant, q);
    network.shunt(bs - ys.imag(), ys.real());
    network.series(x, rv);
    network.shunt(bl - yl.imag(), yl.real());
    return network.finish();
}

std::optional<Network> tNetwork(const Terminals &t, Variant variant, double q)
{
    if (!usable(t) || !std::isfinite(q) || !(q > 0) || q < minimumQ(Topology::T, t))
        return std::nullopt;
    const double rl = std::min(t.Zs.re, t.ZL.re);
    const double rv = rl * (1 + q * q);
    const double sign = variant == Variant::LowPass ? 1 : -1;
    const double xs = sideReactance(t.Zs.re, rv, sign);
    const double xl = sideReactance(t.ZL.re, rv, sign);
    const double b = -(
        parallelEquivalentSusceptance(t.Zs.re, xs) + parallelEquivalentSusceptance(t.ZL.re, xl));
    Builder network(t, Topology::T, variant, q);
    network.series(xs - t.Zs.im, t.Zs.re);
    network.shunt(b, 1 / rv);
    network.series(xl - t.ZL.im, t.ZL.re);
    return network.finish();
}

} // namespace velunor::calc
