// A press of Calcola without the window: the outcome, the message and the shown texts; the
// summary that "Copia il progetto" copies; the built circuit read back from the shown texts.

#include "report/design_report.h"
#include "tests/support/text_or_reason.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

using namespace velunor;
using report::Outcome;

namespace {

// A row of the table reads in the order of the window's boxes, so its layout is not packed.
struct EvaluateCase // NOLINT(clang-analyzer-optin.performance.Padding)
{
    // Also the suffix of the test's name, so only letters, digits and underscores, with no
    // duplicates.
    const char *name;
    input::FieldTexts texts;
    Outcome outcome;
    // Empty when the design has nothing to report; for a refused or limit case it is the reason.
    const char *message;
    // Values are compared as shown, three digits before the point and two after it with an
    // exponent: 225.08E+01 is 2250.8 pF.
    const char *C;
    const char *L;
    const char *generatorSide;
    // Checked only when there is a design. The Inductor in the refused and limit rows merely fills
    // the place.
    calc::ElementKind generatorKind;
    const char *loadSide;
    calc::ElementKind loadKind;
    const char *ZiRe; ///< nullptr where Zi and Zo are not shown
    const char *ZiIm;
    const char *ZoRe;
    const char *ZoIm;
};

// The case's name, for the test listing.
void PrintTo(const EvaluateCase &c, std::ostream *os)
{
    *os << c.name;
}

using enum calc::ElementKind;

// Shared by the two rows with equal resistances, which must give the same sentence whatever the
// imaginary parts are.
const char *const noNetwork = "Non è necessaria la rete adattatrice, basta collegare direttamente "
                              "il generatore al carico compensando solo le parti immaginarie";

// In start_example the reactance of C and L is the square root of 50 · 100, about 70.71 ohm, which
// at 1 MHz gives 2250.8 pF and 11.254 µH. An imaginary part of +30 is cancelled by a capacitor of
// 5305.2 pF, one of -30 by an inductor of 4.7746 µH. The kind follows the sign of the imaginary
// part alone: with a negative frequency it stays and the value turns negative. A zero imaginary
// part gives an inductor of zero. Zi and Zo are the conjugates of Zs and ZL.
const EvaluateCase evaluateCases[] = {
    {"start_example", {"50", "30", "100", "70", "1"}, Outcome::Matched, "", "225.08E+01",
        "112.54E-01", "530.52E+01", Capacitor, "227.36E+01", Capacitor, "500.00E-01", "-300.00E-01",
        "100.00E+00", "-700.00E-01"},
    {"inductor_branches", {"50", "-30", "100", "-70", "1"}, Outcome::Matched, "", "225.08E+01",
        "112.54E-01", "477.46E-02", Inductor, "111.41E-01", Inductor, "500.00E-01", "300.00E-01",
        "100.00E+00", "700.00E-01"},
    {"mixed_14MHz", {"75", "-20", "300", "45", "14.2"}, Outcome::Matched, "", "747.21E-01",
        "168.12E-02", "224.16E-03", Inductor, "249.07E+00", Capacitor, "750.00E-01", "200.00E-01",
        "300.00E+00", "-450.00E-01"},
    {"negative_frequency", {"50", "30", "100", "70", "-1"}, Outcome::Matched, "", "-225.08E+01",
        "-112.54E-01", "-530.52E+01", Capacitor, "-227.36E+01", Capacitor, "500.00E-01",
        "-300.00E-01", "100.00E+00", "-700.00E-01"},
    {"equal_resistances", {"50", "30", "5E1", "70", "1"}, Outcome::EqualResistances, noNetwork, "0",
        "0", "530.52E+01", Capacitor, "227.36E+01", Capacitor, nullptr, nullptr, nullptr, nullptr},
    {"equal_resistances_zero_imaginary", {"50", "0", "50", "0", "1"}, Outcome::EqualResistances,
        noNetwork, "0", "0", "000.00E+00", Inductor, "000.00E+00", Inductor, nullptr, nullptr,
        nullptr, nullptr},
    {"empty_field_first", {"", "x", "100", "70", "1"}, Outcome::Refused,
        "Hai dimenticato di scrivere la parte reale dell'impedenza interna del generatore Re(Zs)",
        "", "", "", Inductor, "", Inductor, nullptr, nullptr, nullptr, nullptr},
    {"malformed_frequency", {"50", "30", "100", "70", "1,5"}, Outcome::Refused,
        "Errore di inserimento dati per la frequenza f in MHz. Puoi scrivere soltanto numeri "
        "razionali con il punto come separatore decimale, anche in forma esponenziale e senza "
        "spazi vuoti tra i caratteri. Ad es: 1.23 , 1E-5 , 5E3",
        "", "", "", Inductor, "", Inductor, nullptr, nullptr, nullptr, nullptr},
    {"zero_frequency", {"50", "30", "100", "70", "0"}, Outcome::Limit,
        "La frequenza f deve essere diversa da zero.", "", "", "", Inductor, "", Inductor, nullptr,
        nullptr, nullptr, nullptr},
    {"resistances_of_opposite_sign", {"50", "30", "-100", "70", "1"}, Outcome::Limit,
        "Il prodotto Re(Zs) · Re(ZL) deve essere maggiore di zero: le due parti reali devono "
        "essere diverse da zero e dello stesso segno.",
        "", "", "", Inductor, "", Inductor, nullptr, nullptr, nullptr, nullptr},
};

class EvaluateTest : public testing::TestWithParam<EvaluateCase>
{
};

// The row drives which checks run: the kinds need a design, and Zi and Zo need a matched one. The
// texts are compared in every case, since a refused design must show empty ones.
TEST_P(EvaluateTest, GivesTheOutcomeMessageAndShownTexts)
{
    const EvaluateCase &c = GetParam();
    const report::Evaluation e = report::evaluate(c.texts);
    EXPECT_EQ(e.outcome, c.outcome);
    EXPECT_EQ(e.message, c.message);
    // Equal resistances count as designed too: the cancelling elements have values although no
    // network is needed.
    EXPECT_EQ(
        e.designed(), c.outcome == Outcome::Matched || c.outcome == Outcome::EqualResistances);
    EXPECT_EQ(e.C, c.C);
    EXPECT_EQ(e.L, c.L);
    EXPECT_EQ(e.generatorSideText, c.generatorSide);
    EXPECT_EQ(e.loadSideText, c.loadSide);
    if (e.designed()) {
        EXPECT_EQ(e.design.generatorSide.kind, c.generatorKind);
        EXPECT_EQ(e.design.loadSide.kind, c.loadKind);
    }
    // A null ZiRe says that neither impedance is shown. The return is needed because the checks
    // below would read the empty optionals.
    if (c.ZiRe == nullptr) {
        EXPECT_FALSE(e.Zi);
        EXPECT_FALSE(e.Zo);
        return;
    }
    // ASSERT rather than EXPECT, so that a missing impedance ends the test before it is
    // dereferenced.
    ASSERT_TRUE(e.Zi && e.Zo);
    EXPECT_EQ(e.Zi->re, c.ZiRe);
    EXPECT_EQ(e.Zi->im, c.ZiIm);
    EXPECT_EQ(e.Zo->re, c.ZoRe);
    EXPECT_EQ(e.Zo->im, c.ZoIm);
}

INSTANTIATE_TEST_SUITE_P(Designs, EvaluateTest, testing::ValuesIn(evaluateCases),
    [](const auto &row) { return std::string(row.param.name); });

struct SummaryCase
{
    const char *name;
    input::FieldTexts texts;
    // True when a text is expected, false when only a reason is.
    bool ok;
    // The whole summary, or the reason when ok is false.
    const char *text;
};

// The case's name, for the test listing.
void PrintTo(const SummaryCase &c, std::ostream *os)
{
    *os << c.name;
}

// Each line holds caption, value and unit separated by tabs. The inputs are repeated as typed, so
// "+75" and "3E2" keep their form, while the computed values have the shown format. With equal
// resistances the message takes the place of the four lines for Zi and Zo; a refused or limit case
// gives its message and no list.
const SummaryCase summaryCases[] = {
    {"start_example", {"50", "30", "100", "70", "1"}, true,
        "Re(Zs)\t50\t[Ω]\n"
        "Im(Zs)\t30\t[Ω]\n"
        "Re(ZL)\t100\t[Ω]\n"
        "Im(ZL)\t70\t[Ω]\n"
        "f\t1\t[MHz]\n"
        "C\t225.08E+01\t[pF]\n"
        "L\t112.54E-01\t[uH]\n"
        "-Im(Zs) è un condensatore di valore:\t530.52E+01\t[pF]\n"
        "-Im(ZL) è un condensatore di valore:\t227.36E+01\t[pF]\n"
        "Re(Zi)\t500.00E-01\t[Ω]\n"
        "Im(Zi)\t-300.00E-01\t[Ω]\n"
        "Re(Zo)\t100.00E+00\t[Ω]\n"
        "Im(Zo)\t-700.00E-01\t[Ω]\n"},
    {"inputs_as_typed", {"+75", "-20", "3E2", "45", "14.2"}, true,
        "Re(Zs)\t+75\t[Ω]\n"
        "Im(Zs)\t-20\t[Ω]\n"
        "Re(ZL)\t3E2\t[Ω]\n"
        "Im(ZL)\t45\t[Ω]\n"
        "f\t14.2\t[MHz]\n"
        "C\t747.21E-01\t[pF]\n"
        "L\t168.12E-02\t[uH]\n"
        "-Im(Zs) è un induttore di valore:\t224.16E-03\t[uH]\n"
        "-Im(ZL) è un condensatore di valore:\t249.07E+00\t[pF]\n"
        "Re(Zi)\t750.00E-01\t[Ω]\n"
        "Im(Zi)\t200.00E-01\t[Ω]\n"
        "Re(Zo)\t300.00E+00\t[Ω]\n"
        "Im(Zo)\t-450.00E-01\t[Ω]\n"},
    {"equal_resistances", {"50", "30", "50", "70", "1"}, true,
        "Re(Zs)\t50\t[Ω]\n"
        "Im(Zs)\t30\t[Ω]\n"
        "Re(ZL)\t50\t[Ω]\n"
        "Im(ZL)\t70\t[Ω]\n"
        "f\t1\t[MHz]\n"
        "C\t0\t[pF]\n"
        "L\t0\t[uH]\n"
        "-Im(Zs) è un condensatore di valore:\t530.52E+01\t[pF]\n"
        "-Im(ZL) è un condensatore di valore:\t227.36E+01\t[pF]\n"
        "Non è necessaria la rete adattatrice, basta collegare direttamente il generatore al "
        "carico compensando solo le parti immaginarie\n"},
    {"refused_field", {"50", "30", "", "70", "1"}, false,
        "Hai dimenticato di scrivere la parte reale dell'impedenza di carico Re(ZL)"},
    {"limit", {"50", "30", "100", "70", "0"}, false, "La frequenza f deve essere diversa da zero."},
};

class SummaryTest : public testing::TestWithParam<SummaryCase>
{
};

TEST_P(SummaryTest, ListsInputsAndShownValuesOrGivesTheMessage)
{
    const SummaryCase &c = GetParam();
    const report::TextOrReason summary = report::summary(c.texts);
    EXPECT_EQ(test::hasText(summary), c.ok);
    // Reads whichever alternative is held, so a summary of the wrong kind is reported with its
    // content.
    EXPECT_EQ(test::hasText(summary) ? test::textOf(summary) : test::reasonOf(summary), c.text);
}

INSTANTIATE_TEST_SUITE_P(Designs, SummaryTest, testing::ValuesIn(summaryCases),
    [](const auto &row) { return std::string(row.param.name); });

// The circuit is built from the rounded texts and not from the full results: the generator's
// capacitor is 5305.16 pF before rounding, but 530.52E+01 reads back as 5305.2. The comparisons
// are exact, so a circuit made from unrounded values would fail.
TEST(BuiltCircuitTest, ReadsBackTheShownFiveDigitValues)
{
    const calc::BuiltCircuit circuit = test::builtCircuitOf({"50", "30", "100", "70", "1"});
    EXPECT_EQ(circuit.Zs, (calc::Complex {50, 30}));
    EXPECT_EQ(circuit.ZL, (calc::Complex {100, 70}));
    EXPECT_EQ(circuit.frequencyMHz, 1.0);
    EXPECT_EQ(circuit.generatorCanceller.kind, Capacitor);
    EXPECT_EQ(circuit.generatorCanceller.value, 5305.2);
    EXPECT_EQ(circuit.loadCanceller.kind, Capacitor);
    EXPECT_EQ(circuit.loadCanceller.value, 2273.6);
    EXPECT_EQ(circuit.capacitancePF, std::optional(2250.8));
    EXPECT_EQ(circuit.inductanceUH, std::optional(11.254));
}

// A reactance of 150 ohm, the root of 75 · 300, gives 74.721 pF and 1.6812 µH at 14.2 MHz. Im(ZL)
// is 0, so the load needs no cancelling and its element is an inductor of 0, which is a plain
// wire.
TEST(BuiltCircuitTest, InductorsAndWires)
{
    const calc::BuiltCircuit circuit = test::builtCircuitOf({"75", "-20", "300", "0", "14.2"});
    EXPECT_EQ(circuit.generatorCanceller.kind, Inductor);
    EXPECT_EQ(circuit.generatorCanceller.value, 0.22416);
    EXPECT_EQ(circuit.loadCanceller.kind, Inductor);
    EXPECT_EQ(circuit.loadCanceller.value, 0.0);
    EXPECT_EQ(circuit.capacitancePF, std::optional(74.721));
    EXPECT_EQ(circuit.inductanceUH, std::optional(1.6812));
}

TEST(BuiltCircuitTest, EqualResistancesLeaveOnlyTheCancellingElements)
{
    const calc::BuiltCircuit circuit = test::builtCircuitOf({"50", "30", "50", "70", "1"});
    EXPECT_EQ(circuit.generatorCanceller.value, 5305.2);
    EXPECT_EQ(circuit.loadCanceller.value, 2273.6);
    // The shown texts for C and L are "0", but the circuit must leave them out and not hold parts
    // of value zero.
    EXPECT_FALSE(circuit.capacitancePF);
    EXPECT_FALSE(circuit.inductanceUH);
}

struct UnbuildableCase
{
    const char *name;
    input::FieldTexts texts;
    // Empty when the circuit can be built.
    const char *message;
};

// The case's name, for the test listing.
void PrintTo(const UnbuildableCase &c, std::ostream *os)
{
    *os << c.name;
}

// With two negative resistances the product, -50 · -100 = 5000, is still positive, so the design
// passes that limit and is refused only as a circuit. When the frequency is negative too, its
// message comes first and the resistances are not mentioned.
const UnbuildableCase unbuildableCases[] = {
    {"start_example", {"50", "30", "100", "70", "1"}, ""},
    {"equal_resistances", {"50", "30", "50", "70", "1"}, ""},
    {"negative_frequency", {"50", "30", "100", "70", "-1"},
        "La frequenza f è negativa: gli elementi mostrati hanno valori negativi e non formano un "
        "circuito realizzabile."},
    {"negative_resistances", {"-50", "30", "-100", "70", "1"},
        "Le parti reali Re(Zs) e Re(ZL) sono negative: un generatore e un carico con resistenza "
        "negativa non formano un circuito realizzabile."},
    {"both_frequency_first", {"-50", "30", "-100", "70", "-1"},
        "La frequenza f è negativa: gli elementi mostrati hanno valori negativi e non formano un "
        "circuito realizzabile."},
};

class UnbuildableTest : public testing::TestWithParam<UnbuildableCase>
{
};

TEST_P(UnbuildableTest, SaysWhyNoCircuitCanBeBuilt)
{
    const UnbuildableCase &c = GetParam();
    const report::Evaluation e = report::evaluate(c.texts);
    // Every row must have a design, otherwise the reason would be the evaluation's own message and
    // the test would prove nothing about building.
    ASSERT_TRUE(e.designed());
    // For a circuit that can be built, reasonOf is expected to give an empty string, so one
    // comparison serves both kinds of row.
    EXPECT_EQ(test::reasonOf(report::buildableCircuit(e)), c.message);
    // A response exists exactly when there is no reason against building. The string_view makes
    // the test look at the message's characters and not at its pointer.
    EXPECT_EQ(report::response(e).has_value(), std::string_view(c.message).empty());
}

INSTANTIATE_TEST_SUITE_P(Designs, UnbuildableTest, testing::ValuesIn(unbuildableCases),
    [](const auto &row) { return std::string(row.param.name); });

// With no design there is nothing to judge as a circuit, so the message of the evaluation is
// passed on unchanged: first for a refused field, then for a limit.
TEST(BuildableCircuitTest, WithoutADesignTheReasonIsTheMessage)
{
    EXPECT_EQ(
        test::reasonOf(report::buildableCircuit(report::evaluate({"", "30", "100", "70", "1"}))),
        "Hai dimenticato di scrivere la parte reale dell'impedenza interna del generatore Re(Zs)");
    EXPECT_EQ(
        test::reasonOf(report::buildableCircuit(report::evaluate({"50", "30", "100", "70", "0"}))),
        "La frequenza f deve essere diversa da zero.");
}

// Takes the same two inputs as the test above: a response needs a design, and without one the
// result is empty.
TEST(ResponseTest, NoneWithoutADesign)
{
    EXPECT_FALSE(report::response(report::evaluate({"", "30", "100", "70", "1"})));
    EXPECT_FALSE(report::response(report::evaluate({"50", "30", "100", "70", "0"})));
}

} // namespace

namespace velunor {
namespace {

// Zs = 1e150 against ZL = 100: the elements are right, Zi and Zo lose their digits.
const input::FieldTexts extremeRatio {"1e150", "0", "100", "0", "1"};
// Both tests below use it: the first as the evaluation's message, the second as the last line of
// the summary.
const char *const unreliableMessage
    = "Zi e Zo non vengono mostrate: con valori così distanti fra loro gli arrotondamenti del "
      "calcolo ne alterano già la quinta cifra. I valori degli elementi restano validi.";

// Losing the digits of Zi and Zo does not undo the design: the outcome stays Matched and the
// elements are shown, while reliable turns false and the message says why.
TEST(UnreliableCheckTest, ElementsShownZiAndZoLeftOutWithTheReason)
{
    const report::Evaluation e = report::evaluate(extremeRatio);
    EXPECT_EQ(e.outcome, report::Outcome::Matched);
    EXPECT_FALSE(e.reliable);
    EXPECT_EQ(e.message, unreliableMessage);
    // The reactance is the root of 1e150 · 100, which is 1e76 ohm. At 1 MHz that makes C
    // 1.5915e-71 pF and L 1.5915e75 µH, written with three digits before the point.
    EXPECT_EQ(e.C, "159.15E-73");
    EXPECT_EQ(e.L, "159.15E+73");
    EXPECT_FALSE(e.Zi);
    EXPECT_FALSE(e.Zo);
    // An ordinary design must stay reliable; otherwise a flag stuck at false would pass this test.
    EXPECT_TRUE(report::evaluate({"50", "30", "100", "70", "1"}).reliable);
}

// The summary is still a text and not a bare reason. Both imaginary parts are 0, so the cancelling
// elements are listed as inductors of zero before the message closes the list.
TEST(UnreliableCheckTest, SummaryEndsWithTheReasonInsteadOfZiAndZo)
{
    EXPECT_EQ(test::textOf(report::summary(extremeRatio)),
        std::string("Re(Zs)\t1e150\t[Ω]\nIm(Zs)\t0\t[Ω]\nRe(ZL)\t100\t[Ω]\nIm(ZL)\t0\t[Ω]\n"
                    "f\t1\t[MHz]\nC\t159.15E-73\t[pF]\nL\t159.15E+73\t[uH]\n"
                    "-Im(Zs) è un induttore di valore:\t000.00E+00\t[uH]\n"
                    "-Im(ZL) è un induttore di valore:\t000.00E+00\t[uH]\n")
            + unreliableMessage + "\n");
}

} // namespace
} // namespace velunor
