// The choice of standard values and the part to trim, judged against plain enumeration and a
// plain one-dimensional scan written here.

#include "calc/build_choice.h"
#include "calc/network_design.h"
#include "tests/support/text_or_reason.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace velunor::calc {
namespace {

// Judges the program's choice of standard values and its trimming by working out the same answers
// a slower and simpler way. Field texts or a pi or T network become a nearest-value build, which
// goes to the chooser under one of three goals, and the part values it returns must equal those of
// a full enumeration over the same candidates. The table of cases feeds all the parameterised
// tests, and each case's options serve both to make the build and to choose from it. Trimming is
// held against a repeated scan of one part's value, and the band's tolerance figures against draws
// repeated here from the same seed.
BuildOptions inSeries(Series series)
{
    BuildOptions o;
    o.seriesC = series;
    o.seriesL = series;
    return o;
}

TEST(PartCandidates, TheFourNearestOnALogScaleThenThePair)
{
    RealPart part;
    part.kind = ElementKind::Capacitor;
    // With ideal and value equal, the expected order does not depend on which of the two the
    // distances are taken from.
    part.ideal = 2250.8;
    part.value = 2250.8;
    // Ratios to 2250.8: 2200 1.023, 2400 1.066, 2000 1.125, 2700 1.200, 1800 1.250.
    BuildOptions o = inSeries(Series::E24);
    std::vector<double> values;
    for (const RealPart &c : partCandidates(part, o))
        values.push_back(c.value);
    // The comparison is of whole vectors, so the order by ratio is checked as well as the
    // membership: 2000, at 1.125, must come before 2700, at 1.200.
    EXPECT_EQ(values, (std::vector<double> {2200, 2400, 2000, 2700}));
    o.pairs = true;
    // The pair is added after the four single values, so it is looked for at the back and the
    // count goes from 4 to 5.
    const std::vector<RealPart> withPairs = partCandidates(part, o);
    ASSERT_EQ(withPairs.size(), 5u);
    ASSERT_TRUE(withPairs.back().pair);
    // 2200 + 51 pF is the E24 pair nearest to 2250.8.
    EXPECT_EQ(withPairs.back().value, 2251);
    // No series for the kind: the shown value alone.
    EXPECT_EQ(partCandidates(part, BuildOptions {}).size(), 1u);
}

struct ChoiceCase
{
    const char *name;
    // A function rather than a finished build, so that each test makes its own build from the
    // case's options when it runs.
    std::function<RealBuild(const BuildOptions &)> build;
    BuildOptions options;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure
    // instead of the object's raw bytes.
    friend void PrintTo(const ChoiceCase &c, std::ostream *os) { *os << c.name; }
};

RealBuild seed(const input::FieldTexts &texts, const BuildOptions &o)
{
    return realBuild(test::builtCircuitOf(texts), o);
}

// Works on its own copy of the options. It also sets the number of drawn builds to 300, so a test
// wanting another number must set it after this call.
BuildOptions lossy(BuildOptions o, double qL, double qC, double tolerance)
{
    o.qL = qL;
    o.qC = qC;
    o.toleranceCPercent = tolerance;
    o.toleranceLPercent = tolerance;
    o.builds = 300;
    return o;
}

BuildOptions withPairs(BuildOptions o)
{
    o.pairs = true;
    return o;
}

const ChoiceCase choiceCases[] = {
    {"start_example_e24",
        [](const BuildOptions &o) {
            return seed({"50", "30", "100", "70", "1"}, o);
        },
        lossy(inSeries(Series::E24), 100, 1000, 5)},
    {"start_example_e6_pairs",
        [](const BuildOptions &o) {
            return seed({"50", "30", "100", "70", "0.8336"}, o);
        },
        lossy(withPairs(inSeries(Series::E6)), 100, 1000, 10)},
    // Tight parts: many combinations pass every build, and the return loss at f decides.
    {"start_example_e96_tight",
        [](const BuildOptions &o) {
            return seed({"50", "30", "100", "70", "1"}, o);
        },
        lossy(inSeries(Series::E96), 100, 1000, 0.2)},
    {"whip_80m_e12",
        [](const BuildOptions &o) {
            return seed({"50", "0", "10", "-400", "3.6"}, o);
        },
        lossy(inSeries(Series::E12), 200, 2000, 2)},
    {"pi_q10_transmitter_e48",
        [](const BuildOptions &o) {
            return realBuild(*piNetwork({{12.5, 0}, {50, 0}, 14}, Variant::LowPass, 10), o);
        },
        lossy(inSeries(Series::E48), 150, 800, 2)},
    {"t_highpass_e24",
        [](const BuildOptions &o) {
            return realBuild(*tNetwork({{50, 30}, {100, 70}, 1}, Variant::HighPass, 3), o);
        },
        lossy(inSeries(Series::E24), 100, 1000, 5)},
};

class Choices : public testing::TestWithParam<ChoiceCase>
{
};

// Every combination, plainly: the best score, ties to the earliest.
RealBuild enumerate(const RealBuild &nearest, const BuildOptions &o,
    const std::function<std::pair<double, double>(const RealBuild &)> &score)
{
    // One list for each part, in the order of the parts. No list may be empty, since the first
    // combination takes entry 0 of each.
    std::vector<std::vector<RealPart>> candidates;
    for (const RealPart &p : nearest.parts)
        candidates.push_back(partCandidates(p, o));
    RealBuild best = nearest;
    std::pair<double, double> bestScore {-1, -1};
    std::vector<std::size_t> at(candidates.size(), 0);
    // The first combination is taken whatever its score, so the starting score of -1 decides
    // nothing, even if a return loss is negative.
    bool first = true;
    while (true) {
        RealBuild b = nearest;
        for (std::size_t i = 0; i < at.size(); ++i) {
            b.parts[i] = candidates[i][at[i]];
            // The candidate has just replaced the whole part, so its role and place are put back
            // from the nearest build; only the choice of value may differ between combinations.
            b.parts[i].role = nearest.parts[i].role;
            b.parts[i].place = nearest.parts[i].place;
        }
        const auto s = score(b);
        // Pairs compare by their first member and then by their second, which is how a goal's
        // tie-break gets in. The strict comparison leaves a full tie with the earlier combination.
        if (first || s > bestScore) {
            best = b;
            bestScore = s;
            first = false;
        }
        // Counts like an odometer with the last part turning fastest: two parts of four candidates
        // go (0,0) to (0,3), then (1,0), up to (3,3). A position that reaches its list's end
        // returns to 0 and carries to its left; when the carry leaves the first part, i is 0 and
        // all combinations have been scored. This order also defines which tied combination is the
        // earliest.
        std::size_t i = at.size();
        while (i > 0 && ++at[i - 1] == candidates[i - 1].size())
            at[--i] = 0;
        if (i == 0)
            break;
    }
    return best;
}

std::vector<double> valuesOf(const RealBuild &b)
{
    std::vector<double> v;
    for (const RealPart &p : b.parts)
        v.push_back(p.value);
    return v;
}

TEST_P(Choices, ReturnLossGoalIsThePlainEnumerationsBest)
{
    const RealBuild nearest = GetParam().build(GetParam().options);
    const RealBuild chosen = optimiseBuild(nearest, GetParam().options, BuildGoal::ReturnLoss);
    const RealBuild plain = enumerate(nearest, GetParam().options, [](const RealBuild &b) {
        return std::pair {buildOperatingPoint(b).returnLossDb, 0.0};
    });
    // Exact equality is meant: a neighbouring standard value is a different choice, not a rounding
    // error.
    EXPECT_EQ(valuesOf(chosen), valuesOf(plain));
    EXPECT_GE(buildOperatingPoint(chosen).returnLossDb, buildOperatingPoint(nearest).returnLossDb);
}

TEST_P(Choices, YieldGoalIsThePlainEnumerationsBestWithTiesToTheReturnLoss)
{
    const RealBuild nearest = GetParam().build(GetParam().options);
    const RealBuild chosen = optimiseBuild(nearest, GetParam().options, BuildGoal::Yield);
    // A yield counted over 300 builds can take only 301 values, so equal yields are to be
    // expected, and the return loss at f as second member settles them.
    const RealBuild plain = enumerate(nearest, GetParam().options, [&](const RealBuild &b) {
        return std::pair {
            drawBuilds(b, GetParam().options)->yield20dB, buildOperatingPoint(b).returnLossDb};
    });
    EXPECT_EQ(valuesOf(chosen), valuesOf(plain));
}

TEST_P(Choices, BandGoalIsThePlainEnumerationsBest)
{
    const RealBuild nearest = GetParam().build(GetParam().options);
    const double f = nearest.frequencyMHz;
    // One percent each side of the design frequency, so 3.6 MHz gives 3.564 to 3.636 MHz.
    const SweepRange band {f * 0.99, f * 1.01};
    const RealBuild chosen = optimiseBuild(nearest, GetParam().options, BuildGoal::Band, band);
    const RealBuild plain = enumerate(nearest, GetParam().options, [&](const RealBuild &b) {
        return std::pair {worstReturnLoss(modelOf(b), band.lowMHz, band.highMHz), 0.0};
    });
    EXPECT_EQ(valuesOf(chosen), valuesOf(plain));
}

// A plain scan of the part's value over four decades, then a finer one around its best.
double scannedBest(const RealBuild &build, std::size_t part)
{
    const double v0 = build.parts[part].value;
    const auto rl = [&](double v) {
        RealBuild b = build;
        b.parts[part].value = v;
        return buildOperatingPoint(b).returnLossDb;
    };
    // Starting from the present value keeps the result from ever being below the untrimmed build's
    // return loss.
    double bestV = v0;
    double best = rl(v0);
    double low = v0 / 100;
    double high = v0 * 100;
    // Each pass keeps one step either side of the best point, so the width in decades shrinks a
    // thousandfold: 4, 0.004, 0.000004 and so on. This finds the peak only if it lies next to the
    // best point of the pass before.
    for (int pass = 0; pass < 4; ++pass) {
        const int n = 2000;
        for (int i = 0; i <= n; ++i) {
            const double v = low * std::pow(high / low, double(i) / n);
            if (const double r = rl(v); r > best) {
                best = r;
                bestV = v;
            }
        }
        // Must be worked out before low and high move, as it is the step of the pass just
        // finished.
        const double step = std::pow(high / low, 1.0 / n);
        low = bestV / step;
        high = bestV * step;
    }
    return best;
}

TEST_P(Choices, TrimmedPartGivesTheBestReturnLossOfAPlainScan)
{
    const RealBuild nearest = GetParam().build(GetParam().options);
    // Zero tolerances leave no spread between builds, so only the trimmed value and its return
    // loss are examined here.
    BuildOptions noDraws = GetParam().options;
    noDraws.toleranceCPercent = 0;
    noDraws.toleranceLPercent = 0;
    for (std::size_t part = 0; part < nearest.parts.size(); ++part) {
        const TrimFigures t = trimPart(nearest, noDraws, part);
        RealBuild b = nearest;
        b.parts[part].value = t.value;
        EXPECT_NEAR(buildOperatingPoint(b).returnLossDb, t.returnLossDb, 1e-9);
        // Near a perfect match the return loss grows without limit and rounding governs the scan,
        // so its result is capped: a scanned 170 dB asks for no more than 149.99 dB.
        const double scanned = scannedBest(nearest, part);
        // The closed form can be better than any scan near a perfect match, never worse.
        EXPECT_GE(t.returnLossDb, std::min(scanned, 150.0) - 0.01) << part;
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, Choices, testing::ValuesIn(choiceCases),
    [](const testing::TestParamInfo<ChoiceCase> &p) { return std::string(p.param.name); });

// Measured outside the program: the start example in E24 goes from 30.98 dB with the nearest
// values to 42.6 dB over the four nearest of each part.
TEST(ChoiceFigures, StartExampleInE24)
{
    const BuildOptions o = inSeries(Series::E24);
    const RealBuild nearest = seed({"50", "30", "100", "70", "1"}, o);
    EXPECT_NEAR(buildOperatingPoint(nearest).returnLossDb, 30.98, 0.005);
    const RealBuild chosen = optimiseBuild(nearest, o, BuildGoal::ReturnLoss);
    EXPECT_NEAR(buildOperatingPoint(chosen).returnLossDb, 42.6, 0.05);
    BuildOptions q = o;
    q.qL = 100;
    q.qC = 1000;
    EXPECT_GE(buildOperatingPoint(
                  optimiseBuild(seed({"50", "30", "100", "70", "1"}, q), q, BuildGoal::ReturnLoss))
                  .returnLossDb,
        35.23);
}

TEST(TrimRange, CoversTheDrawnBuildsBestValues)
{
    BuildOptions o = lossy(inSeries(Series::E24), 100, 1000, 5);
    o.builds = 400;
    const RealBuild nearest = seed({"50", "30", "100", "70", "1"}, o);
    const TrimFigures t = trimPart(nearest, o, 1);
    ASSERT_TRUE(t.rangeLow && t.rangeHigh && t.yield20dB);
    EXPECT_LT(*t.rangeLow, t.value);
    EXPECT_GT(*t.rangeHigh, t.value);
    // 95 % of the builds, each retuned within the range: the yield cannot be below 0.95 where
    // every retuned build reaches 20 dB, as a tunable inductor does here.
    EXPECT_GE(*t.yield20dB, 0.95);
    const std::optional<TrimFigures> chosen = autoTrim(nearest, o);
    ASSERT_TRUE(chosen);
    // The spans are compared as ratios, so that a capacitor and an inductor can be ranked
    // together: 90 to 110 counts as 1.22 in either unit. The chosen part is in the loop too, where
    // equality satisfies the check.
    for (std::size_t part = 0; part < nearest.parts.size(); ++part) {
        const TrimFigures other = trimPart(nearest, o, part);
        EXPECT_LE(*chosen->rangeHigh / *chosen->rangeLow, *other.rangeHigh / *other.rangeLow);
    }
}

// The band's tolerance figures against the same draws made here, each drawn build's worst return
// loss over the band found by a plain sweep of 20001 points.
TEST(BandYield, TheSameDrawsWorstOverTheBandByADenseSweep)
{
    BuildOptions o = lossy(inSeries(Series::E24), 100, 1000, 5);
    o.builds = 60;
    o.seed = 7;
    const RealBuild build = seed({"50", "30", "100", "70", "1"}, o);
    const SweepRange band {0.97, 1.03};
    // One number is drawn for each part, in part order, build after build. Any change to that
    // order gives other builds, and the comparison by index below no longer holds.
    std::mt19937_64 engine(o.seed);
    std::vector<double> expected;
    for (int b = 0; b < o.builds; ++b) {
        RealBuild drawn = build;
        for (RealPart &part : drawn.parts) {
            // The top 53 bits scaled by 2^-53 give a number in [0, 1) that is the same on every
            // platform, which the standard library's distributions do not promise.
            const double u = static_cast<double>(engine() >> 11) * 0x1p-53;
            // Maps u evenly onto the 5 % passed to lossy above: u = 0 gives a factor of 0.95, 0.5
            // gives 1 and 0.75 gives 1.025. The two 5s must be changed together.
            part.value *= 1 + 0.05 * (2 * u - 1);
        }
        const CircuitModel model = modelOf(drawn);
        double worst = HUGE_VAL;
        for (int i = 0; i <= 20000; ++i)
            worst = std::min(worst,
                returnLossDb(
                    model, band.lowMHz * std::pow(band.highMHz / band.lowMHz, i / 20000.0)));
        expected.push_back(worst);
    }
    const std::vector<double> worst = drawnBandWorst(build, o, band);
    ASSERT_EQ(worst.size(), expected.size());
    for (std::size_t i = 0; i < worst.size(); ++i) {
        // Never above the sweep's least point, and within 0.01 dB of it.
        EXPECT_LE(worst[i], expected[i] + 1e-9) << i;
        EXPECT_NEAR(worst[i], expected[i], 0.01) << i;
    }
    const std::optional<BandToleranceFigures> f = drawBandBuilds(build, o, band);
    ASSERT_TRUE(f);
    // Sorted ascending in a copy, so the poorest builds come first and the nth smallest is at
    // index n - 1.
    std::vector<double> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NEAR(f->medianDb, sorted[29], 0.01); // ⌈60/2⌉ = 30th
    EXPECT_NEAR(f->percentile5Db, sorted[2], 0.01); // ⌈300/100⌉ = 3rd
    // A build exactly on the level counts as passing; 45 of 60 give 0.75. The shares are compared
    // exactly while single figures may differ by 0.01 dB, so with another seed a build that close
    // to 10 or 20 dB could change a count.
    const auto share = [&](double level) {
        return double(std::count_if(expected.begin(), expected.end(), [&](double rl) {
            return rl >= level;
        })) / 60;
    };
    EXPECT_DOUBLE_EQ(f->yield10dB, share(10));
    EXPECT_DOUBLE_EQ(f->yield20dB, share(20));
}

} // namespace
} // namespace velunor::calc
