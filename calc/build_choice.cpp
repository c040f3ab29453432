/*
 * Turns a build of nearest standard values into a better one by exhaustive search, and finds which
 * part to make adjustable and to what value. The search expands each part into candidates, forms
 * their full product and scores every combination on one circuit model, by return loss at the
 * design frequency, by the worst over a band, or by counting tolerance draws that pass 20 dB. The
 * trim solves for the best reactance in closed form and repeats that for each drawn build.
 * Tolerance draws lie in one flat array, the factor of part i in build b at b·k + i for k parts,
 * and the loops here rely on that layout.
 */
#include "calc/build_choice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <numeric>

namespace velunor::calc {

namespace {

using Z = std::complex<double>;

// The candidates' values of one combination, the first part's index varying slowest.
struct Combination
{
    // index[i] selects from the candidates of part i and values[i] is the value found there, so
    // both run parallel to the build's parts. The values are kept beside the indices so that
    // scoring need not go back to the candidate lists.
    std::vector<std::size_t> index;
    std::vector<double> values;
};

// Every combination of the parts' candidates, in order.
std::vector<Combination> combinations(const std::vector<std::vector<RealPart>> &candidates)
{
    // The product grows from one empty combination; starting from an empty list would leave it
    // empty for good. Candidate counts of 2 and 3 give (0,0), (0,1), (0,2), (1,0), (1,1), (1,2).
    // The size multiplies with each part: five candidates for each of four parts make 625
    // combinations.
    std::vector<Combination> all {Combination {}};
    for (const std::vector<RealPart> &choices : candidates) {
        std::vector<Combination> next;
        next.reserve(all.size() * choices.size());
        for (const Combination &c : all)
            for (std::size_t k = 0; k < choices.size(); ++k) {
                Combination more = c;
                more.index.push_back(k);
                more.values.push_back(choices[k].value);
                next.push_back(std::move(more));
            }
        all = std::move(next);
    }
    return all;
}

// The candidate lists must be in the order of nearest.parts, since c.index[i] is looked up in
// candidates[i]. Role and place stay those of the nearest build, so a choice changes what is
// bought and not where it sits in the circuit.
RealBuild withChoice(const RealBuild &nearest, const std::vector<std::vector<RealPart>> &candidates,
    const Combination &c)
{
    RealBuild build = nearest;
    for (std::size_t i = 0; i < build.parts.size(); ++i) {
        RealPart chosen = candidates[i][c.index[i]];
        chosen.role = nearest.parts[i].role;
        chosen.place = nearest.parts[i].place;
        build.parts[i] = chosen;
    }
    return build;
}

// The reflection coefficient at f of the model as it stands.
Z reflectionAt(const CircuitModel &model, double f)
{
    // The conjugate in the numerator makes Γ zero at a conjugate match: a source of 50 + 10j and
    // an input of 50 − 10j give 0/100. The model must already hold the values to be measured, so
    // placeValues comes before this call.
    const Z zin = toStdComplex(operatingPoint(model, f).inputImpedance);
    const Z zs = toStdComplex(model.source(f));
    return (zin - std::conj(zs)) / (zin + zs);
}

double angular(double f)
{
    return angularPerMHz * f;
}

// A part's value (pF or µH) of reactance x at f, and back.
double valueOfReactance(ElementKind kind, double x, double f)
{
    // A capacitor's reactance is negative, hence the −x, which brings the value out positive. A
    // reactance of the wrong sign for the kind would give a negative value; bestTrimValue drops
    // those before converting.
    return kind == ElementKind::Inductor ? x / angular(f) : 1000000 / (angular(f) * -x);
}

double reactanceOfValue(ElementKind kind, double value, double f)
{
    return kind == ElementKind::Inductor ? angular(f) * value : -1000000 / (angular(f) * value);
}

// Solves the 3×3 system m·x = v by Cramer's rule.
std::array<Z, 3> solve(const std::array<std::array<Z, 3>, 3> &m, const std::array<Z, 3> &v)
{
    const auto det = [](const std::array<std::array<Z, 3>, 3> &a) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1])
            - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0])
            + a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    // A singular system makes this determinant zero and the quotients below non-finite. Nothing is
    // checked here; the caller has to cope with such coefficients.
    const Z d = det(m);
    std::array<Z, 3> x;
    for (std::size_t col = 0; col < 3; ++col) {
        std::array<std::array<Z, 3>, 3> mc = m;
        for (std::size_t row = 0; row < 3; ++row)
            mc[row][col] = v[row];
        x[col] = det(mc) / d;
    }
    return x;
}

// The k-th smallest (k from 1) of values, which it reorders.
double kthSmallest(std::vector<double> &values, std::size_t k)
{
    // k must lie in 1 to values.size(), as k = 0 would point before the first element. The callers
    // round their ranks up in integers, which keeps k at 1 or more for a single value.
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(k - 1);
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

} // namespace

std::vector<RealPart> partCandidates(const RealPart &part, const BuildOptions &options)
{
    const std::optional<Series> series
        = part.kind == ElementKind::Capacitor ? options.seriesC : options.seriesL;
    if (!series)
        return {part};
    std::vector<RealPart> candidates;
    for (const StandardValue &s : nearestStandards(part.ideal, *series, 4)) {
        // Copying the part keeps its kind, ideal value, role and place. The pair is cleared below
        // because the nearest build may already hold one, which would contradict the new single
        // value.
        RealPart c = part;
        c.single = s;
        c.pair.reset();
        c.value = s.value;
        c.errorPercent = errorPercent(part.ideal, s.value);
        candidates.push_back(c);
    }
    // The pair goes in last, after the single values, and this order matters: optimiseBuild keeps
    // the earlier of two equal scores.
    if (options.pairs)
        if (const std::optional<StandardPair> pair = bestPair(part.ideal, *series)) {
            RealPart c = part;
            c.single = nearestStandard(part.ideal, *series);
            c.pair = pair;
            c.value = pair->value;
            c.errorPercent = errorPercent(part.ideal, pair->value);
            candidates.push_back(c);
        }
    // The list returned is never empty. An empty one would wipe out the whole product in
    // combinations, and with it every choice for the other parts.
    if (candidates.empty())
        candidates.push_back(part);
    return candidates;
}

namespace {

constexpr int bandPoints = 401;

// The band's grid: bandPoints frequencies evenly spaced on a log scale, both ends exact.
std::vector<double> bandGrid(double lowMHz, double highMHz)
{
    // The ends are assigned rather than computed so that rounding in pow cannot move them off the
    // band. From 100 to 400 MHz, point 200 is 100·4^0.5 = 200 MHz, the geometric middle. The low
    // edge must be above zero.
    std::vector<double> grid(bandPoints);
    const double ratio = highMHz / lowMHz;
    for (int i = 0; i < bandPoints; ++i)
        grid[static_cast<std::size_t>(i)] = i == 0 ? lowMHz
            : i == bandPoints - 1
            ? highMHz
            : lowMHz * std::pow(ratio, static_cast<double>(i) / (bandPoints - 1));
    return grid;
}

// The least return loss over the grid, gridLoss(i) at its i-th point, refined by a golden-section
// search between the least point's neighbours, rlAt(fx) anywhere.
template <typename GridLoss, typename LossAt>
double worstOver(const std::vector<double> &grid, const GridLoss &gridLoss, const LossAt &rlAt)
{
    std::size_t least = 0;
    double worst = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < grid.size(); ++i) {
        // A NaN loss fails the comparison and is passed over. The strict test keeps the lowest
        // frequency among equal minima.
        const double rl = gridLoss(i);
        if (rl < worst) {
            worst = rl;
            least = i;
        }
    }
    // At either end of the grid the missing neighbour is replaced by the end itself, so the
    // bracket is one step wide there and the search stays inside the band.
    double a = grid[least > 0 ? least - 1 : 0];
    double b = grid[std::min(least + 1, grid.size() - 1)];
    constexpr double golden = 0.6180339887498949;
    double c = b - golden * (b - a);
    double d = a + golden * (b - a);
    double fc = rlAt(c);
    double fd = rlAt(d);
    // The invariant is a < c < d < b with fc and fd the losses at c and d. Because golden² = 1 −
    // golden, the surviving inner point falls where the next round needs it, so each round costs
    // one new evaluation. For 100 to 400 MHz the bracket starts about 0.7 % wide and takes some 33
    // rounds. The tolerance is relative to a, which must be positive.
    while (b - a > 1e-9 * a) {
        if (fc < fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - golden * (b - a);
            fc = rlAt(c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + golden * (b - a);
            fd = rlAt(d);
        }
    }
    // The grid's minimum takes part as well, so refining can lower the result but not raise it,
    // even if the loss has more than one dip inside the bracket.
    return std::min({worst, fc, fd});
}

} // namespace

double worstReturnLoss(const CircuitModel &model, double lowMHz, double highMHz)
{
    const std::vector<double> grid = bandGrid(lowMHz, highMHz);
    const auto rlAt = [&model](double fx) { return returnLossDb(model, fx); };
    return worstOver(
        grid, [&](std::size_t i) { return rlAt(grid[i]); }, rlAt);
}

std::vector<double> drawnBandWorst(
    const RealBuild &build, const BuildOptions &options, SweepRange band)
{
    std::vector<double> worst;
    if (build.parts.empty() || !(options.drawsBuilds() && options.builds >= 1))
        return worst;
    const CircuitModel model = modelOf(build);
    const std::vector<double> grid = bandGrid(band.lowMHz, band.highMHz);
    // Source and load do not depend on the drawn values, so they are evaluated once per grid point
    // and reused for all builds. The refinement visits frequencies off the grid and has to ask the
    // model afresh.
    std::vector<TerminalImpedances> terminals;
    for (const double fx : grid)
        terminals.push_back({model.source(fx), model.load(fx)});
    const std::vector<double> factors = drawFactors(build, options);
    const std::size_t k = build.parts.size();
    std::vector<double> values(k);
    std::vector<Complex> impedances(model.parts.size());
    const auto lossAt = [&](double fx, TerminalImpedances t) {
        // values runs in the order of the build's parts, impedances in the order of the model's,
        // and part.place maps one to the other. A draw varies the value alone; Q stays that of the
        // part's kind.
        for (std::size_t i = 0; i < k; ++i) {
            const RealPart &part = build.parts[i];
            const double q = part.kind == ElementKind::Capacitor ? build.qC : build.qL;
            impedances[part.place] = partImpedance(part.kind, values[i], q, fx);
        }
        return returnLossWithParts(model, t, impedances);
    };
    for (std::size_t b = 0; b < static_cast<std::size_t>(options.builds); ++b) {
        for (std::size_t i = 0; i < k; ++i)
            values[i] = build.parts[i].value * factors[b * k + i];
        worst.push_back(worstOver(
            grid, [&](std::size_t i) { return lossAt(grid[i], terminals[i]); },
            [&](double fx) {
                return lossAt(fx, {model.source(fx), model.load(fx)});
            }));
    }
    return worst;
}

std::optional<BandToleranceFigures> drawBandBuilds(
    const RealBuild &build, const BuildOptions &options, SweepRange band)
{
    std::vector<double> worst = drawnBandWorst(build, options, band);
    // Past this test n is at least 1, which both the division in fraction and the ranks below
    // need.
    if (worst.empty())
        return std::nullopt;
    const std::size_t n = worst.size();
    const auto fraction = [&](double levelDb) {
        const auto inside = std::ranges::count_if(worst, [&](double rl) { return rl >= levelDb; });
        return static_cast<double>(inside) / static_cast<double>(n);
    };
    BandToleranceFigures figures;
    figures.band = band;
    figures.yield10dB = fraction(10);
    figures.yield20dB = fraction(20);
    // Integer division rounds the ranks up: 5 builds give the 3rd smallest as the median, and 101
    // builds give (505 + 99)/100 = the 6th as the 5 % point. Each selection reorders worst, which
    // does no harm because a rank does not depend on the order.
    figures.medianDb = kthSmallest(worst, (n + 1) / 2);
    figures.percentile5Db = kthSmallest(worst, (5 * n + 99) / 100);
    return figures;
}

RealBuild optimiseBuild(const RealBuild &nearest, const BuildOptions &options, BuildGoal goal,
    std::optional<SweepRange> band)
{
    if (goal == BuildGoal::Nearest || nearest.parts.empty() || (goal == BuildGoal::Band && !band))
        return nearest;
    // Without draws there is no yield to count, so the goal falls back before any scoring. Past
    // this line a yield goal implies at least one build.
    if (goal == BuildGoal::Yield && !(options.drawsBuilds() && options.builds >= 1))
        goal = BuildGoal::ReturnLoss;
    std::vector<std::vector<RealPart>> candidates;
    for (const RealPart &part : nearest.parts)
        candidates.push_back(partCandidates(part, options));
    const std::vector<Combination> all = combinations(candidates);
    CircuitModel model = modelOf(nearest);

    // The score of each combination: the return loss at f, or the worst over the band.
    std::vector<double> score(all.size());
    for (std::size_t c = 0; c < all.size(); ++c) {
        if (goal == BuildGoal::Band) {
            placeValues(model, nearest, all[c].values);
            score[c] = worstReturnLoss(model, band->lowMHz, band->highMHz);
        } else {
            score[c] = returnLossWith(model, nearest, all[c].values);
        }
    }
    // This pass settles the return loss and band goals. A later combination must be strictly
    // better to replace the best, so equals go to the earliest.
    std::size_t best = 0;
    for (std::size_t c = 1; c < all.size(); ++c)
        if (score[c] > score[best])
            best = c;
    if (goal != BuildGoal::Yield)
        return withChoice(nearest, candidates, all[best]);

    BuildEvaluator evaluator(model, nearest);
    // The yield: the combinations from the best return loss down, each counted over the same
    // draws until it can no longer pass more builds than the best so far.
    const std::vector<double> factors = drawFactors(nearest, options);
    // The factors were drawn once and serve all combinations, so two of them differ in yield
    // through their values and not through different random numbers.
    const std::size_t k = nearest.parts.size();
    const std::size_t n = static_cast<std::size_t>(options.builds);
    std::vector<std::size_t> order(all.size());
    std::iota(order.begin(), order.end(), 0);
    // The sort has to be stable so that equal return losses keep the order of combinations.
    // Starting from the best also tends to set a high count early, which lets the loop below
    // abandon later ones sooner.
    std::stable_sort(order.begin(), order.end(),
        [&](std::size_t a, std::size_t b) { return score[a] > score[b]; });
    std::optional<std::size_t> chosen;
    std::size_t chosenPasses = 0;
    std::vector<double> values(k);
    for (const std::size_t c : order) {
        std::size_t passes = 0;
        // passes + (n − b) is the most this combination can still reach. With 1000 builds and 900
        // to beat, 40 passes in the first 150 draws leave at most 40 + 850 = 890, so it stops. A
        // combination stopped this way has no more passes than the chosen one and cannot replace
        // it below. The first one runs through all its draws.
        for (std::size_t b = 0; b < n; ++b) {
            // Ties go to the earlier in this order: a combination must pass more builds.
            if (chosen && passes + (n - b) <= chosenPasses)
                break;
            for (std::size_t i = 0; i < k; ++i)
                values[i] = all[c].values[i] * factors[b * k + i];
            if (evaluator.returnLoss(values) >= 20)
                ++passes;
        }
        if (!chosen || passes > chosenPasses) {
            chosen = c;
            chosenPasses = passes;
        }
    }
    return withChoice(nearest, candidates, all[*chosen]);
}

// values is taken by copy because its entry for the trimmed part is overwritten at every trial;
// what the caller put there has no effect, as the starting reactance comes from build.parts. The
// model is changed too: it is left holding values from the three-point fit, so a caller must not
// count on its former ones.
double bestTrimValue(
    CircuitModel &model, const RealBuild &build, std::size_t part, std::vector<double> values)
{
    const double f = build.frequencyMHz;
    const ElementKind kind = build.parts[part].kind;
    const double x0 = reactanceOfValue(kind, build.parts[part].value, f);
    const auto rlAt = [&](double x) {
        values[part] = valueOfReactance(kind, x, f);
        return returnLossWith(model, build, values);
    };
    // Γ is a Möbius function of the part's reactance x (its impedance is linear in x, its
    // loss included): Γ = (A·x + B)/(C·x + 1), fixed by three points.
    std::array<std::array<Z, 3>, 3> m;
    std::array<Z, 3> v;
    // Three distinct reactances of the part's own sign, so that each is a real value of its kind.
    const std::array<double, 3> xs {0.5 * x0, x0, 2 * x0};
    for (std::size_t r = 0; r < 3; ++r) {
        values[part] = valueOfReactance(kind, xs[r], f);
        placeValues(model, build, values);
        const Z g = reflectionAt(model, f);
        // Multiplying Γ·(C·x + 1) = A·x + B out gives A·x + B − x·Γ·C = Γ, linear in the unknowns
        // A, B and C in this column order.
        m[r] = {Z(xs[r]), Z(1), -xs[r] * g};
        v[r] = g;
    }
    const auto [a, b, c] = solve(m, v);
    // |Γ|² = (a2·x² + a1·x + a0)/(c2·x² + c1·x + c0); its stationary points.
    const double a2 = std::norm(a);
    const double a1 = 2 * (a * std::conj(b)).real();
    const double a0 = std::norm(b);
    const double c2 = std::norm(c);
    const double c1 = 2 * c.real();
    const double c0 = 1;
    // The derivative's numerator is p·x² + q·x + r; its cubic terms cancel, which is why there are
    // at most two stationary points.
    const double p = a2 * c1 - a1 * c2;
    const double q = 2 * (a2 * c0 - a0 * c2);
    const double r = a1 * c0 - a0 * c1;
    // x0 comes first so that the present value wins a tie. The two far ends stand for a best value
    // that lies at neither stationary point; they do not limit the roots, which may fall beyond
    // them.
    std::vector<double> tries {x0, 1e-4 * x0, 1e4 * x0};
    if (p != 0) {
        const double disc = q * q - 4 * p * r;
        if (disc >= 0) {
            const double root = std::sqrt(disc);
            // The two roots without cancellation.
            const double t = -0.5 * (q + (q >= 0 ? root : -root));
            tries.push_back(t / p);
            if (t != 0)
                tries.push_back(r / t);
        }
    } else if (q != 0) {
        tries.push_back(-r / q);
    }
    double bestX = x0;
    double bestRl = -1;
    for (const double x : tries) {
        // Only a reactance of the part's own sign is a value of its kind.
        if (!(x * x0 > 0) || !std::isfinite(x))
            continue;
        const double rl = rlAt(x);
        if (rl > bestRl) {
            bestRl = rl;
            bestX = x;
        }
    }
    return valueOfReactance(kind, bestX, f);
}

TrimFigures trimPart(const RealBuild &build, const BuildOptions &options, std::size_t part)
{
    CircuitModel model = modelOf(build);
    std::vector<double> bought;
    for (const RealPart &p : build.parts)
        bought.push_back(p.value);
    TrimFigures figures;
    figures.part = part;
    figures.value = bestTrimValue(model, build, part, bought);
    // The trimmed value must be in place before the return loss is taken, since bestTrimValue
    // worked on its own copy.
    bought[part] = figures.value;
    figures.returnLossDb = returnLossWith(model, build, bought);
    if (!(options.drawsBuilds() && options.builds >= 1))
        return figures;

    const std::vector<double> factors = drawFactors(build, options);
    const std::size_t k = build.parts.size();
    const std::size_t n = static_cast<std::size_t>(options.builds);
    std::vector<double> best(n);
    std::vector<double> values(k);
    for (std::size_t b = 0; b < n; ++b) {
        for (std::size_t i = 0; i < k; ++i)
            values[i] = build.parts[i].value * factors[b * k + i];
        // The drawn factor of the trimmed part plays no role in this result: the part is set on
        // the bench, so its own tolerance does not count.
        best[b] = bestTrimValue(model, build, part, values);
    }
    // kthSmallest reorders its input, while best[b] must stay matched to draw b for the second
    // pass, hence the copy.
    std::vector<double> sorted = best;
    figures.rangeLow = kthSmallest(sorted, (25 * n + 999) / 1000);
    figures.rangeHigh = kthSmallest(sorted, (975 * n + 999) / 1000);
    std::size_t passes = 0;
    for (std::size_t b = 0; b < n; ++b) {
        for (std::size_t i = 0; i < k; ++i)
            values[i] = build.parts[i].value * factors[b * k + i];
        // The range is known only after all builds have been retuned, so the draws are rebuilt in
        // a second pass. The upper rank is not below the lower one, as clamp requires: 1000 builds
        // give ranks 25 and 975, a single build gives 1 and 1.
        values[part] = std::clamp(best[b], *figures.rangeLow, *figures.rangeHigh);
        if (returnLossWith(model, build, values) >= 20)
            ++passes;
    }
    figures.yield20dB = static_cast<double>(passes) / static_cast<double>(n);
    return figures;
}

std::optional<TrimFigures> autoTrim(const RealBuild &build, const BuildOptions &options)
{
    std::optional<TrimFigures> chosen;
    // This must remain the same condition as in trimPart, which sets the range only when it holds;
    // the dereferences below depend on it.
    const bool drawn = options.drawsBuilds() && options.builds >= 1;
    for (std::size_t i = 0; i < build.parts.size(); ++i) {
        const TrimFigures t = trimPart(build, options, i);
        // The ratio has no unit, so a capacitor in pF and an inductor in µH can be compared: 8 to
        // 12 gives 1.5 and beats 1 to 2.
        const bool better = !chosen
            || (drawn ? *t.rangeHigh / *t.rangeLow < *chosen->rangeHigh / *chosen->rangeLow
                      : t.returnLossDb > chosen->returnLossDb);
        if (better)
            chosen = t;
    }
    return chosen;
}

} // namespace velunor::calc
