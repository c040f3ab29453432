#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

namespace velunor::calc {

/// |N|² and |D|² of a reflection Γ = N/D at one frequency, kept apart so that a band's level
/// is compared without a division. A Γ that is not finite has an infinite or NaN numerator.
struct Squares
{
    double numerator = 0;
    double denominator = 0;
};

/// A band's level, RL ≥ level dB, as |Γ|² ≤ gammaSquared.
struct BandLevel
{
    double gammaSquared; ///< 10^(−level/10)
    double mismatch; ///< |Γ|/√(1 − |Γ|²) at the level
};

/// The 10 dB and 20 dB levels: |Γ|² = 0.1 and 0.01, |Γ|/√(1 − |Γ|²) = 1/3 and √(0.01/0.99).
inline constexpr std::array<BandLevel, 2> bandLevels {{
    {0.1, 1.0 / 3},
    {0.01, 0.10050378152592121},
}};

/// Inside a band: |N|² ≤ |Γ|²(level)·|D|². A Γ that is not finite counts as outside.
inline bool inside(Squares s, double gammaSquared)
{
    return s.numerator <= gammaSquared * s.denominator;
}

/// How close the two frequencies that bracket an edge end up, relative to the lower: far finer
/// than the four significant digits an edge is shown with.
inline constexpr double edgeRelativeWidth = 1e-6;

/// A search gives up after this many steps, whatever the width; halving alone needs about 20.
inline constexpr int edgeSearchStepLimit = 100;

/// One band edge, between a frequency inside the band and one outside. Each step interpolates
/// where the distance to the level (below) is zero: inversely through the two ends of the
/// bracket and the point they last replaced, or along the chord where that falls outside the
/// bracket; it halves the bracket instead where the steps stop shrinking fast. A step is kept
/// half the width sought from either end, so that once the estimate is that close, the next
/// step lands on the far side of the edge and the bracket closes. The search ends when the two
/// frequencies that bracket the edge lie within edgeRelativeWidth, or after
/// edgeSearchStepLimit steps.
///
/// Its steps are asked for one at a time (next, then take the reflection there), so that the
/// caller evaluates the circuit as it likes.
class EdgeSearch
{
public:
    /// `in` and `out` bracket the edge; `before`, a point inside beyond `in` (or `in` itself),
    /// gives the first interpolation a third point.
    EdgeSearch(BandLevel level, double before, Squares atBefore, double in, Squares atIn,
        double out, Squares atOut)
        : m_level(level)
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

    /// Whether the edge is known.
    bool done() const { return m_done; }
    /// The frequency to evaluate next, while not done.
    double next() const { return m_next; }
    /// The reflection at next().
    void take(Squares atNext);
    /// The last frequency found inside the band.
    double edge() const { return m_in; }
    /// The steps taken so far.
    int steps() const { return m_steps; }

private:
    double distance(Squares s) const;
    void plan();

    BandLevel m_level;
    double m_tolerance; // the width sought, MHz
    double m_in, m_distanceIn; // the bracket's end inside the band
    double m_out, m_distanceOut; // its end outside
    double m_third, m_distanceThird; // the end the last step replaced
    double m_step, m_stepBefore; // the last two steps, MHz
    double m_next; // where to evaluate next; before that, the last point evaluated
    int m_steps = 0;
    bool m_done = false;
};

// Inline: the band search runs these steps in its loops.
inline void EdgeSearch::take(Squares atNext)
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

// How far outside the band a frequency lies: |Γ|/√(1 − |Γ|²) less its value at the level. It
// grows nearly in proportion with the detuning around a match, so interpolation finds an edge
// in few steps. Its sign is that of !inside(), and a Γ that is not finite, or not below 1, lies
// far outside.
inline double EdgeSearch::distance(Squares s) const
{
    const double g = std::sqrt(s.numerator / (s.denominator - s.numerator)) - m_level.mismatch;
    const bool in = inside(s, m_level.gammaSquared);
    // NaN or infinite: both squares zero or infinite, or |Γ| not below 1.
    if (!(std::fabs(g) < std::numeric_limits<double>::infinity())) [[unlikely]]
        return in ? -m_level.mismatch : 1;
    return in ? -std::fabs(g) : std::max(g, 0x1p-1000);
}

inline void EdgeSearch::plan()
{
    const double low = std::min(m_in, m_out);
    const double high = std::max(m_in, m_out);
    if (high - low <= m_tolerance || ++m_steps > edgeSearchStepLimit) {
        m_done = true;
        return;
    }
    // Inverse quadratic interpolation through (a, fa), (b, fb), (c, fc) at 0, written from a,
    // over one common denominator; the chord through the ends where it falls outside.
    const double a = m_in;
    const double fa = m_distanceIn;
    const double b = m_out;
    const double fb = m_distanceOut;
    const double c = m_third;
    const double fc = m_distanceThird;
    const double quadratic = a
        + ((c - a) * fa * fb * (fa - fb) - (b - a) * fa * fc * (fa - fc))
            / ((fa - fb) * (fa - fc) * (fb - fc));
    // The chord's division only where it is taken.
    double x = quadratic > low && quadratic < high ? quadratic : a + (b - a) * (fa / (fa - fb));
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

/// Runs a search to its end, `reflection(fx)` giving the Squares at each frequency asked for.
template <typename Reflection> double searchEdge(EdgeSearch search, const Reflection &reflection)
{
    while (!search.done())
        search.take(reflection(search.next()));
    return search.edge();
}

/// Runs several searches to their ends side by side, a step of each in turn, so that the
/// evaluations they wait on overlap (the band search's four edges take a fifth less time so
/// than one after the other). Each ends as it would alone.
template <typename Reflection, std::size_t N>
void searchEdgesTogether(
    std::array<EdgeSearch *, N> searches, std::size_t count, const Reflection &reflection)
{
    for (bool searching = true; searching;) {
        searching = false;
        std::array<Squares, N> at;
        for (std::size_t k = 0; k < count; ++k)
            if (!searches[k]->done())
                at[k] = reflection(searches[k]->next());
        for (std::size_t k = 0; k < count; ++k) {
            if (!searches[k]->done()) {
                searches[k]->take(at[k]);
                searching = true;
            }
        }
    }
}

/// f·2^octaves, exactly: the ends of the walks out from f lie whole octaves away. Within the
/// exponents of a double, one product by the power of two, rounded as ldexp rounds (a
/// subnormal or infinite result too), without a call.
inline double octavesFrom(double f, int octaves)
{
    if (octaves < -1022 || octaves > 1023) [[unlikely]]
        return std::ldexp(f, octaves);
    return f * std::bit_cast<double>(static_cast<std::uint64_t>(1023 + octaves) << 52);
}

/// How many octaves from f, at most limit, a range shows on one side: one where there is no
/// 10 dB band, enough to take in its edge where there is one, every octave searched where the
/// band reaches past.
inline int octavesShown(
    double f, std::optional<double> edge10, bool hasBand, int direction, int limit)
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

} // namespace velunor::calc
