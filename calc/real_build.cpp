/*
 * Turns a calculated circuit into one of standard parts and finds how its return loss spreads
 * within the tolerances. realBuild chooses the values and records each part's place in the ladder,
 * modelOf fills those places with lossy impedances, and the tolerance figures move the values
 * through a BuildEvaluator, which keeps the terminals fixed and forms the parts' impedances anew.
 * Values, tolerances and draws share the index order of build.parts, which is not the ladder's
 * order for a pi with a generator-side canceller; changing it changes which random number falls to
 * which part.
 */
#include "calc/real_build.h"

#include "calc/ladder_steps.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>

namespace velunor::calc {

namespace {

// The part bought for one shown value: the nearest standard value, or a pair where that is
// further off than its series is made for and the pair comes closer.
RealPart partFor(PartRole role, ElementKind kind, double ideal, const BuildOptions &options)
{
    // Starts as the ideal part with no error, which is what the caller gets when the kind has no
    // series or no standard value is found.
    RealPart part {role, kind, 0, ideal, ideal, 0, std::nullopt, std::nullopt};
    const std::optional<Series> series
        = kind == ElementKind::Capacitor ? options.seriesC : options.seriesL;
    if (!series)
        return part;
    part.single = nearestStandard(ideal, *series);
    if (!part.single)
        return part;
    part.value = part.single->value;
    part.errorPercent = calc::errorPercent(ideal, part.value);
    // With a series made for 5 %, a single value 4 % off stands; one 8 % off is compared with the
    // best pair, and a pair 9 % off is refused. The single value stays recorded even where the
    // pair wins.
    if (options.pairs && std::fabs(part.errorPercent) > seriesTolerancePercent(*series)) {
        const std::optional<StandardPair> pair = bestPair(ideal, *series);
        if (pair
            && std::fabs(calc::errorPercent(ideal, pair->value)) < std::fabs(part.errorPercent)) {
            part.pair = pair;
            part.value = pair->value;
            part.errorPercent = calc::errorPercent(ideal, part.value);
        }
    }
    return part;
}

// One part of the given value in its place in the model.
void place(CircuitModel &model, const RealPart &part, double value, double q)
{
    model.parts[part.place].impedance
        = part.kind == ElementKind::Capacitor ? capacitorPart(value, q) : inductorPart(value, q);
}

double qualityOf(const RealBuild &build, ElementKind kind)
{
    return kind == ElementKind::Capacitor ? build.qC : build.qL;
}

// The k-th smallest (k from 1) of the first `among` of values, which it reorders.
double kthSmallest(std::vector<double> &values, std::size_t k, std::size_t among)
{
    // Rank k sits at index k − 1, so k must lie between 1 and among, and among must not exceed the
    // number of values.
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(k - 1);
    std::nth_element(values.begin(), at, values.begin() + static_cast<std::ptrdiff_t>(among));
    return *at;
}

} // namespace

// Percent becomes a fraction, 5 to 0.05, so that a part's limits are value · (1 ± t).
std::vector<double> tolerances(const RealBuild &build, const BuildOptions &options)
{
    std::vector<double> t;
    t.reserve(build.parts.size());
    std::transform(build.parts.begin(), build.parts.end(), std::back_inserter(t),
        [&options](const RealPart &part) {
            return (part.kind == ElementKind::Capacitor ? options.toleranceCPercent
                                                        : options.toleranceLPercent)
                / 100;
        });
    return t;
}

// Changes the model in place and touches only the places the build's parts take. values needs an
// entry for each of build.parts.
void placeValues(CircuitModel &model, const RealBuild &build, std::span<const double> values)
{
    for (std::size_t i = 0; i < build.parts.size(); ++i) {
        const RealPart &part = build.parts[i];
        place(model, part, values[i], qualityOf(build, part.kind));
    }
}

BuildEvaluator::BuildEvaluator(const CircuitModel &model, const RealBuild &build)
    : m_frequencyMHz(build.frequencyMHz)
    , m_terminals {model.source(build.frequencyMHz), model.load(build.frequencyMHz)}
    , m_impedances(model.parts.size())
{
    // A place that none of the build's parts takes keeps the model's part.
    for (std::size_t p = 0; p < model.parts.size(); ++p) {
        m_positions.push_back(model.parts[p].position);
        if (model.parts[p].impedance)
            m_impedances[p] = model.parts[p].impedance(build.frequencyMHz);
    }
    // Maps ladder places back to part indices for returnLosses, which walks the ladder by place
    // but stores its impedances by part. at() throws for a place outside the ladder.
    m_partAt.assign(model.parts.size(), -1);
    for (const RealPart &part : build.parts) {
        m_partAt.at(part.place) = std::ssize(m_parts);
        m_parts.push_back({part.kind, part.place, qualityOf(build, part.kind)});
    }
}

double BuildEvaluator::returnLoss(std::span<const double> values)
{
    // The steps of returnLossWithParts, inline.
    const double f = m_frequencyMHz;
    // Each call overwrites the impedance of every build part, so nothing carries over from the
    // values of the call before. The object is changed all the same: one evaluator cannot serve
    // two threads at once.
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        const Part &part = m_parts[i];
        Complex &impedance = m_impedances[part.place];
        if (!ladder::plainPartImpedance(part.kind, values[i], part.quality, f, impedance))
            impedance = partImpedance(part.kind, values[i], part.quality, f);
    }
    TwoPort chain;
    for (std::size_t p = 0; p < m_positions.size(); ++p)
        ladder::add<ladder::InlineQuotient>(chain, m_positions[p], toStdComplex(m_impedances[p]));
    return ladder::returnLossOf<ladder::InlineQuotient>(
        ladder::terminalsOf<ladder::InlineQuotient>(chain, m_terminals));
}

// Works in two stages: first the impedances of all builds, part by part, then one ladder chain per
// build. The stride is n, so with n = 256 part 1 of build 5 is at index 261. The work arrays are
// members, so later calls of the same size reuse their memory.
void BuildEvaluator::returnLosses(std::span<const double> values, std::span<double> losses)
{
    const std::size_t n = losses.size();
    const std::size_t k = m_parts.size();
    const double f = m_frequencyMHz;
    m_coefficients.resize(k * n);
    m_resistances.resize(k * n);
    m_reactances.resize(k * n);
    // Part after part, the same arithmetic as plainPartImpedance for every build in one loop per
    // step, which the compiler does two builds at a time; then the builds whose coefficient left
    // the range are formed again as the part's function forms them.
    for (std::size_t i = 0; i < k; ++i) {
        const Part &part = m_parts[i];
        const double q = part.quality;
        const double *value = values.data() + i * n;
        double *coefficient = m_coefficients.data() + i * n;
        double *resistance = m_resistances.data() + i * n;
        double *reactance = m_reactances.data() + i * n;
        if (part.kind == ElementKind::Capacitor) {
            // The million comes from the units: MHz times pF is 10⁻⁶ in SI units, and the
            // reactance is its inverse. For an inductor MHz times µH cancels out, so no factor
            // appears there.
            for (std::size_t b = 0; b < n; ++b)
                coefficient[b] = -1000000 / (angularPerMHz * value[b]);
            for (std::size_t b = 0; b < n; ++b)
                reactance[b] = coefficient[b] / f;
        } else {
            for (std::size_t b = 0; b < n; ++b)
                coefficient[b] = angularPerMHz * value[b];
            for (std::size_t b = 0; b < n; ++b)
                reactance[b] = coefficient[b] * f;
        }
        // An infinite Q gives zero resistance here, so lossless parts need no case of their own.
        // The magnitude is taken because a capacitor's reactance is negative.
        for (std::size_t b = 0; b < n; ++b)
            resistance[b] = std::fabs(reactance[b]) / q;
        for (std::size_t b = 0; b < n; ++b)
            if (!ladder::formsPlainly(coefficient[b], value[b])) {
                const Complex z = partImpedance(part.kind, value[b], q, f);
                resistance[b] = z.re;
                reactance[b] = z.im;
            }
    }
    for (std::size_t b = 0; b < n; ++b) {
        TwoPort chain;
        for (std::size_t p = 0; p < m_positions.size(); ++p) {
            const std::ptrdiff_t i = m_partAt[p];
            // Where i is −1 this index wraps round to a meaningless number; it is not used, as the
            // line below then takes the fixed impedance of the place.
            const std::size_t at = static_cast<std::size_t>(i) * n + b;
            const ladder::Z z = i < 0 ? toStdComplex(m_impedances[p])
                                      : ladder::Z(m_resistances[at], m_reactances[at]);
            ladder::add<ladder::InlineQuotient>(chain, m_positions[p], z);
        }
        losses[b] = ladder::returnLossOf<ladder::InlineQuotient>(
            ladder::terminalsOf<ladder::InlineQuotient>(chain, m_terminals));
    }
}

// Sets up a new evaluator on each call; a loop over many sets of values does better to keep one,
// as drawBuilds does.
double returnLossWith(
    const CircuitModel &model, const RealBuild &build, std::span<const double> values)
{
    return BuildEvaluator(model, build).returnLoss(values);
}

// options.pairs is left out because partFor looks for a pair only once a series is given.
bool BuildOptions::ideal() const
{
    return !seriesC && !seriesL && std::isinf(qL) && std::isinf(qC) && toleranceCPercent == 0
        && toleranceLPercent == 0;
}

RealBuild realBuild(const BuiltCircuit &circuit, const BuildOptions &options)
{
    RealBuild build;
    build.Zs = circuit.Zs;
    build.ZL = circuit.ZL;
    build.frequencyMHz = circuit.frequencyMHz;
    build.qL = options.qL;
    build.qC = options.qC;
    // The ladder's places, from the generator, wires left out; the parts are drawn in the order
    // of PartRole.
    const bool generatorSide = circuit.generatorCanceller.value != 0;
    const bool hasPi = circuit.capacitancePF && circuit.inductanceUH;
    // The pi begins after the generator's canceller, if there is one: it then takes places 1 to 3
    // and the load's canceller 4, otherwise 0 to 2 and 3.
    const std::size_t first = generatorSide ? 1 : 0;
    // A value of zero is a wire and adds no part. The check comes before the place is used, so the
    // place passed for an absent canceller does not matter.
    const auto add = [&](PartRole role, ElementKind kind, double value, std::size_t at) {
        if (value == 0)
            return;
        RealPart part = partFor(role, kind, value, options);
        part.place = at;
        build.parts.push_back(part);
    };
    if (generatorSide)
        build.ladder.push_back({Position::Series, {}, "-Im(Zs)"});
    if (hasPi) {
        build.ladder.push_back({Position::Shunt, {}, "C (lato generatore)"});
        build.ladder.push_back({Position::Series, {}, "L"});
        build.ladder.push_back({Position::Shunt, {}, "C (lato carico)"});
        add(PartRole::CapacitorAtGenerator, ElementKind::Capacitor, *circuit.capacitancePF, first);
        add(PartRole::Inductor, ElementKind::Inductor, *circuit.inductanceUH, first + 1);
        add(PartRole::CapacitorAtLoad, ElementKind::Capacitor, *circuit.capacitancePF, first + 2);
    }
    add(PartRole::GeneratorSide, circuit.generatorCanceller.kind, circuit.generatorCanceller.value,
        0);
    if (circuit.loadCanceller.value != 0)
        build.ladder.push_back({Position::Series, {}, "-Im(ZL)"});
    // The place is the ladder's last entry, so this must follow the push_back above.
    add(PartRole::LoadSide, circuit.loadCanceller.kind, circuit.loadCanceller.value,
        build.ladder.size() - 1);
    return build;
}

// Here parts and ladder grow together, so a part's place equals its index in build.parts.
RealBuild realBuild(const Network &network, const BuildOptions &options)
{
    RealBuild build;
    build.Zs = network.Zs;
    build.ZL = network.ZL;
    build.frequencyMHz = network.frequencyMHz;
    build.qL = options.qL;
    build.qC = options.qC;
    const std::vector<std::string> names = elementNames(network);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const NetworkElement &element = network.elements[i];
        RealPart part = partFor(PartRole::Element, element.kind, element.value, options);
        part.place = i;
        build.ladder.push_back({element.position, {}, names[i]});
        build.parts.push_back(part);
    }
    return build;
}

// A measured generator or load takes precedence over the one modelled from its impedance at f. The
// ladder's entries bring position and name; their impedances are filled in by the loop at the end.
CircuitModel modelOf(const RealBuild &build)
{
    CircuitModel model;
    model.source = build.source ? build.source : terminalPart(build.Zs, build.frequencyMHz);
    model.load = build.load ? build.load : terminalPart(build.ZL, build.frequencyMHz);
    model.lowestMHz = build.lowestMHz;
    model.highestMHz = build.highestMHz;
    model.knotsMHz = build.knotsMHz;
    model.parts = build.ladder;
    for (const RealPart &part : build.parts)
        place(model, part, part.value, qualityOf(build, part.kind));
    return model;
}

OperatingPoint buildOperatingPoint(const RealBuild &build)
{
    return operatingPoint(modelOf(build), build.frequencyMHz);
}

// The factors lie build after build, factor i of build b at b · k + i for k parts, the other way
// round from the values returnLosses takes.
std::vector<double> drawFactors(const RealBuild &build, const BuildOptions &options)
{
    std::vector<double> factors;
    if (options.builds < 1)
        return factors;
    const std::vector<double> t = tolerances(build, options);
    std::mt19937_64 engine(options.seed);
    factors.reserve(static_cast<std::size_t>(options.builds) * build.parts.size());
    for (int b = 0; b < options.builds; ++b)
        for (std::size_t i = 0; i < build.parts.size(); ++i) {
            // The top 53 bits fill a double exactly, so u runs from 0 to just below 1. With t =
            // 0.05, u = 0 gives the factor 0.95 and u = 0.5 gives 1. A part with zero tolerance
            // still uses up a draw, so setting one kind's tolerance to zero does not shift the
            // numbers of the other.
            const double u = static_cast<double>(engine() >> 11) * 0x1p-53;
            factors.push_back(1 + t[i] * (2 * u - 1));
        }
    return factors;
}

std::vector<double> drawnReturnLosses(const RealBuild &build, const BuildOptions &options)
{
    std::vector<double> losses;
    if (options.builds < 1)
        return losses;
    const std::vector<double> t = tolerances(build, options);
    const CircuitModel model = modelOf(build);
    BuildEvaluator evaluator(model, build);
    const std::size_t k = build.parts.size();
    std::vector<double> value(k);
    for (std::size_t i = 0; i < k; ++i)
        value[i] = build.parts[i].value;
    // The builds in blocks that stay in the cache, each block's values part after part.
    constexpr std::size_t block = 256;
    const auto builds = static_cast<std::size_t>(options.builds);
    std::vector<double> values(k * std::min(block, builds));
    losses.resize(builds);
    std::mt19937_64 engine(options.seed);
    // The last block may be shorter: 10000 builds make 39 blocks of 256 and one of 16. The stride
    // in values is that block's n, not the block size.
    for (std::size_t first = 0; first < builds; first += block) {
        const std::size_t n = std::min(block, builds - first);
        // Draws go build by build although the values are stored part by part. Swapping these
        // loops would hand the draws to other parts and make the results depend on the block size.
        // The formula must stay equal to the one in drawFactors.
        for (std::size_t b = 0; b < n; ++b)
            for (std::size_t i = 0; i < k; ++i) {
                const double u = static_cast<double>(engine() >> 11) * 0x1p-53;
                values[i * n + b] = value[i] * (1 + t[i] * (2 * u - 1));
            }
        evaluator.returnLosses(std::span(values).first(k * n), std::span(losses).subspan(first, n));
    }
    return losses;
}

std::optional<ToleranceFigures> drawBuilds(const RealBuild &build, const BuildOptions &options)
{
    if (build.parts.empty() || !options.drawsBuilds() || options.builds < 1)
        return std::nullopt;
    // At least one build is certain here, so the fractions below never divide by zero. Their order
    // no longer matches the draws once kthSmallest has run.
    std::vector<double> losses = drawnReturnLosses(build, options);
    const std::size_t n = losses.size();

    ToleranceFigures figures;
    figures.builds = options.builds;
    figures.seed = options.seed;
    const auto fraction = [&](double levelDb) {
        const auto inside = std::ranges::count_if(losses, [&](double rl) { return rl >= levelDb; });
        return static_cast<double>(inside) / static_cast<double>(n);
    };
    figures.yield10dB = fraction(10);
    figures.yield20dB = fraction(20);
    // k = ⌈p·N⌉ in integers: ⌈N/2⌉ and ⌈5·N/100⌉.
    const std::size_t medianRank = (n + 1) / 2;
    figures.medianDb = kthSmallest(losses, medianRank, n);
    // The median's place parts the losses: the ones before it are the smallest, among which
    // the 5th percentile lies.
    figures.percentile5Db = kthSmallest(losses, (5 * n + 99) / 100, medianRank);

    const std::vector<double> t = tolerances(build, options);
    const CircuitModel model = modelOf(build);
    BuildEvaluator evaluator(model, build);
    std::vector<double> values(build.parts.size());
    const std::size_t k = build.parts.size();
    figures.worstCornerDb = std::numeric_limits<double>::infinity();
    // Bit i of corner sends part i up or down: with three parts, corner 5 (binary 101) puts parts
    // 0 and 2 at +t and part 1 at −t. Each further part doubles the evaluations, and k must stay
    // below the bit width of std::size_t.
    for (std::size_t corner = 0; corner < (std::size_t {1} << k); ++corner) {
        for (std::size_t i = 0; i < k; ++i)
            values[i] = build.parts[i].value * (1 + ((corner >> i) & 1 ? t[i] : -t[i]));
        figures.worstCornerDb = std::min(figures.worstCornerDb, evaluator.returnLoss(values));
    }

    double costliest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < k; ++i) {
        // All values are set back for each part, since the corners and the previous pass leave
        // theirs moved.
        for (std::size_t j = 0; j < k; ++j)
            values[j] = build.parts[j].value;
        double worst = std::numeric_limits<double>::infinity();
        for (const double sign : {1.0, -1.0}) {
            values[i] = build.parts[i].value * (1 + sign * t[i]);
            worst = std::min(worst, evaluator.returnLoss(values));
        }
        // The strict comparison keeps the earlier part of two equals. If no result is finite,
        // index 0 stays.
        if (worst < costliest) {
            costliest = worst;
            figures.mostSensitive = i;
        }
    }
    return figures;
}

} // namespace velunor::calc
