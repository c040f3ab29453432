#include "calc/response.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>

namespace velunor::calc {

namespace {

// A complex value in plain real arithmetic. The analysis evaluates the circuit many times, and
// std::complex division takes its slow, careful library path on every call.
struct Pair
{
    double re = 0;
    double im = 0;
};

// a + j·x·b, the one step of the ladder below.
Pair plusJTimes(Pair a, double x, Pair b)
{
    return {a.re - x * b.im, a.im + x * b.re};
}

double larger(double a, double b)
{
    return a > b ? a : b;
}

// A reactance at fx MHz is grows·fx + falls/fx: an inductance grows with frequency, a
// capacitance falls. The ladder below works with the reactance times fx, grows·fx·fx + falls,
// which needs no division (formed as (grows·fx)·fx: fx² alone may leave the range of a double
// where the product does not).
struct Reactance
{
    double grows = 0; // ohms per MHz
    double falls = 0; // ohms·MHz
    double at(double fxMHz) const { return grows * fxMHz + falls / fxMHz; }
    double timesFrequency(double fxMHz) const { return grows * fxMHz * fxMHz + falls; }
    friend Reactance operator+(Reactance a, Reactance b)
    {
        return {a.grows + b.grows, a.falls + b.falls};
    }
};

// The angular factor per MHz, formed with the program's PI: the element values were designed
// with it, so at the design frequency every reactance is the one the design intended.
constexpr double angularPerMHz = 2 * PI;

// The generator or the load at fx: a fixed resistance in series with the element that gives
// its imaginary part at the design frequency, an inductance for a positive one (its reactance
// grows with frequency), a capacitance for a negative one (it falls), nothing for zero.
Reactance terminalReactance(Complex atDesign, double designMHz)
{
    if (atDesign.im > 0)
        return {atDesign.im / designMHz, 0};
    if (atDesign.im < 0)
        return {0, atDesign.im * designMHz};
    return {};
}

// A cancelling element of value 0 is a plain wire, whatever its kind.
Reactance seriesReactance(const BuiltElement &element)
{
    if (element.value == 0)
        return {};
    if (element.kind == ElementKind::Capacitor)
        return {0, -1000000 / (angularPerMHz * element.value)};
    return {angularPerMHz * element.value, 0};
}

// The circuit, prepared once for evaluation at many frequencies.
struct Ladder
{
    double loadResistance = 0;
    Reactance load; // the load and the load-side canceller in series
    bool hasPi = false;
    double shuntPerMHz = 0; // each shunt capacitor's susceptance per MHz, siemens
    double seriesPerMHz = 0; // the series inductor's reactance per MHz, ohms
    Reactance generatorCanceller;
    double sourceResistance = 0;
    Reactance source; // the generator and its canceller in series
};

Ladder ladderOf(const BuiltCircuit &circuit)
{
    const double f = circuit.frequencyMHz;
    Ladder ladder;
    ladder.loadResistance = circuit.ZL.re;
    ladder.load = terminalReactance(circuit.ZL, f) + seriesReactance(circuit.loadCanceller);
    if (circuit.capacitancePF && circuit.inductanceUH) {
        ladder.hasPi = true;
        ladder.shuntPerMHz = angularPerMHz * *circuit.capacitancePF / 1000000;
        ladder.seriesPerMHz = angularPerMHz * *circuit.inductanceUH;
    }
    ladder.generatorCanceller = seriesReactance(circuit.generatorCanceller);
    ladder.sourceResistance = circuit.Zs.re;
    ladder.source = terminalReactance(circuit.Zs, f) + ladder.generatorCanceller;
    return ladder;
}

// The sizes the numerator and denominator below may reach, in their larger part, without the
// next step overflowing or losing their smaller parts.
constexpr double largestInRange = 0x1p+200;
constexpr double smallestInRange = 0x1p-200;

// What runs after each step of the ladder. Unguarded does nothing: the band search keeps to
// frequencies where no step leaves the range (staysInRange below).
struct Unguarded
{
    void operator()(Pair, Pair) const { }
};

// Rescale scales a numerator and denominator that left the range by the same power of two,
// exactly, so that their larger part is near 1. Where no step leaves the range it changes
// nothing, and gives the same bits as Unguarded. Zero, infinite or NaN parts stay as they are.
struct Rescale
{
    void operator()(Pair &a, Pair &b) const
    {
        const double size = larger(
            larger(std::fabs(a.re), std::fabs(a.im)), larger(std::fabs(b.re), std::fabs(b.im)));
        if ((size < largestInRange && size > smallestInRange) || !(size > 0)
            || size > std::numeric_limits<double>::max())
            return;
        const int exponent = std::ilogb(size);
        a = {std::scalbn(a.re, -exponent), std::scalbn(a.im, -exponent)};
        b = {std::scalbn(b.re, -exponent), std::scalbn(b.im, -exponent)};
    }
};

// The network and the load, seen from the generator-side canceller, as a fraction: the load and
// its canceller are (R + jX)/1; a shunt capacitor adds jB·numerator to the denominator (so a
// short stays a short), the series inductor adds jX·denominator to the numerator. The fraction
// is multiplied through by fx, which makes every step a product without a division.
struct Fraction
{
    Pair numerator;
    Pair denominator;
};

// Inline: the walks and the searches evaluate it in their loops.
template <typename Guard>
inline Fraction networkAt(const Ladder &ladder, double fx, const Guard &guard)
{
    Fraction z {{ladder.loadResistance * fx, ladder.load.timesFrequency(fx)}, {fx, 0}};
    guard(z.numerator, z.denominator);
    if (ladder.hasPi) {
        const double shunt = ladder.shuntPerMHz * fx;
        z.denominator = plusJTimes(z.denominator, shunt, z.numerator);
        guard(z.numerator, z.denominator);
        z.numerator = plusJTimes(z.numerator, ladder.seriesPerMHz * fx, z.denominator);
        guard(z.numerator, z.denominator);
        z.denominator = plusJTimes(z.denominator, shunt, z.numerator);
        guard(z.numerator, z.denominator);
    }
    return z;
}

// Γ = (Zin − Zs*)/(Zin + Zs) as N/D. With Zin = n/d + jXg and Zs = Rs + jXs, both times fx
// once more: N = n·fx − (Rs·fx − j·L)·d and D = n·fx + (Rs·fx + j·L)·d, L = (Xs + Xg)·fx.
// |Γ|² = |N|²/|D|², the two kept apart so that the band search compares without dividing.
struct Reflection
{
    Pair numerator;
    Pair denominator;
    double numeratorSquared = 0;
    double denominatorSquared = 0;
};

template <typename Guard>
inline Reflection reflectionAt(const Ladder &ladder, double fx, const Guard &guard)
{
    const Fraction z = networkAt(ladder, fx, guard);
    const Pair d = z.denominator;
    const double rs = ladder.sourceResistance * fx;
    const double loop = ladder.source.timesFrequency(fx);
    // n·fx + j·L·d, shared by N and D.
    const Pair common {z.numerator.re * fx - loop * d.im, z.numerator.im * fx + loop * d.re};
    Reflection r;
    r.numerator = {common.re - rs * d.re, common.im - rs * d.im};
    r.denominator = {common.re + rs * d.re, common.im + rs * d.im};
    guard(r.numerator, r.denominator);
    r.numeratorSquared = r.numerator.re * r.numerator.re + r.numerator.im * r.numerator.im;
    r.denominatorSquared
        = r.denominator.re * r.denominator.re + r.denominator.im * r.denominator.im;
    return r;
}

// The reflection at fx MHz, each step that leaves the range rescaled.
Reflection reflectionAt(const Ladder &ladder, double fxMHz)
{
    return reflectionAt(ladder, fxMHz, Rescale {});
}

// Bounds on the size (the larger part) of the numerator and denominator after each step of the
// ladder, over a range of frequencies, and whether every step so far stays in range, with a
// margin for the rounding of the bounds themselves.
struct SizeBounds
{
    double low = 0;
    double high = 0;
    bool inRange = true;
    void scale(double atLeast, double atMost)
    {
        low *= atLeast;
        high *= atMost;
        inRange = inRange && low > 0x1p+10 * smallestInRange && high < 0x1p-10 * largestInRange;
    }
};

// Whether no step of the ladder leaves the range at any frequency from low to high MHz, so that
// Unguarded gives there the same bits as Rescale. Every coefficient is largest in size at the
// highest frequency.
bool staysInRange(const Ladder &ladder, double low, double high)
{
    // The load, (R·fx + j·X·fx)/fx: its size is at least fx.
    const double load = std::fabs(ladder.load.grows) * high * high + std::fabs(ladder.load.falls);
    SizeBounds size {low, larger(larger(std::fabs(ladder.loadResistance) * high, load), high)};
    size.scale(1, 1);
    // A step that adds c times one of the two to the other multiplies the size by at most
    // 1 + |c| and at least 1/(1 + |c|).
    if (ladder.hasPi) {
        const double shunt = 1 + std::fabs(ladder.shuntPerMHz) * high;
        const double series = 1 + std::fabs(ladder.seriesPerMHz) * high;
        size.scale(1 / shunt, shunt);
        size.scale(1 / series, series);
        size.scale(1 / shunt, shunt);
    }
    // The numerator times fx, then N and D = n ∓ Rs·d + j·L·d: each of their parts is at most
    // 1 + Rs + |L| times the size before, and as d = (D − N)/(2·Rs) and n = (N + D)/2 − j·L·d,
    // the size before is at most (1 + Rs + |L|)/Rs times theirs.
    const double loop
        = std::fabs(ladder.source.grows) * high * high + std::fabs(ladder.source.falls);
    const double rs = std::fabs(ladder.sourceResistance);
    const double spread = 1 + rs * high + loop;
    size.scale(std::min(1.0, low), larger(1, high));
    size.scale(rs * low / spread, spread);
    return size.inRange;
}

double returnLossOf(const Reflection &r)
{
    // So small a numerator that its square lost digits or vanished: the ratio of the sizes.
    if (r.numeratorSquared < 0x1p-900) {
        const double gamma = std::hypot(r.numerator.re, r.numerator.im)
            / std::hypot(r.denominator.re, r.denominator.im);
        if (!std::isfinite(gamma))
            return 0;
        return -20 * std::log10(gamma); // +infinity where gamma is exactly 0
    }
    const double gammaSquared = r.numeratorSquared / r.denominatorSquared;
    // An impedance beyond the range of a double, such as a reactance at an extreme frequency,
    // counts as reflecting everything.
    if (!std::isfinite(gammaSquared))
        return 0;
    return -10 * std::log10(gammaSquared);
}

// What the band search keeps of a reflection: |N|² and |D|².
struct Squares
{
    double numerator = 0;
    double denominator = 0;
};

// A band's level, RL ≥ level, as |Γ|² ≤ 10^(−level/10).
constexpr std::array<double, 2> levelsGammaSquared {0.1, 0.01}; // 10 dB, 20 dB
// |Γ|/√(1 − |Γ|²) at each level: √(0.1/0.9) = 1/3 and √(0.01/0.99).
constexpr std::array<double, 2> levelsMismatch {1.0 / 3, 0.10050378152592121};

// Inside a band: |N|² ≤ |Γ|²(level)·|D|². A Γ that is not finite counts as outside.
bool inside(Squares s, double gammaSquared)
{
    return s.numerator <= gammaSquared * s.denominator;
}

// The band search: a grid of this many steps per octave out from f, then a bracketing root
// finder between the last grid point inside a band and the first outside, until the edge is
// known to this relative width, far finer than the four significant digits it is shown with.
constexpr int gridStepsPerOctave = 16;
constexpr int octaveLimit = 10; // the bands are looked for over f/1024 .. 1024·f
constexpr double edgeRelativeWidth = 1e-6;

// One band edge, between a frequency inside the band and one outside. Each step interpolates
// where the distance to the level (below) is zero: inversely through the two ends of the
// bracket and the point they last replaced, or along the chord where that falls outside the
// bracket; it halves the bracket instead where the steps stop shrinking fast. A step is kept
// half the width sought from either end, so that once the estimate is that close, the next
// step lands on the far side of the edge and the bracket closes. The search ends when the two
// frequencies that bracket the edge lie within edgeRelativeWidth.
//
// Its steps are asked for one at a time, so that the searches for all four edges run side by
// side and the evaluations they wait on overlap; and the choices within a step are written as
// selections rather than branches, as their outcomes follow no pattern a processor could
// predict. A search stops after 100 steps whatever the width (halving alone needs 16).
class EdgeSearch
{
public:
    // `in` and `out` bracket the edge; `before`, the grid point before `in` (or `in` itself),
    // gives the first interpolation a third point.
    EdgeSearch(std::size_t level, double before, Squares atBefore, double in, Squares atIn,
        double out, Squares atOut)
        : m_gammaSquared(levelsGammaSquared[level])
        , m_atLevel(levelsMismatch[level])
        , m_tolerance(edgeRelativeWidth * std::min(in, out))
        , m_in(in)
        , m_distanceIn(distance(atIn))
        , m_out(out)
        , m_distanceOut(distance(atOut))
        , m_third(before)
        , m_distanceThird(distance(atBefore))
        , m_step(std::fabs(out - in))
        , m_stepBefore(2 * m_step)
        , m_next(out)
    {
        plan();
    }

    bool done() const { return m_done; }
    double next() const { return m_next; }

    void take(Squares atNext)
    {
        const double d = distance(atNext);
        const bool isIn = d <= 0;
        m_third = isIn ? m_in : m_out;
        m_distanceThird = isIn ? m_distanceIn : m_distanceOut;
        m_in = isIn ? m_next : m_in;
        m_distanceIn = isIn ? d : m_distanceIn;
        m_out = isIn ? m_out : m_next;
        m_distanceOut = isIn ? m_distanceOut : d;
        plan();
    }

    /// The last frequency found inside the band.
    double edge() const { return m_in; }

private:
    // How far outside the band a frequency lies: |Γ|/√(1 − |Γ|²) less its value at the level.
    // It grows nearly in proportion with the detuning around a match, so interpolation finds an
    // edge in few steps. Its sign is that of !inside(), and a Γ that is not finite, or not below
    // 1, lies far outside.
    double distance(Squares s) const
    {
        const double g = std::sqrt(s.numerator / (s.denominator - s.numerator)) - m_atLevel;
        const bool in = inside(s, m_gammaSquared);
        // NaN or infinite: both squares zero or infinite, or |Γ| not below 1.
        if (!(std::fabs(g) < std::numeric_limits<double>::infinity())) [[unlikely]]
            return in ? -m_atLevel : 1;
        return in ? -std::fabs(g) : larger(g, 0x1p-1000);
    }

    void plan()
    {
        const double low = std::min(m_in, m_out);
        const double high = larger(m_in, m_out);
        if (high - low <= m_tolerance || ++m_steps > 100) {
            m_done = true;
            return;
        }
        // Inverse quadratic interpolation through (a, fa), (b, fb), (c, fc) at 0, written from
        // a, over one common denominator; the chord through the ends where it falls outside.
        const double a = m_in;
        const double fa = m_distanceIn;
        const double b = m_out;
        const double fb = m_distanceOut;
        const double c = m_third;
        const double fc = m_distanceThird;
        const double quadratic = a
            + ((c - a) * fa * fb * (fa - fb) - (b - a) * fa * fc * (fa - fc))
                / ((fa - fb) * (fa - fc) * (fb - fc));
        const double chord = a + (b - a) * (fa / (fa - fb));
        double x = quadratic > low && quadratic < high ? quadratic : chord;
        const double margin = 0.5 * m_tolerance;
        x = x > low + margin ? x : low + margin; // also where x is NaN
        x = x < high - margin ? x : high - margin;
        // A step more than half the one before the last: halve the bracket.
        const double step = std::fabs(x - m_next);
        const bool halve = step > 0.5 * m_stepBefore;
        x = halve ? 0.5 * (low + high) : x;
        m_stepBefore = m_step;
        m_step = std::fabs(x - m_next);
        m_next = x;
    }

    double m_gammaSquared; // |Γ|² at the level
    double m_atLevel; // |Γ|/√(1 − |Γ|²) at the level
    double m_tolerance; // the width sought, MHz
    double m_in, m_distanceIn; // the bracket's end inside the band
    double m_out, m_distanceOut; // its end outside
    double m_third, m_distanceThird; // the end the last step replaced
    double m_step, m_stepBefore; // the last two steps, MHz
    double m_next; // where to evaluate next; before that, the last point evaluated
    int m_steps = 0;
    bool m_done = false;
};

// f·2^octaves for |octaves| ≤ 31: the same value as std::ldexp, by an exact power of two.
double octavesFrom(double f, int octaves)
{
    const auto power = static_cast<double>(1u << (octaves < 0 ? -octaves : octaves));
    return octaves < 0 ? f * (1 / power) : f * power;
}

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

// The searches for the edges of both bands on both sides of f, at most one each.
struct Searches
{
    std::array<Bracket, 2 * levelsGammaSquared.size()> bracket;
    std::array<std::optional<EdgeSearch>, 2 * levelsGammaSquared.size()> search;
    std::array<std::optional<double> *, 2 * levelsGammaSquared.size()> edge {}; // their results
    std::size_t count = 0;
};

using SideEdges = std::array<std::optional<double>, levelsGammaSquared.size()>;

// One side of the bands: walks the grid f·2^(±k/16) from f up (direction +1) or down (-1) to
// the first point below each level that f reaches, and brackets the edge there for its search.
// An edge past the walk stays absent.
template <typename Guard>
void walk(const Ladder &ladder, double f, Squares atF, int direction, int octaves, SideEdges &edges,
    Searches &searches)
{
    const auto &ratios = direction > 0 ? gridRatios().up : gridRatios().down;
    // A point inside the 20 dB band is inside the 10 dB band, so the walk goes on as long as
    // the 10 dB edge is still to be found.
    std::array<bool, levelsGammaSquared.size()> pending {};
    for (std::size_t i = 0; i < pending.size(); ++i)
        pending[i] = inside(atF, levelsGammaSquared[i]);
    double before = f;
    double previous = f;
    Squares atBefore = atF;
    Squares atPrevious = atF;
    for (int octave = 0; octave < octaves && pending[0]; ++octave) {
        const double base = octavesFrom(f, direction * octave);
        for (std::size_t j = 1; j < ratios.size() && pending[0]; ++j) {
            const double fx = base * ratios[j];
            const Reflection r = reflectionAt(ladder, fx, Guard {});
            const Squares at {r.numeratorSquared, r.denominatorSquared};
            for (std::size_t i = 0; i < pending.size(); ++i) {
                if (pending[i] && !inside(at, levelsGammaSquared[i])) {
                    searches.bracket[searches.count]
                        = {i, before, atBefore, previous, atPrevious, fx, at};
                    searches.edge[searches.count++] = &edges[i];
                    pending[i] = false;
                }
            }
            before = previous;
            atBefore = atPrevious;
            previous = fx;
            atPrevious = at;
        }
    }
}

// The edges of both bands on both sides of f: the walks bracket them, then their searches run
// side by side, a step of each in turn.
struct Edges
{
    SideEdges low;
    SideEdges high;
};

template <typename Guard>
Edges findEdges(const Ladder &ladder, double f, Squares atF, int octavesDown, int octavesUp)
{
    Edges edges;
    Searches searches;
    walk<Guard>(ladder, f, atF, -1, octavesDown, edges.low, searches);
    walk<Guard>(ladder, f, atF, +1, octavesUp, edges.high, searches);
    for (std::size_t k = 0; k < searches.count; ++k) {
        const Bracket &b = searches.bracket[k];
        searches.search[k].emplace(b.level, b.before, b.atBefore, b.in, b.atIn, b.out, b.atOut);
    }
    for (bool searching = true; searching;) {
        searching = false;
        std::array<Squares, 2 * levelsGammaSquared.size()> at;
        for (std::size_t k = 0; k < searches.count; ++k) {
            if (!searches.search[k]->done()) {
                const Reflection r = reflectionAt(ladder, searches.search[k]->next(), Guard {});
                at[k] = {r.numeratorSquared, r.denominatorSquared};
            }
        }
        for (std::size_t k = 0; k < searches.count; ++k) {
            EdgeSearch &s = *searches.search[k];
            if (!s.done()) {
                s.take(at[k]);
                searching = true;
            }
        }
    }
    for (std::size_t k = 0; k < searches.count; ++k)
        *searches.edge[k] = searches.search[k]->edge();
    return edges;
}

// How many octaves from f the sweep shows on one side: one where there is no 10 dB band, enough
// to take in its edge where there is one, and every octave searched where the band reaches past.
int octavesShown(double f, std::optional<double> edge10, bool hasBand, int direction, int limit)
{
    if (!hasBand)
        return std::min(1, limit);
    if (!edge10)
        return limit;
    int octaves = std::min(1, limit);
    while (octaves < limit && direction * (*edge10 - octavesFrom(f, direction * octaves)) > 0)
        ++octaves;
    return octaves;
}

// The analysis of a circuit with f > 0, searched over f/2^octavesDown .. f·2^octavesUp.
template <typename Guard>
Response analyse(const Ladder &ladder, double f, int octavesDown, int octavesUp)
{
    Response response;
    const Reflection atF = reflectionAt(ladder, f, Guard {});
    response.returnLossAtDesignDb = returnLossOf(atF);
    const Squares squaresAtF {atF.numeratorSquared, atF.denominatorSquared};
    const Edges edges = findEdges<Guard>(ladder, f, squaresAtF, octavesDown, octavesUp);
    const bool has10 = inside(squaresAtF, levelsGammaSquared[0]);
    response.range.lowMHz = octavesFrom(f, -octavesShown(f, edges.low[0], has10, -1, octavesDown));
    response.range.highMHz = octavesFrom(f, octavesShown(f, edges.high[0], has10, +1, octavesUp));
    if (has10)
        response.band10dB = Band {edges.low[0], edges.high[0]};
    if (inside(squaresAtF, levelsGammaSquared[1]))
        response.band20dB = Band {edges.low[1], edges.high[1]};
    return response;
}

} // namespace

Complex inputImpedance(const BuiltCircuit &circuit, double fxMHz)
{
    const Ladder ladder = ladderOf(circuit);
    const Fraction z = networkAt(ladder, fxMHz, Rescale {});
    // One careful division: this is not on the band search's path.
    const std::complex<double> zin = std::complex<double>(z.numerator.re, z.numerator.im)
            / std::complex<double>(z.denominator.re, z.denominator.im)
        + std::complex<double>(0, ladder.generatorCanceller.at(fxMHz));
    return {zin.real(), zin.imag()};
}

double returnLossDb(const BuiltCircuit &circuit, double fxMHz)
{
    return returnLossOf(reflectionAt(ladderOf(circuit), fxMHz));
}

Response analyseResponse(const BuiltCircuit &circuit)
{
    const double f = circuit.frequencyMHz;
    if (!(std::isfinite(f) && f > 0))
        return {};
    const Ladder ladder = ladderOf(circuit);
    const int octavesDown = reachableOctaves(f, -1);
    const int octavesUp = reachableOctaves(f, +1);
    // Unguarded where it gives the same bits, as it does for any design but the most extreme.
    if (staysInRange(ladder, octavesFrom(f, -octavesDown), octavesFrom(f, octavesUp)))
        return analyse<Unguarded>(ladder, f, octavesDown, octavesUp);
    return analyse<Rescale>(ladder, f, octavesDown, octavesUp);
}

std::vector<ResponsePoint> sweepResponse(const BuiltCircuit &circuit, SweepRange range, int points)
{
    std::vector<ResponsePoint> sweep;
    if (points < 1 || !(range.lowMHz > 0) || !(range.highMHz >= range.lowMHz)
        || !std::isfinite(range.highMHz))
        return sweep;
    sweep.reserve(static_cast<std::size_t>(points));
    const Ladder ladder = ladderOf(circuit);
    const double ratio = range.highMHz / range.lowMHz;
    for (int i = 0; i < points; ++i) {
        const double fx = i == 0 ? range.lowMHz
            : i == points - 1    ? range.highMHz
                                 : range.lowMHz * std::pow(ratio, double(i) / (points - 1));
        sweep.push_back({fx, returnLossOf(reflectionAt(ladder, fx))});
    }
    return sweep;
}

} // namespace velunor::calc
