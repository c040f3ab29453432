// The texts of the response window's summary: widths with an SI prefix, band edges with the
// digits it takes to tell them apart, the loaded Q, the design's name. The edges and widths the
// whole summaries state come from bisection in numpy on the same circuits.

#include "calc/adaptive_sweep.h"
#include "report/response_summary.h"
#include "tests/support/text_or_reason.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace velunor;

// One value and the text it must give. The unit of the value depends on the suite: hertz for
// WidthText, megahertz for FrequencyText, none for QualityText.
struct TextCase
{
    double value;
    const char *text; // cppcheck-suppress unusedStructMember
};

// googletest prints a parameter through this operator in listings and failures; a struct without
// one comes out as raw bytes.
std::ostream &operator<<(std::ostream &out, const TextCase &c)
{
    return out << c.value;
}

class WidthText : public testing::TestWithParam<TextCase>
{
};

TEST_P(WidthText, ThreeDigitsAndAPrefix)
{
    EXPECT_EQ(report::widthText(GetParam().value), GetParam().text);
}

// The prefix has to be chosen after rounding: 999.6 rounds to 1000 at three digits and so reads
// 1.00 kHz, not 1000 Hz. Giga is the largest prefix, which is why 3.2e12 gives the four-digit 3200
// GHz.
INSTANTIATE_TEST_SUITE_P(Widths, WidthText,
    testing::Values(TextCase {457.2, "457 Hz"}, TextCase {9361.5, "9.36 kHz"},
        TextCase {551870.2, "552 kHz"}, TextCase {1502583.8, "1.50 MHz"},
        TextCase {999.6, "1.00 kHz"}, TextCase {0.5, "0.500 Hz"}, TextCase {12.34, "12.3 Hz"},
        TextCase {2.5e9, "2.50 GHz"}, TextCase {3.2e12, "3200 GHz"}));

class FrequencyText : public testing::TestWithParam<TextCase>
{
};

// Input is in megahertz, unlike the widths, and trailing zeros are dropped: 1000 gives 1 GHz, not
// 1.000 GHz.
TEST_P(FrequencyText, PrefixAsTheSizeAsks)
{
    EXPECT_EQ(report::frequencyText(GetParam().value), GetParam().text);
}

// The cases sit on both sides of each change of unit: 0.9999 MHz is 999.9 kHz while 1 stays in
// MHz, and 0.000999 MHz is 999 Hz while 0.001 is 1 kHz. Above a gigahertz the unit no longer
// changes.
INSTANTIATE_TEST_SUITE_P(Frequencies, FrequencyText,
    testing::Values(TextCase {1e6, "1000 GHz"}, TextCase {1000, "1 GHz"},
        TextCase {999.9, "999.9 MHz"}, TextCase {14.2, "14.2 MHz"}, TextCase {1, "1 MHz"},
        TextCase {0.9999, "999.9 kHz"}, TextCase {0.001, "1 kHz"}, TextCase {0.0035, "3.5 kHz"},
        TextCase {0.000999, "999 Hz"}, TextCase {1e-6, "1 Hz"}, TextCase {0.4553, "455.3 kHz"},
        TextCase {1214000, "1214 GHz"}));

// The unit can be taken from one frequency and used for another, as two edges of a band need when
// they straddle a change of unit. 0.9 MHz reads 900 kHz in the unit of 0.5 MHz, but 0.9 MHz in the
// unit of 2 MHz.
TEST(FrequencyText, InAGivenUnit)
{
    EXPECT_EQ(report::frequencyText(0.9, report::frequencyUnit(0.5)), "900 kHz");
    EXPECT_EQ(report::frequencyText(0.9, report::frequencyUnit(2)), "0.9 MHz");
    EXPECT_EQ(report::frequencyText(0.0005, report::frequencyUnit(0.0009)), "500 Hz");
    EXPECT_EQ(report::frequencyText(1e6, report::frequencyUnit(2e6)), "1000 GHz");
}

// A yield as a fraction from 0 to 1, with the number of builds it was counted over.
struct YieldCase
{
    double fraction;
    int builds;
    const char *text; // cppcheck-suppress unusedStructMember
};

std::ostream &operator<<(std::ostream &out, const YieldCase &c)
{
    return out << c.fraction << " of " << c.builds;
}

class YieldText : public testing::TestWithParam<YieldCase>
{
};

// The percentage is cut, not rounded, so that 100.00 % appears only when no build failed.
TEST_P(YieldText, FlooredToTheHundredth)
{
    EXPECT_EQ(report::yieldText(GetParam().fraction, GetParam().builds), GetParam().text);
}

// 9999999 of 10000000 is 99.99999 %, which rounding would turn into 100.00 %; likewise 2 of 3
// gives 66.66, not 66.67. Cutting must not lose a hundredth either: 9915 / 10000 has no exact
// binary form, yet has to read 99.15 %.
INSTANTIATE_TEST_SUITE_P(Yields, YieldText,
    testing::Values(YieldCase {9915.0 / 10000, 10000, "99.15 %"},
        YieldCase {9999.0 / 10000, 10000, "99.99 %"},
        YieldCase {9999999.0 / 10000000, 10000000, "99.99 %"}, YieldCase {1, 10000, "100.00 %"},
        YieldCase {0, 10000, "0.00 %"}, YieldCase {1.0 / 3, 3, "33.33 %"},
        YieldCase {2.0 / 3, 3, "66.66 %"}, YieldCase {0.05, 10000, "5.00 %"}));

// The one-line summary and the table rows must state the same figures by the same rules: losses
// rounded to two decimals (0.0462 becomes 0.05), the yield cut.
TEST(BuildSummary, SameRuleForEveryLevel)
{
    EXPECT_EQ(report::buildSummaryText(1, {29.8712, 0.0462, 9915.0 / 10000, 10000}),
        "Componenti reali: perdita di ritorno a 1 MHz: 29.87 dB; perdita di inserzione: 0.05 dB; "
        "resa a 20 dB: 99.15 %");
    // Without a yield the whole clause disappears, rather than showing 0.00 %.
    EXPECT_EQ(report::buildSummaryText(1e6, {12.345, 6.1, std::nullopt, 0}),
        "Componenti reali: perdita di ritorno a 1000 GHz: 12.35 dB; perdita di inserzione: "
        "6.10 dB");
    const std::vector<report::FigureRow> rows
        = report::buildFigureRows({29.8712, 0.0462, 9999.0 / 10000, 10000});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].value, "29.87 dB");
    EXPECT_EQ(rows[1].value, "0.05 dB");
    EXPECT_EQ(rows[2].value, "99.99 %");
}

class QualityText : public testing::TestWithParam<TextCase>
{
};

// From 100 up a Q is a whole number, however many digits that takes (1514.8556 gives 1515); below,
// it has three significant digits. 99.94 lies just under the limit and keeps its decimal.
TEST_P(QualityText, WholeFromAHundred)
{
    EXPECT_EQ(report::qualityText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Qs, QualityText,
    testing::Values(TextCase {1514.8556, "1515"}, TextCase {1.8120, "1.81"},
        TextCase {99.94, "99.9"}, TextCase {227.7, "228"}, TextCase {0.9, "0.900"}));

// The edges of a band in MHz and the number of significant digits both must be shown with.
struct DigitsCase
{
    double low;
    double high;
    int digits;
};

std::ostream &operator<<(std::ostream &out, const DigitsCase &c)
{
    return out << c.low << ".." << c.high;
}

class EdgeDigits : public testing::TestWithParam<DigitsCase>
{
};

// The digits grow from four until the edges differ and the width read off the rounded edges is
// within 1 % of the true one.
TEST_P(EdgeDigits, ApartAndWidthWithinOnePercent)
{
    const DigitsCase &c = GetParam();
    EXPECT_EQ(report::edgeDigits(calc::Band {c.low, c.high}), c.digits);
}

// Four is the minimum: three digits would already do for the first band, 0.795 to 1.35 being 0.6 %
// too wide. In the third, six digits give 14.1986 to 14.2015, 2.9 kHz for a band of 2.83 kHz, so a
// seventh is needed.
INSTANTIATE_TEST_SUITE_P(Bands, EdgeDigits,
    testing::Values(DigitsCase {0.7946750674, 1.346545961, 4},
        // 14.195 and 14.205 are apart, but 10 kHz is 7 % wider than the band.
        DigitsCase {14.19537587818972, 14.204749708605323, 6},
        DigitsCase {14.198647554009971, 14.20147386844404, 7},
        DigitsCase {3.799709311522079, 3.8002797900158742, 6}));

// With one edge missing there is no width to hold to the 1 % rule, so the minimum applies.
TEST(EdgeDigits, FourWhereAnEdgeIsUnknown)
{
    EXPECT_EQ(report::edgeDigits(calc::Band {std::nullopt, 1.238}), 4);
}

// A design as typed into the five fields (Re and Im of Zs, Re and Im of ZL, f in MHz) and its
// complete summary.
struct SummaryCase
{
    const char *name;
    input::FieldTexts texts;
    const char *summary;
};

std::ostream &operator<<(std::ostream &out, const SummaryCase &c)
{
    return out << c.name;
}

class Summary : public testing::TestWithParam<SummaryCase>
{
};

// Runs the whole chain from field texts through circuit, model and refined response to the text,
// so a change in the sweep or the band search can fail here as well as one in the wording.
TEST_P(Summary, StatesEdgesWidthsAndQ)
{
    const SummaryCase &c = GetParam();
    const calc::BuiltCircuit circuit = test::builtCircuitOf(c.texts);
    EXPECT_EQ(report::responseSummary(circuit.frequencyMHz,
                  calc::refinedModelResponse(calc::modelOf(circuit), circuit.frequencyMHz)),
        c.summary);
}

// A band with an edge outside the examined range loses its width, and the 3 dB band then loses the
// loaded Q too, since that is f over the width: 1 MHz / 1.1506 MHz gives 0.869 in the first case.
// Edges keep trailing zeros to show their precision (3.7990, 1.240), and both share one unit,
// hence 0.8782 kHz rather than 878.2 Hz.
INSTANTIATE_TEST_SUITE_P(Designs, Summary,
    testing::Values(
        SummaryCase {"start_example", {"50", "30", "100", "70", "1"},
            "Perdita di ritorno a 1 MHz: 98.36 dB; banda a 10 dB: 0.7947\u20131.347 MHz, "
            "larghezza 552 kHz; banda a 20 dB: 0.9233\u20131.096 MHz, larghezza 173 kHz; banda a "
            "3 dB: 0.5824\u20131.733 MHz, larghezza 1.15 MHz, Q caricato 0.869"},
        SummaryCase {"small_loop", {"50", "0", "0.5", "500", "14.2"},
            "Perdita di ritorno a 14.2 MHz: 47.32 dB; banda a 10 dB: 14.1954\u201314.2047 MHz, "
            "larghezza 9.37 kHz; banda a 20 dB: 14.19865\u201314.20147 MHz, larghezza 2.83 kHz; "
            "banda a 3 dB: 14.186\u201314.214 MHz, larghezza 28.1 kHz, Q caricato 505"},
        SummaryCase {"whip_80m", {"50", "0", "1.5", "-2000", "3.8"},
            "Perdita di ritorno a 3.8 MHz: 54.28 dB; banda a 10 dB: 3.7990\u20133.8009 MHz, "
            "larghezza 1.89 kHz; banda a 20 dB: 3.79971\u20133.80028 MHz, larghezza 570 Hz; banda "
            "a 3 dB: 3.79716\u20133.80284 MHz, larghezza 5.68 kHz, Q caricato 669"},
        SummaryCase {"one_sided", {"50", "0", "60", "0", "1"},
            "Perdita di ritorno a 1 MHz: 109.78 dB; banda a 10 dB: oltre l'intervallo \u2013 "
            "1.238 MHz; banda a 20 dB: 0.8813\u20131.087 MHz, larghezza 206 kHz; banda a 3 dB: "
            "oltre l'intervallo \u2013 1.519 MHz"},
        SummaryCase {"no_band", {"1e-6", "0", "1e6", "0", "10"},
            "Perdita di ritorno a 10 MHz: 0.00 dB; banda a 10 dB: non raggiunta; banda a 20 dB: "
            "non raggiunta; banda a 3 dB: non raggiunta"},
        // The start example scaled a million times up and a thousand down: the same edges, in
        // the unit their size asks.
        SummaryCase {"gigahertz", {"50", "0", "100", "0", "1e6"},
            "Perdita di ritorno a 1000 GHz: 106.00 dB; banda a 10 dB: 455.3\u20131214 GHz, "
            "larghezza 759 GHz; banda a 20 dB: 908.5\u20131075 GHz, larghezza 167 GHz; banda a "
            "3 dB: oltre l'intervallo \u2013 1488 GHz"},
        SummaryCase {"kilohertz", {"50", "0", "51", "0", "0.001"},
            "Perdita di ritorno a 1 kHz: 108.36 dB; banda a 10 dB: oltre l'intervallo \u2013 "
            "1.240 kHz; banda a 20 dB: 0.8782\u20131.088 kHz, larghezza 210 Hz; banda a 3 dB: "
            "oltre l'intervallo \u2013 1.521 kHz"},
        SummaryCase {"perfect", {"50", "0", "50", "0", "1"},
            "Perdita di ritorno a 1 MHz: adattamento perfetto; banda a 10 dB: oltre "
            "l'intervallo da entrambi i lati; banda a 20 dB: oltre l'intervallo da entrambi i "
            "lati; banda a 3 dB: oltre l'intervallo da entrambi i lati"}),
    [](const auto &row) { return std::string(row.param.name); });

// A negative reactance is written with the minus sign U+2212 before the j and its magnitude after
// it, not as a plus and a hyphen.
TEST(DesignName, NamesTheFiveInputs)
{
    calc::BuiltCircuit c;
    c.Zs = {50, 30};
    c.ZL = {100, 70};
    c.frequencyMHz = 1;
    EXPECT_EQ(report::designName(c), "Zs = 50 + j30 \u03a9, ZL = 100 + j70 \u03a9, f = 1 MHz");
    c.Zs = {75, -20};
    c.ZL = {0.5, 500};
    c.frequencyMHz = 14.2;
    EXPECT_EQ(
        report::designName(c), "Zs = 75 \u2212 j20 \u03a9, ZL = 0.5 + j500 \u03a9, f = 14.2 MHz");
    // A measured load at f, as a file gives it: six digits, and no reactance of 5.7e-14 ohm.
    c.ZL = {35.99999999999999, 5.684341886080802e-14};
    // Zs still holds the value set for the previous name; only the load and f change.
    c.frequencyMHz = 3.75;
    EXPECT_EQ(
        report::designName(c), "Zs = 75 \u2212 j20 \u03a9, ZL = 36 + j0 \u03a9, f = 3.75 MHz");
}

TEST(Figures, OneRowPerFigure)
{
    const calc::BuiltCircuit circuit = test::builtCircuitOf({"50", "0", "0.5", "500", "14.2"});
    const std::vector<report::FigureRow> rows = report::responseFigures(
        14.2, calc::refinedModelResponse(calc::modelOf(circuit), circuit.frequencyMHz));
    // Two rows for f and its return loss, three for each of the three bands (lower edge, upper
    // edge, width) and one for the loaded Q. The assertion stops the test before a shorter list is
    // indexed out of range.
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0].value, "14.2 MHz");
    EXPECT_EQ(rows[1].value, "47.32 dB");
    EXPECT_EQ(rows[2].name, "Estremo inferiore della banda a 10 dB");
    EXPECT_EQ(rows[2].value, "14.1954 MHz");
    // The width comes from the unrounded edges: the shown 14.1954 and 14.2047 MHz are only 9.30
    // kHz apart.
    EXPECT_EQ(rows[4].value, "9.37 kHz");
    EXPECT_EQ(rows[7].value, "2.83 kHz");
    // The half-power band: 14.186020293487192 to 14.214141940258805 MHz by bisection in 50-digit
    // arithmetic, 28121.65 Hz wide; the loaded Q is 14.2 MHz over that width, 504.949.
    EXPECT_EQ(rows[8].name, "Estremo inferiore della banda a 3 dB");
    // Five digits suffice here: 14.186 to 14.214 reads as 28.0 kHz, 0.4 % below the true width,
    // whereas four would give 20 kHz.
    EXPECT_EQ(rows[8].value, "14.186 MHz");
    EXPECT_EQ(rows[10].value, "28.1 kHz");
    EXPECT_EQ(rows[11].name, "Q caricato (f / larghezza a 3 dB)");
    EXPECT_EQ(rows[11].value, "505");
}

} // namespace
