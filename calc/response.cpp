// The analysis over frequency: the walk out from f, the range shown and the public functions.
// The circuit's ladder is in ideal_ladder, the search for one edge in edge_search.

#include "calc/response.h"

#include "calc/edge_search.h"
#include "calc/ideal_ladder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

namespace velunor::calc {

namespace {

// The walk: this many steps per octave out from f, up to this many octaves each way.
constexpr int gridStepsPerOctave = 16;
constexpr int octaveLimit = 10; // the bands are looked for over f/1024 .. 1024·f

// How many octaves from f, at most octaveLimit, stay finite frequencies above zero.
int reachableOctaves(double f, int direction)
{
    int octaves = octaveLimit;
    while (octaves > 0) {
        const double end = octavesFrom(f, direction * octaves);
        if (std::isfinite(end) && end > 0)
            break;
        --octaves;
    }
    return octaves;
}

// 2^(±j/16), j = 0 .. 16: the grid's steps within an octave, up and down.
struct GridRatios
{
    std::array<double, gridStepsPerOctave + 1> up;
    std::array<double, gridStepsPerOctave + 1> down;
};

const GridRatios &gridRatios()
{
    static const GridRatios ratios = [] {
        GridRatios r {};
        for (std::size_t j = 0; j < r.up.size(); ++j) {
            r.up[j] = std::exp2(static_cast<double>(j) / gridStepsPerOctave);
            r.down[j] = std::exp2(-static_cast<double>(j) / gridStepsPerOctave);
        }
        return r;
    }();
    return ratios;
}

using SideEdges = std::array<std::optional<double>, bandLevels.size()>;

// An edge bracketed by a walk: the level, the last two grid points inside and the first outside.
// (cppcheck does not see the members read in findEdges.)
struct Bracket
{
    std::size_t level = 0;
    double before = 0;
    Squares atBefore; // cppcheck-suppress unusedStructMember
    double in = 0;
    Squares atIn; // cppcheck-suppress unusedStructMember
    double out = 0;
    Squares atOut; // cppcheck-suppress unusedStructMember
};

// The brackets of both bands on both sides of f, at most one each, and where each edge goes.
struct Brackets
{
    std::array<Bracket, 2 * bandLevels.size()> bracket;
    std::array<std::optional<double> *, 2 * bandLevels.size()> edge {};
    std::size_t count = 0;
};

// One side of the bands: walks the grid t·2^(±k/16) from t (f in the ladder's unit) up
// (direction +1) or down (-1) to the first point below each level that t reaches, and brackets
// the edge there between that point and the one before. An edge past the walk stays absent.
template <typename Guard>
void walk(const Ladder &ladder, double t, Squares atT, int direction, int octaves, SideEdges &edges,
    Brackets &brackets)
{
    const auto &ratios = direction > 0 ? gridRatios().up : gridRatios().down;
    // A point inside the 20 dB band is inside the 10 dB band, so the walk goes on as long as
    // the 10 dB edge is still to be found.
    std::array<bool, bandLevels.size()> pending {};
    for (std::size_t i = 0; i < pending.size(); ++i)
        pending[i] = inside(atT, bandLevels[i].gammaSquared);
    double before = t;
    double previous = t;
    Squares atBefore = atT;
    Squares atPrevious = atT;
    for (int octave = 0; octave < octaves && pending[0]; ++octave) {
        const double base = octavesFrom(t, direction * octave);
        for (std::size_t j = 1; j < ratios.size() && pending[0]; ++j) {
            const double x = base * ratios[j];
            const Squares at = reflectionAt(ladder, x, Guard {}).squares();
            for (std::size_t i = 0; i < pending.size(); ++i) {
                if (pending[i] && !inside(at, bandLevels[i].gammaSquared)) {
                    brackets.bracket[brackets.count]
                        = {i, before, atBefore, previous, atPrevious, x, at};
                    brackets.edge[brackets.count++] = &edges[i];
                    pending[i] = false;
                }
            }
            before = previous;
            atBefore = atPrevious;
            previous = x;
            atPrevious = at;
        }
    }
}

// The edges of both bands on both sides of f, in the ladder's unit: the walks bracket them,
// then their searches run side by side.
struct Edges
{
    SideEdges low;
    SideEdges high;
};

template <typename Guard>
Edges findEdges(const Ladder &ladder, double t, Squares atT, int octavesDown, int octavesUp)
{
    Edges edges;
    Brackets brackets;
    walk<Guard>(ladder, t, atT, -1, octavesDown, edges.low, brackets);
    walk<Guard>(ladder, t, atT, +1, octavesUp, edges.high, brackets);
    std::array<std::optional<EdgeSearch>, 2 * bandLevels.size()> searches;
    std::array<EdgeSearch *, 2 * bandLevels.size()> running {};
    for (std::size_t k = 0; k < brackets.count; ++k) {
        const Bracket &b = brackets.bracket[k];
        running[k] = &searches[k].emplace(
            bandLevels[b.level], b.before, b.atBefore, b.in, b.atIn, b.out, b.atOut);
    }
    searchEdgesTogether(running, brackets.count,
        [&ladder](double x) { return reflectionAt(ladder, x, Guard {}).squares(); });
    for (std::size_t k = 0; k < brackets.count; ++k)
        *brackets.edge[k] = searches[k]->edge();
    return edges;
}

// An edge in the ladder's unit, in MHz.
std::optional<double> inMHz(std::optional<double> t, double scale)
{
    if (!t)
        return t;
    return *t * scale;
}

// The analysis of a circuit with f > 0, searched over f/2^octavesDown .. f·2^octavesUp; f is
// t in the ladder's unit, and t·scale MHz.
template <typename Guard>
Response analyse(
    const Ladder &ladder, double f, double t, double scale, int octavesDown, int octavesUp)
{
    Response response;
    const Reflection atDesign = reflectionAt(ladder, t, Guard {});
    response.returnLossAtDesignDb = returnLossOf(atDesign);
    const Squares squares = atDesign.squares();
    Edges edges = findEdges<Guard>(ladder, t, squares, octavesDown, octavesUp);
    SideEdges &low = edges.low;
    SideEdges &high = edges.high;
    for (std::size_t i = 0; i < bandLevels.size(); ++i) {
        low[i] = inMHz(low[i], scale);
        high[i] = inMHz(high[i], scale);
    }
    const bool has10 = inside(squares, bandLevels[0].gammaSquared);
    response.range.lowMHz = octavesFrom(f, -octavesShown(f, low[0], has10, -1, octavesDown));
    response.range.highMHz = octavesFrom(f, octavesShown(f, high[0], has10, +1, octavesUp));
    if (has10)
        response.band10dB = Band {low[0], high[0]};
    if (inside(squares, bandLevels[1].gammaSquared))
        response.band20dB = Band {low[1], high[1]};
    return response;
}

} // namespace

Complex inputImpedance(const BuiltCircuit &circuit, double fxMHz)
{
    const Ladder ladder = analysisLadder(circuit);
    const double t = ladderFrequency(ladder, circuit, fxMHz);
    const Fraction z = networkAt(ladder, t, Rescale {});
    // One careful division: this is not on the band search's path.
    const std::complex<double> zin = std::complex<double>(z.numerator.re, z.numerator.im)
            / std::complex<double>(z.denominator.re, z.denominator.im)
        + std::complex<double>(0, ladder.generatorCanceller.at(t));
    return fromStdComplex(zin);
}

double returnLossDb(const BuiltCircuit &circuit, double fxMHz)
{
    const Ladder ladder = analysisLadder(circuit);
    return returnLossOf(reflectionAt(ladder, ladderFrequency(ladder, circuit, fxMHz), Rescale {}));
}

Response analyseResponse(const BuiltCircuit &circuit)
{
    const double f = circuit.frequencyMHz;
    if (!(std::isfinite(f) && f > 0))
        return {};
    const Ladder ladder = analysisLadder(circuit);
    const bool inMHz = ladder.unit == FrequencyUnit::MHz;
    const double t = inMHz ? f : 1;
    const double scale = inMHz ? 1 : f;
    const int octavesDown = reachableOctaves(f, -1);
    const int octavesUp = reachableOctaves(f, +1);
    // Unguarded where it gives the same bits, as it does for any design but the most extreme.
    if (staysInRange(ladder, octavesFrom(t, -octavesDown), octavesFrom(t, octavesUp)))
        return analyse<Unguarded>(ladder, f, t, scale, octavesDown, octavesUp);
    return analyse<Rescale>(ladder, f, t, scale, octavesDown, octavesUp);
}

std::vector<ResponsePoint> sweepResponse(const BuiltCircuit &circuit, SweepRange range, int points)
{
    std::vector<ResponsePoint> sweep;
    if (points < 1 || !(range.lowMHz > 0) || !(range.highMHz >= range.lowMHz)
        || !std::isfinite(range.highMHz))
        return sweep;
    sweep.reserve(static_cast<std::size_t>(points));
    const Ladder ladder = analysisLadder(circuit);
    const double ratio = range.highMHz / range.lowMHz;
    for (int i = 0; i < points; ++i) {
        const double fx = i == 0 ? range.lowMHz
            : i == points - 1    ? range.highMHz
                                 : range.lowMHz * std::pow(ratio, double(i) / (points - 1));
        const double t = ladderFrequency(ladder, circuit, fx);
        sweep.push_back({fx, returnLossOf(reflectionAt(ladder, t, Rescale {}))});
    }
    return sweep;
}

} // namespace velunor::calc
