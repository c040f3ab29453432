// The texts of a real build: values as a parts list writes them, the readings of the settings,
// and, with ideal settings, every text exactly as without them.

#include "report/build_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

using namespace velunor;

namespace {

using calc::ElementKind;

struct ValueCase
{
    double value; ///< pF or µH
    ElementKind kind;
    const char *text;
    // The value as given, in ASCII (the test's name): "11.254 uH".
    friend void PrintTo(const ValueCase &c, std::ostream *os)
    {
        *os << c.value << (c.kind == ElementKind::Capacitor ? " pF" : " uH");
    }
};

// The value is first taken to farad or henry, then a prefix is chosen: 2250.8 pF is 2.2508e-9 F,
// hence 2.2508 nF. Nothing larger than the bare unit is used, so 1e15 pF, which is 1000 F, turns
// to a power of ten. At the small end 1e-16 F is still written 0.1 fF, while 2e-17 F is not.
const ValueCase valueCases[] = {
    {2200, ElementKind::Capacitor, "2.2 nF"},
    {2250.8, ElementKind::Capacitor, "2.2508 nF"},
    {100, ElementKind::Capacitor, "100 pF"},
    {1, ElementKind::Capacitor, "1 pF"},
    {0.5, ElementKind::Capacitor, "500 fF"},
    {0.001, ElementKind::Capacitor, "1 fF"},
    {0.0001, ElementKind::Capacitor, "0.1 fF"},
    {1e6, ElementKind::Capacitor, "1 µF"},
    {4.7e9, ElementKind::Capacitor, "4.7 mF"},
    {1e12, ElementKind::Capacitor, "1 F"},
    {3.3e13, ElementKind::Capacitor, "33 F"},
    {11, ElementKind::Inductor, "11 µH"},
    {11.254, ElementKind::Inductor, "11.254 µH"},
    {0.47, ElementKind::Inductor, "470 nH"},
    {0.0047, ElementKind::Inductor, "4.7 nH"},
    {0.000068, ElementKind::Inductor, "68 pH"},
    {1000, ElementKind::Inductor, "1 mH"},
    {1e7, ElementKind::Inductor, "10 H"},
    {909, ElementKind::Inductor, "909 µH"},
    // Past the prefixes' range: the digits with a power of ten.
    {9.99e14, ElementKind::Capacitor, "999 F"},
    {1e15, ElementKind::Capacitor, "1e+03 F"},
    {2.2e300, ElementKind::Capacitor, "2.2e+288 F"},
    {2.2e-14, ElementKind::Capacitor, "2.2e-26 F"},
    {0.00002, ElementKind::Capacitor, "2e-17 F"},
    {1.5e308, ElementKind::Inductor, "1.5e+302 H"},
    {4.7e-20, ElementKind::Inductor, "4.7e-26 H"},
    {2.2e-10, ElementKind::Inductor, "0.22 fH"},
    {2.2e-11, ElementKind::Inductor, "2.2e-17 H"},
};

class PartsListValues : public testing::TestWithParam<ValueCase>
{
};

TEST_P(PartsListValues, WriteTheValueWithAPrefix)
{
    EXPECT_EQ(report::partsListValue(GetParam().value, GetParam().kind), GetParam().text);
}

// No name function is given, since the texts hold spaces and µ; the tests are numbered and PrintTo
// shows the text beside the number.
INSTANTIATE_TEST_SUITE_P(Values, PartsListValues, testing::ValuesIn(valueCases));

// Both functions round to two decimals, but only errorText writes a plus sign. A value that rounds
// to zero loses its minus: -0.001 gives +0.00 % and 0.00, not -0.00.
TEST(BuildTexts, ErrorsAndDecibels)
{
    EXPECT_EQ(report::errorText(-2.256975), "-2.26 %");
    EXPECT_EQ(report::errorText(0), "+0.00 %");
    EXPECT_EQ(report::errorText(-0.001), "+0.00 %");
    EXPECT_EQ(report::errorText(12.5), "+12.50 %");
    EXPECT_EQ(report::decibelText(29.868), "29.87");
    EXPECT_EQ(report::decibelText(-0.001), "0.00");
    // decibelText itself gives inf for an infinite value; the summary has words for that case, as
    // the ExtremeBuilds tests check.
    EXPECT_EQ(report::decibelText(std::numeric_limits<double>::infinity()), "inf");
}

// Each reader writes its value through the last argument and returns something that tests false on
// success and true on refusal. EXPECT_FALSE therefore means that the text was accepted.
TEST(BuildTexts, ReadingsAcceptWhatTheyShould)
{
    double q = 0;
    EXPECT_FALSE(report::readQuality("100", ElementKind::Inductor, q));
    EXPECT_EQ(q, 100);
    // An empty Q is not an error: it means a lossless part and reads as infinity. The builds and
    // the seed, by contrast, refuse an empty text.
    EXPECT_FALSE(report::readQuality("", ElementKind::Inductor, q));
    EXPECT_TRUE(std::isinf(q));
    EXPECT_FALSE(report::readQuality("2.5e3", ElementKind::Capacitor, q));
    EXPECT_EQ(q, 2500);
    for (const char *bad : {"0", "-1", "abc", "1,5", "100 ", "nan", "1e400x"}) {
        // A marker value, to show that a refused text leaves the caller's variable as it was.
        // Without the reset, a value written by an earlier text could go unnoticed.
        q = 7;
        EXPECT_TRUE(report::readQuality(bad, ElementKind::Inductor, q)) << bad;
        EXPECT_EQ(q, 7) << bad;
    }
    double t = 0;
    // The percent sign is optional but must follow the number directly: "5%" reads as 5, "5 %" is
    // refused for its space and a lone "%" for having no number.
    EXPECT_FALSE(report::readTolerance("5%", ElementKind::Capacitor, t));
    EXPECT_EQ(t, 5);
    // Both ends of the range are allowed, 0 and 50; the refused 50.01 and -0.1 lie just outside
    // them.
    EXPECT_FALSE(report::readTolerance("50", ElementKind::Capacitor, t));
    EXPECT_FALSE(report::readTolerance("0", ElementKind::Capacitor, t));
    for (const char *bad : {"50.01", "-0.1", "%", "5 %", "inf"})
        EXPECT_TRUE(report::readTolerance(bad, ElementKind::Capacitor, t)) << bad;
    int n = 0;
    // Ten million is the largest count accepted and 10000001 is refused. Only whole numbers in
    // plain digits pass, so "1e4" fails although its value would fit.
    EXPECT_FALSE(report::readBuilds("10000000", n));
    EXPECT_EQ(n, 10000000);
    for (const char *bad : {"0", "-5", "1e4", "10000001", ""})
        EXPECT_TRUE(report::readBuilds(bad, n)) << bad;
    std::uint64_t seed = 0;
    // The largest 64-bit unsigned number, 2^64 - 1, must be read without loss. One more must be
    // refused rather than wrap round to 0, and so must "-1", which some library conversions turn
    // into this same maximum.
    EXPECT_FALSE(report::readSeed("18446744073709551615", seed));
    EXPECT_EQ(seed, 18446744073709551615u);
    for (const char *bad : {"18446744073709551616", "-1", "x", ""})
        EXPECT_TRUE(report::readSeed(bad, seed)) << bad;
}

struct DesignCase
{
    const char *name;
    input::FieldTexts texts;
    friend void PrintTo(const DesignCase &c, std::ostream *os) { *os << c.name; }
};

// One design for each way a text can turn out: matched, equal resistances, a field left empty,
// zero frequency and negative frequency, with a VHF design as a second ordinary one.
const DesignCase designCases[] = {
    {"start_example", {"50", "30", "100", "70", "1"}},
    {"equal_resistances", {"50", "30", "50", "70", "1"}},
    {"refused", {"50", "30", "100", "", "1"}},
    {"limit", {"50", "30", "100", "70", "0"}},
    {"unbuildable", {"50", "30", "100", "70", "-1"}},
    {"vhf", {"50", "25", "200", "-60", "145"}},
};

class IdealSettings : public testing::TestWithParam<DesignCase>
{
};

// No series, lossless parts and no tolerance (whatever the builds and the seed): every text is
// the plain one, byte for byte.
TEST_P(IdealSettings, ChangeNoText)
{
    const input::FieldTexts &texts = GetParam().texts;
    calc::BuildOptions ideal;
    // These three settings have nothing to act on: without a tolerance there is no spread to draw
    // builds from, and without a series there are no standard values to pair.
    ideal.builds = 3;
    ideal.seed = 99;
    ideal.pairs = true;
    // Holds for designs with a text and for those with only a reason. The index is compared first
    // because std::get throws on the alternative that is not held; a text on one side and a reason
    // on the other counts as different.
    const auto same = [](const report::TextOrReason &a, const report::TextOrReason &b) {
        if (a.index() != b.index())
            return false;
        if (const auto *text = std::get_if<std::string>(&a))
            return *text == std::get<std::string>(b);
        return std::get<report::Reason>(a).message == std::get<report::Reason>(b).message;
    };
    EXPECT_TRUE(same(report::summary(texts, ideal), report::summary(texts)));
    EXPECT_TRUE(same(report::netlist(texts, ideal), report::netlist(texts)));
    EXPECT_TRUE(same(report::sweep(texts, ideal), report::sweep(texts)));
    // One evaluation serves both calls, so a difference can come only from the options.
    const report::Evaluation e = report::evaluate(texts);
    EXPECT_EQ(report::json(texts, e, ideal), report::json(texts, e));
    // The header is checked as well as the row, since a column added to only one of them would
    // shift the table.
    EXPECT_EQ(report::batchHeader(ideal), report::batchHeader());
    std::string plain;
    std::string withOptions;
    // A batch row takes its five fields separated by tabs, in the same order as FieldTexts.
    const std::string line = std::string(texts[0]) + "\t" + std::string(texts[1]) + "\t"
        + std::string(texts[2]) + "\t" + std::string(texts[3]) + "\t" + std::string(texts[4]);
    report::appendBatchRow(plain, line);
    report::appendBatchRow(withOptions, line, ideal);
    EXPECT_EQ(withOptions, plain);
}

INSTANTIATE_TEST_SUITE_P(Designs, IdealSettings, testing::ValuesIn(designCases),
    [](const auto &row) { return std::string(row.param.name); });

// A negative f designs negative element values: no circuit to build, and both texts say why.
const char *const negativeFrequency = "La frequenza f è negativa: gli elementi mostrati hanno "
                                      "valori negativi e non formano un circuito realizzabile.";

TEST(BuildTexts, JsonOfAnUnbuildableDesignGivesTheReason)
{
    calc::BuildOptions options;
    // One setting that is not ideal is enough to ask for a build; with ideal options the text
    // would be the plain one and hold no build.
    options.seriesC = calc::Series::E24;
    const input::FieldTexts texts {"50", "30", "100", "70", "-1"};
    const std::string text = report::json(texts, report::evaluate(texts), options);
    // The closing brace right after the message shows that the reason is the only member of build:
    // no figure may stand beside it.
    EXPECT_NE(
        text.find("\"build\": {\n    \"reason\": \"" + std::string(negativeFrequency) + "\"\n  }"),
        std::string::npos)
        << text;
    // Here Im(ZL) is empty, so there is no design at all. That differs from a design that cannot
    // be built: the word build must not appear anywhere, even though the options ask for one.
    const input::FieldTexts refused {"50", "30", "100", "", "1"};
    EXPECT_EQ(
        report::json(refused, report::evaluate(refused), options).find("build"), std::string::npos);
}

TEST(BuildTexts, SummaryOfAnUnbuildableDesignGivesTheReason)
{
    calc::BuildOptions options;
    options.seriesC = calc::Series::E24;
    options.qL = 100;
    const input::FieldTexts texts {"50", "0", "100", "0", "-1"};
    const report::TextOrReason summary = report::summary(texts, options);
    // A negative frequency still gives a design, so the summary must be a text and not a bare
    // reason; this also guards the std::get below.
    ASSERT_TRUE(std::holds_alternative<std::string>(summary));
    const std::string plain = std::get<std::string>(report::summary(texts));
    // The plain summary stays untouched and the reason is added as one last line.
    EXPECT_EQ(std::get<std::string>(summary), plain + negativeFrequency + "\n");
}

// Parts of absurdly low Q and a perfect match: every figure a number or words, never inf, nan
// or a negative zero. A Q of 10^-300 makes each part's resistance about 10^300 times its
// reactance, so the insertion loss is some 6000 dB (20·log10 10^300) and the efficiency next to
// nothing; a Q of 4.9·10^-324 makes that resistance infinite, past what any number holds.
struct ExtremeBuildCase
{
    const char *name;
    double qL;
    double qC;
    input::FieldTexts texts;
    // Each entry is searched for as a piece of the summary. "Perdita di inserzione\t600" stops
    // early on purpose, so it matches a loss such as 6001.50 dB without fixing the last digits.
    std::vector<std::string> lines; ///< lines the summary must hold
    friend void PrintTo(const ExtremeBuildCase &c, std::ostream *os) { *os << c.name; }
};

const double lossless = std::numeric_limits<double>::infinity();

// In smallestQl the 11.254 µH inductor has a reactance of about 70.7 ohm at 1 MHz. Divided by
// 4.9e-324 that is about 1.4e325, beyond the largest double of about 1.8e308. In perfectMatch the
// resistances are equal and the imaginary parts zero, so no part is left for the Q of 100 to act
// on.
const ExtremeBuildCase extremeBuildCases[] = {
    {"tinyQc", lossless, 1e-300, {"50", "30", "100", "70", "1"},
        {"Perdita di ritorno della realizzazione\t0.00\t[dB]\n", "Perdita di inserzione\t600",
            "Rendimento\t0.00\t[%]\n"}},
    {"tinyQlAndQc", 1e-300, 1e-300, {"50", "30", "100", "70", "1"},
        {"Perdita di ritorno della realizzazione\t0.00\t[dB]\n", "Perdita di inserzione\t600"}},
    {"smallestQl", 4.9e-324, lossless, {"50", "30", "100", "70", "1"},
        {"Perdita di inserzione\tnon calcolabile (fuori dall'intervallo dei numeri)\n",
            "Rendimento\tnon calcolabile (fuori dall'intervallo dei numeri)\n"}},
    {"perfectMatch", 100, lossless, {"50", "0", "50", "0", "1"},
        {"Perdita di ritorno della realizzazione\tadattamento perfetto\n",
            "Perdita di inserzione\t0.00\t[dB]\n", "Rendimento\t100.00\t[%]\n"}},
};

class ExtremeBuilds : public testing::TestWithParam<ExtremeBuildCase>
{
};

TEST_P(ExtremeBuilds, SayEveryFigureAsANumberOrInWords)
{
    const ExtremeBuildCase &c = GetParam();
    calc::BuildOptions options;
    options.qL = c.qL;
    options.qC = c.qC;
    const report::TextOrReason summary = report::summary(c.texts, options);
    ASSERT_TRUE(std::holds_alternative<std::string>(summary));
    const auto &text = std::get<std::string>(summary);
    for (const std::string &line : c.lines)
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // With the tab or newline after it, inf is found only where it ends a field or a line, not at
    // the start of a longer word.
    for (const char *word : {"inf\t", "inf\n", "nan", "-0.00"})
        EXPECT_EQ(text.find(word), std::string::npos) << word << "\n" << text;
    const std::string json = report::json(c.texts, report::evaluate(c.texts), options);
    // Looks for a negative zero as the value of a member that is followed by another.
    EXPECT_EQ(json.find("-0.0,"), std::string::npos) << json;
}

INSTANTIATE_TEST_SUITE_P(Qualities, ExtremeBuilds, testing::ValuesIn(extremeBuildCases),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
