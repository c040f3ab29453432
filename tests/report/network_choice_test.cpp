// The texts of the choice of network: the least Q as the refusal writes it, the readings of the
// typed Q, the candidates of a design, the values for the clipboard and the table's cells.

#include "report/evaluation.h"
#include "report/network_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <variant>

namespace velunor::report {
namespace {

double numberOf(const std::string &text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

struct LeastCase
{
    const char *name; // cppcheck-suppress unusedStructMember
    calc::Terminals terminals;
    double least; ///< worked out by hand below
    const char *text;
};

// By hand: the pi's least Q is √(Rh/Rl − 1) of the parallel-equivalent resistances
// Rp = (R² + X²)/R, the T's of the series resistances; the larger of the two is asked of both.
//   12.5 → 50 Ω: √3 = 1.7320508 → "1.74" (1.73 would be refused).
//   50 → 10 + j20 Ω: T √(50/10 − 1) = 2; pi Rp = 500/10 = 50 Ω, 0 → "2.00" exactly.
//   3 → 50 Ω: √(50/3 − 1) = 3.9581140 → "3.96".
//   50 → 50 Ω: 0 → "0.00" (every Q above zero is accepted).
//   75 − j20 → 300 + j45 Ω: T √(300/75 − 1) = √3; pi Rp 80.333 and 306.75: √(2.8184) = 1.6788;
//   the T's → "1.74".
const LeastCase leastCases[] = {
    {"hf_12_5_ohm", {{12.5, 0}, {50, 0}, 14}, std::sqrt(3.0), "1.74"},
    {"complex_load", {{50, 0}, {10, 20}, 7}, 2.0, "2.00"},
    {"hf_3_ohm", {{3, 0}, {50, 0}, 3.6}, std::sqrt(50.0 / 3 - 1), "3.96"},
    {"equal", {{50, 0}, {50, 0}, 1}, 0.0, "0.00"},
    {"vhf", {{75, -20}, {300, 45}, 145}, std::sqrt(3.0), "1.74"},
};

class LeastQTest : public testing::TestWithParam<LeastCase>
{
};

TEST_P(LeastQTest, isRoundedUpAndAccepted)
{
    const LeastCase &c = GetParam();
    EXPECT_NEAR(leastNetworkQ(c.terminals), c.least, 1e-12);
    const std::string text = leastQText(c.terminals);
    EXPECT_EQ(text, c.text);
    // The value written is itself accepted, and the pi and the T are designed at it.
    if (c.least > 0) {
        double q = 0;
        EXPECT_EQ(readNetworkQ(text, c.terminals, q), std::nullopt);
        EXPECT_EQ(q, numberOf(text));
        EXPECT_TRUE(calc::piNetwork(c.terminals, calc::Variant::LowPass, q));
        EXPECT_TRUE(calc::tNetwork(c.terminals, calc::Variant::HighPass, q));
        // A hundredth less is refused with that very text.
        q = 0;
        const std::string below = std::to_string(numberOf(text) - 0.01);
        EXPECT_EQ(readNetworkQ(below, c.terminals, q),
            "Q deve essere almeno " + std::string(c.text) + " per questa rete");
        EXPECT_EQ(q, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, LeastQTest, testing::ValuesIn(leastCases),
    [](const testing::TestParamInfo<LeastCase> &row) { return std::string(row.param.name); });

TEST(NetworkQ, refusesWhatIsNotAPositiveNumber)
{
    const calc::Terminals t {{12.5, 0}, {50, 0}, 14};
    for (const char *typed : {"", "abc", "inf", "nan", "10x", "1,5"}) {
        double q = 7;
        EXPECT_EQ(readNetworkQ(typed, t, q),
            "Il Q della rete deve essere un numero maggiore di zero; \"" + std::string(typed)
                + "\" non è un numero.")
            << typed;
        EXPECT_EQ(q, 7) << typed;
    }
    for (const char *typed : {"0", "-2"}) {
        double q = 7;
        EXPECT_EQ(readNetworkQ(typed, t, q),
            "Il Q della rete deve essere maggiore di zero, non \"" + std::string(typed) + "\".")
            << typed;
        EXPECT_EQ(q, 7) << typed;
    }
    double q = 0;
    EXPECT_EQ(readNetworkQ("1e1", t, q), std::nullopt);
    EXPECT_EQ(q, 10);
}

TEST(Candidates, ofTheHfOutputAtQTen)
{
    const Evaluation run = evaluate({"12.5", "0", "50", "0", "14"});
    const std::vector<Candidate> list = windowCandidates(run, 10);
    std::vector<std::string> names(list.size());
    std::ranges::transform(
        list, names.begin(), [](const Candidate &c) { return networkName(c.network); });
    // The lowest gain at 2f first (the low-pass pi and T, −32.8 dB; the seed's, −11.8 dB; the
    // high-pass pi and T, −9.4 dB; the L networks last), the pi before the T at equal figures.
    EXPECT_EQ(names,
        (std::vector<std::string> {"Pi greco passa-basso, Q 10", "T passa-basso, Q 10",
            "Pi di partenza (condensatori uguali)", "Pi greco passa-alto, Q 10",
            "T passa-alto, Q 10", "L passa-basso, parallelo lato carico, Q 1.73",
            "L passa-alto, parallelo lato carico, Q 1.73"}));
    // Without an accepted Q, the pi and the T are left out; a refused design has none.
    EXPECT_EQ(windowCandidates(run, std::nullopt).size(), 3u);
    EXPECT_TRUE(windowCandidates(evaluate({"12.5", "0", "50", "0", "x"}), 10).empty());
}

// The low-pass pi from 12.5 to 50 Ω at 14 MHz and Q 10, by hand: at the 50 Ω side B = Q/50 =
// 0.2 S, C = B/ω = 2.2736 nF; Rv = 50/(1 + 100) = 0.49505 Ω; at the 12.5 Ω side
// Q' = √(12.5/Rv − 1) = 4.9244, B' = Q'/12.5, C = 4.4786 nF; the series arm X = Rv·(Q + Q')
// = 7.3883 Ω, L = X/ω = 83.992 nH.
TEST(NetworkTexts, valuesAndDescriptionOfThePi)
{
    const auto pi = calc::piNetwork({{12.5, 0}, {50, 0}, 14}, calc::Variant::LowPass, 10);
    ASSERT_TRUE(pi);
    ASSERT_EQ(pi->elements.size(), 3u);
    EXPECT_EQ(elementValueText(pi->elements[0]), "4.4786 nF");
    EXPECT_EQ(elementValueText(pi->elements[1]), "83.992 nH");
    EXPECT_EQ(elementValueText(pi->elements[2]), "2.2736 nF");
    EXPECT_EQ(networkDescription(*pi),
        "A sinistra il generatore, con l'impedenza interna Zs. Poi condensatore C1 in parallelo "
        "da 4.4786 nF; poi induttore L1 in serie da 83.992 nH; poi condensatore C2 in parallelo "
        "da 2.2736 nF. A destra il carico ZL.");

    // Values for the clipboard, from a network written here.
    calc::Network n;
    n.topology = calc::Topology::T;
    n.variant = calc::Variant::HighPass;
    n.q = 4;
    n.Zs = {50, 0};
    n.ZL = {3, 0};
    n.frequencyMHz = 7.1;
    n.elements = {{calc::Position::Series, calc::ElementKind::Capacitor, 2200, {}},
        {calc::Position::Shunt, calc::ElementKind::Inductor, 0.47, {}},
        {calc::Position::Series, calc::ElementKind::Capacitor, 1500.5, {}}};
    EXPECT_EQ(networkValues(n),
        "T passa-alto, Q 4\tZs = 50 + j0 Ω, ZL = 3 + j0 Ω, f = 7.1 MHz\n"
        "Elemento\tPosizione\tValore\tValore [F o H]\n"
        "C1\tin serie\t2.2 nF\t2.2e-09\n"
        "L1\tin parallelo\t470 nH\t4.7e-07\n"
        "C2\tin serie\t1.5005 nF\t1.5005e-09\n");
}

TEST(NetworkTexts, cellsSortByTheirNumbers)
{
    calc::NetworkFigures figures;
    figures.returnLossDb = std::numeric_limits<double>::infinity();
    figures.band10dB = calc::Band {13.5, 14.5};
    figures.loadedQ = std::nullopt;
    figures.harmonics = {{{2, -32.8249}, {3, -44.849}, {4, -0.001}, {5, -60}}};
    figures.parts = 3;
    calc::Network n;
    n.topology = calc::Topology::Pi;
    n.q = 10;
    const std::vector<CandidateCell> cells = candidateCells(n, figures);
    ASSERT_EQ(cells.size(), candidateColumns().size());
    EXPECT_EQ(cells[0].text, "Pi greco passa-basso, Q 10");
    EXPECT_EQ(cells[1].text, "perfetto");
    EXPECT_TRUE(std::isinf(cells[1].key));
    EXPECT_EQ(cells[2].text, "\u2014"); // no 3 dB band
    EXPECT_TRUE(std::isnan(cells[2].key));
    EXPECT_EQ(cells[3].text, "1.00 MHz");
    EXPECT_EQ(cells[3].key, 1.0);
    EXPECT_TRUE(std::isnan(cells[5].key));
    EXPECT_EQ(cells[6].text, "-32.82");
    EXPECT_EQ(cells[7].text, "-44.85");
    EXPECT_EQ(cells[8].text, "0.00"); // no sign on a gain that rounds to zero
    EXPECT_EQ(cells[10].text, "3");
    EXPECT_EQ(cells[10].key, 3);
}

} // namespace
} // namespace velunor::report
