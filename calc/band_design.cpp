#include "calc/band_design.h"

#include "calc/network_design.h"

#include <nlopt.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <exception>
#include <limits>
#include <numbers>
#include <utility>

namespace velunor::calc {

namespace {

using Z = std::complex<double>;

constexpr double infinity = std::numeric_limits<double>::infinity();

// The search: the random search's box around the start and the polish's, in decades; the
// frequencies of each stage; the evaluations each may spend per value optimised.
constexpr double globalDecades = 2;
constexpr double localDecades = 5;
constexpr int globalPoints = 16;
constexpr int localPoints = 256;
// A controlled random search and a multi-level single-linkage search (low-discrepancy points,
// each local search a subplex of at most localSearchEvaluationsPerValue per value).
constexpr std::array<std::pair<nlopt::algorithm, int>, 2> globalSearches {{
    {nlopt::GN_CRS2_LM, 12000},
    {nlopt::G_MLSL_LDS, 6000},
}};
constexpr int localSearchEvaluationsPerValue = 100;
constexpr int localEvaluationsPerValue = 600;

// The most elements a band design optimises: the three-section ladder's.
constexpr std::size_t maxElements = 6;

// The dense sweep of worstReturnLoss and its refinement.
constexpr int densePoints = 2049;
constexpr int refinedMinima = 4;

double angular(double frequencyMHz)
{
    return angularPerMHz * frequencyMHz;
}

Z impedanceOf(const ImpedanceAt &part, double fxMHz)
{
    return toStdComplex(part(fxMHz));
}

// The terminals and the element kinds on a grid of the band: what the objective needs, computed
// once per grid.
class BandGrid
{
public:
    BandGrid(const CircuitModel &terminals, FrequencyBand band, int points,
        std::vector<NetworkElement> elements)
        : m_elements(std::move(elements))
    {
        for (int i = 0; i < points; ++i) {
            const double f = band.lowMHz + (band.highMHz - band.lowMHz) * i / (points - 1);
            m_angular.push_back(angular(f));
            m_sources.push_back(impedanceOf(terminals.source, f));
            m_loads.push_back(impedanceOf(terminals.load, f));
        }
    }

    // The largest |Γ| over the grid for the element values exp(logs).
    double worstReflection(const std::vector<double> &logs) const
    {
        // Each element's reactance is its coefficient times ω (inductor) or over ω (capacitor).
        std::array<double, maxElements> coefficients {};
        for (std::size_t k = 0; k < m_elements.size(); ++k) {
            const double value = std::exp(logs[k]);
            coefficients[k]
                = m_elements[k].kind == ElementKind::Inductor ? value : -1000000 / value;
        }
        double worst = 0;
        for (std::size_t i = 0; i < m_angular.size(); ++i) {
            const double w = m_angular[i];
            Z z = m_loads[i];
            for (std::size_t k = m_elements.size(); k-- > 0;) {
                const double x = m_elements[k].kind == ElementKind::Inductor ? w * coefficients[k]
                                                                             : coefficients[k] / w;
                if (m_elements[k].position == Position::Series)
                    z += Z {0, x};
                else
                    z = 1.0 / (1.0 / z + Z {0, -1 / x});
            }
            const double gamma = std::abs((z - std::conj(m_sources[i])) / (z + m_sources[i]));
            if (!std::isfinite(gamma))
                return 1;
            worst = std::max(worst, gamma);
        }
        return worst;
    }

private:
    std::vector<NetworkElement> m_elements;
    std::vector<double> m_angular;
    std::vector<Z> m_sources;
    std::vector<Z> m_loads;
};

// One stage of the search: the objective and the best point it has seen, which is what the
// stage gives even where NLopt stops with an exception (a round-off limit).
struct Stage
{
    const BandGrid *grid = nullptr;
    std::vector<double> best;
    double bestValue = infinity;
};

double objective(const std::vector<double> &x, std::vector<double> &gradient, void *data)
{
    (void)gradient; // derivative-free algorithms only
    auto *stage = static_cast<Stage *>(data);
    const double value = stage->grid->worstReflection(x);
    if (value < stage->bestValue) {
        stage->bestValue = value;
        stage->best = x;
    }
    return value;
}

// Runs one NLopt algorithm from x within start ± decades (natural logarithms of the values).
std::vector<double> runStage(nlopt::algorithm algorithm, const BandGrid &grid,
    const std::vector<double> &start, const std::vector<double> &x, double decades, int evaluations)
{
    const std::size_t n = x.size();
    nlopt::opt opt(algorithm, static_cast<unsigned>(n));
    std::vector<double> lower(n);
    std::vector<double> upper(n);
    const double span = decades * std::numbers::ln10;
    for (std::size_t k = 0; k < n; ++k) {
        lower[k] = start[k] - span;
        upper[k] = start[k] + span;
    }
    opt.set_lower_bounds(lower);
    opt.set_upper_bounds(upper);
    Stage stage;
    stage.grid = &grid;
    stage.best = x;
    opt.set_min_objective(objective, &stage);
    opt.set_maxeval(evaluations);
    if (algorithm == nlopt::G_MLSL_LDS) {
        nlopt::opt local(nlopt::LN_SBPLX, static_cast<unsigned>(n));
        local.set_xtol_rel(1e-4);
        local.set_maxeval(localSearchEvaluationsPerValue * static_cast<int>(n));
        opt.set_local_optimizer(local);
    }
    opt.set_xtol_rel(1e-9);
    std::vector<double> point = x;
    for (std::size_t k = 0; k < n; ++k)
        point[k] = std::clamp(point[k], lower[k], upper[k]);
    try {
        double value = 0;
        opt.optimize(point, value);
    } catch (const std::exception &) {
        // The best point seen stands (a round-off limit, a forced stop).
    }
    return stage.best;
}

// A starting network: its elements (values at the analytic design) and its variant.
struct Start
{
    Variant variant = Variant::LowPass;
    std::vector<NetworkElement> elements;
};

NetworkElement seriesInductor(double x, double frequencyMHz)
{
    return {Position::Series, ElementKind::Inductor, x / angular(frequencyMHz), {}};
}

NetworkElement shuntCapacitor(double b, double frequencyMHz)
{
    return {Position::Shunt, ElementKind::Capacitor, b * 1000000 / angular(frequencyMHz), {}};
}

// The least Q of an L section in a ladder's start: a section between equal resistances still
// gets elements whose logarithms exist.
constexpr double leastSectionQ = 0.1;

double sectionQ(double high, double low)
{
    return std::max(std::sqrt(std::max(high / low - 1, 0.0)), leastSectionQ);
}

// A low-pass ladder of n L sections through the geometric intermediate resistances, with the
// shunt capacitors at the generator side of each section (capacitorAtGenerator: C L C L, for a
// load of lower resistance) or at the load side (L C L C). The terminal's reactance (or
// susceptance) is absorbed into the element beside it where that leaves it positive.
std::optional<Start> ladderStart(const Terminals &t, int sections, bool capacitorAtGenerator)
{
    const double f = t.frequencyMHz;
    const Z zs = toStdComplex(t.Zs);
    const Z zl = toStdComplex(t.ZL);
    if (!(zs.real() > 0) || !(zl.real() > 0))
        return std::nullopt;
    const Z ys = 1.0 / zs;
    const Z yl = 1.0 / zl;
    // The resistances at the two ends as the end elements see them: parallel-equivalent beside
    // a shunt element, series beside a series one.
    const double first = capacitorAtGenerator ? 1 / ys.real() : zs.real();
    const double last = capacitorAtGenerator ? zl.real() : 1 / yl.real();
    // The shunt capacitors sit at the higher resistance of each section.
    if (capacitorAtGenerator ? !(first > last) : !(last > first))
        return std::nullopt;
    std::vector<double> resistances;
    for (int k = 0; k <= sections; ++k)
        resistances.push_back(
            std::pow(first, 1 - double(k) / sections) * std::pow(last, double(k) / sections));
    Start start;
    for (int k = 1; k <= sections; ++k) {
        const double a = resistances[std::size_t(k - 1)];
        const double b = resistances[std::size_t(k)];
        if (capacitorAtGenerator) {
            const double q = sectionQ(a, b);
            double susceptance = q / a;
            if (k == 1 && susceptance - ys.imag() > 0)
                susceptance -= ys.imag();
            double reactance = q * b;
            if (k == sections && reactance - zl.imag() > 0)
                reactance -= zl.imag();
            start.elements.push_back(shuntCapacitor(susceptance, f));
            start.elements.push_back(seriesInductor(reactance, f));
        } else {
            const double q = sectionQ(b, a);
            double reactance = q * a;
            if (k == 1 && reactance - zs.imag() > 0)
                reactance -= zs.imag();
            double susceptance = q / b;
            if (k == sections && susceptance - yl.imag() > 0)
                susceptance -= yl.imag();
            start.elements.push_back(seriesInductor(reactance, f));
            start.elements.push_back(shuntCapacitor(susceptance, f));
        }
    }
    return start;
}

std::vector<Start> startsOf(const Terminals &t, Topology topology)
{
    std::vector<Start> starts;
    const auto add = [&](const std::optional<Network> &network) {
        if (network && !network->elements.empty())
            starts.push_back({network->variant, network->elements});
    };
    switch (topology) {
    case Topology::L:
        for (const Network &network : lNetworks(t))
            add(network);
        break;
    case Topology::Pi:
    case Topology::T: {
        const double q = minimumQ(topology, t) + 0.1;
        for (const Variant variant : {Variant::LowPass, Variant::HighPass})
            add(topology == Topology::Pi ? piNetwork(t, variant, q) : tNetwork(t, variant, q));
        break;
    }
    case Topology::Ladder2:
    case Topology::Ladder3: {
        const int sections = topology == Topology::Ladder2 ? 2 : 3;
        for (const bool atGenerator : {true, false})
            if (auto start = ladderStart(t, sections, atGenerator))
                starts.push_back(std::move(*start));
        break;
    }
    case Topology::Seed:
        break;
    }
    return starts;
}

// The frequency of the lowest return loss between a and b (a local minimum inside), by golden
// section.
double goldenMinimum(const CircuitModel &model, double a, double b)
{
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double c = b - ratio * (b - a);
    double d = a + ratio * (b - a);
    double fc = returnLossDb(model, c);
    double fd = returnLossDb(model, d);
    while (b - a > 1e-10 * b) {
        if (fc < fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - ratio * (b - a);
            fc = returnLossDb(model, c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + ratio * (b - a);
            fd = returnLossDb(model, d);
        }
    }
    return fc < fd ? c : d;
}

} // namespace

std::optional<BandProblem> bandProblem(
    const CircuitModel &terminals, double designMHz, FrequencyBand band)
{
    if (!(std::isfinite(band.lowMHz) && std::isfinite(band.highMHz) && band.lowMHz > 0
            && band.lowMHz < band.highMHz))
        return BandProblem::Empty;
    if (!(designMHz >= band.lowMHz && designMHz <= band.highMHz))
        return BandProblem::MissesDesign;
    if (band.lowMHz < terminals.lowestMHz || band.highMHz > terminals.highestMHz)
        return BandProblem::OutsideRange;
    return std::nullopt;
}

WorstPoint worstReturnLoss(const CircuitModel &model, FrequencyBand band)
{
    std::vector<double> frequencies(densePoints);
    std::vector<double> losses(densePoints);
    for (int i = 0; i < densePoints; ++i) {
        const double f = i == densePoints - 1
            ? band.highMHz
            : band.lowMHz + (band.highMHz - band.lowMHz) * i / (densePoints - 1);
        frequencies[std::size_t(i)] = f;
        losses[std::size_t(i)] = returnLossDb(model, f);
    }
    WorstPoint worst {infinity, band.lowMHz};
    for (std::size_t i = 0; i < frequencies.size(); ++i)
        if (losses[i] < worst.returnLossDb)
            worst = {losses[i], frequencies[i]};
    // The interior minima of the sweep, lowest first; each refined between its neighbours.
    std::vector<std::size_t> minima;
    for (std::size_t i = 1; i + 1 < losses.size(); ++i)
        if (losses[i] <= losses[i - 1] && losses[i] <= losses[i + 1])
            minima.push_back(i);
    std::ranges::stable_sort(
        minima, [&](std::size_t a, std::size_t b) { return losses[a] < losses[b]; });
    if (minima.size() > refinedMinima)
        minima.resize(refinedMinima);
    for (const std::size_t i : minima) {
        const double f = goldenMinimum(model, frequencies[i - 1], frequencies[i + 1]);
        const double loss = returnLossDb(model, f);
        if (loss < worst.returnLossDb)
            worst = {loss, f};
    }
    return worst;
}

BodeFanoLimit bodeFanoLimit(const ImpedanceAt &load, FrequencyBand band)
{
    const double f0 = band.centreMHz();
    const double h = 1e-5 * f0;
    const Z z0 = impedanceOf(load, f0);
    const Z slope = (impedanceOf(load, f0 + h) - impedanceOf(load, f0 - h)) / (2 * h);
    // The tuning reactance −Im(Z(f0)) grows with f as an inductor's (X/f) or falls as a
    // capacitor's (−X/f): its slope is |Im(Z(f0))|/f0 either way.
    const Z tuned = slope + Z {0, std::fabs(z0.imag()) / f0};
    BodeFanoLimit limit;
    if (!(z0.real() > 0)) {
        limit.loadQ = limit.boundDb = std::numeric_limits<double>::quiet_NaN();
        return limit;
    }
    limit.loadQ = f0 * std::abs(tuned) / (2 * z0.real());
    limit.boundDb = 20 * std::log10(std::numbers::e) * std::numbers::pi
        / (limit.loadQ * band.fractionalWidth());
    return limit;
}

CircuitModel bandModel(const Network &network, const CircuitModel &terminals)
{
    CircuitModel model;
    model.source = terminals.source;
    model.load = terminals.load;
    model.lowestMHz = terminals.lowestMHz;
    model.highestMHz = terminals.highestMHz;
    const std::vector<std::string> names = elementNames(network);
    for (std::size_t i = 0; i < network.elements.size(); ++i)
        model.parts.push_back(
            {network.elements[i].position, elementPart(network.elements[i]), names[i]});
    return model;
}

std::optional<BandDesign> bandDesign(const CircuitModel &terminals, double designMHz,
    FrequencyBand band, Topology topology, std::uint32_t seed)
{
    if (bandProblem(terminals, designMHz, band))
        return std::nullopt;
    const Terminals t {terminals.source(designMHz), terminals.load(designMHz), designMHz};
    if (!(t.Zs.re > 0) || !(t.ZL.re > 0))
        return std::nullopt;
    std::optional<BandDesign> best;
    for (const Start &start : startsOf(t, topology)) {
        std::vector<double> logs(start.elements.size());
        std::ranges::transform(start.elements, logs.begin(),
            [](const NetworkElement &element) { return std::log(element.value); });
        const int n = static_cast<int>(logs.size());
        if (logs.size() > maxElements)
            continue;
        const BandGrid coarse(terminals, band, globalPoints, start.elements);
        const BandGrid fine(terminals, band, localPoints, start.elements);
        // Two global searches from the start, each polished; the better network is kept.
        for (const auto &[algorithm, evaluations] : globalSearches) {
            // Two values are searched well enough by the random search alone.
            if (algorithm == nlopt::G_MLSL_LDS && n <= 2)
                continue;
            nlopt::srand(seed);
            std::vector<double> x
                = runStage(algorithm, coarse, logs, logs, globalDecades, evaluations * n);
            x = runStage(
                nlopt::LN_SBPLX, fine, logs, x, localDecades, localEvaluationsPerValue * n);
            BandDesign design;
            design.network.topology = topology;
            design.network.variant = start.variant;
            design.network.Zs = t.Zs;
            design.network.ZL = t.ZL;
            design.network.frequencyMHz = designMHz;
            design.network.elements = start.elements;
            for (std::size_t k = 0; k < x.size(); ++k)
                design.network.elements[k].value = std::exp(x[k]);
            design.worst = worstReturnLoss(bandModel(design.network, terminals), band);
            if (!best || design.worst.returnLossDb > best->worst.returnLossDb)
                best = std::move(design);
        }
    }
    return best;
}

std::vector<Topology> bandTopologies()
{
    return {Topology::L, Topology::Pi, Topology::T, Topology::Ladder2, Topology::Ladder3};
}

std::vector<BandDesign> bandDesigns(
    const CircuitModel &terminals, double designMHz, FrequencyBand band, std::uint32_t seed)
{
    std::vector<BandDesign> designs;
    for (const Topology topology : bandTopologies())
        if (auto design = bandDesign(terminals, designMHz, band, topology, seed))
            designs.push_back(std::move(*design));
    std::ranges::stable_sort(designs, [](const BandDesign &a, const BandDesign &b) {
        return a.worst.returnLossDb > b.worst.returnLossDb;
    });
    return designs;
}

} // namespace velunor::calc
