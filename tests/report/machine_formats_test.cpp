// The formats for scripts: the JSON object of `velunor-calc --json`, the rows of `--batch` and
// the table of `--sweep`. Keys and columns are fixed, so they are checked by name and in order.

#include "report/design_report.h"
#include "tests/support/text_or_reason.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using namespace velunor;
using Json = nlohmann::ordered_json;

namespace {

// The message expected when Re(Zs) equals Re(ZL). The JSON key "message" and the batch row's
// message cell are both compared with this one constant, so the two formats cannot drift apart in
// wording.
const char *const noNetwork = "Non è necessaria la rete adattatrice, basta collegare direttamente "
                              "il generatore al carico compensando solo le parti immaginarie";

// Passes the same texts twice, once to be echoed under "inputs" and once evaluated, so the echo
// and the results belong to one design. Returns the raw text for checks of spelling that parsing
// would lose.
std::string jsonText(const input::FieldTexts &texts)
{
    return report::json(texts, report::evaluate(texts));
}

// Malformed output makes parse throw, which fails the calling test. The ordered type keeps keys as
// written, so comparing two objects also compares the order of their keys.
Json jsonOf(const input::FieldTexts &texts)
{
    return Json::parse(jsonText(texts));
}

std::vector<std::string> keysOf(const Json &object)
{
    std::vector<std::string> keys;
    // One proxy supplies both begin and end, so the two iterators belong to the same range.
    const auto items = object.items();
    std::transform(items.begin(), items.end(), std::back_inserter(keys),
        [](const auto &item) { return item.key(); });
    return keys;
}

// Keys of a design that has Zi and Zo, in the order written. Designs without those two spell out
// their own shorter list, and a negative f still has every key here, with null for the analysis.
const std::vector<std::string> designKeys {"inputs", "message", "C", "L", "generator_side",
    "load_side", "Zi", "Zo", "values", "return_loss_db", "band_10db_mhz", "band_20db_mhz",
    "band_10db_width_hz", "band_20db_width_hz", "band_3db_mhz", "band_3db_width_hz", "loaded_q",
    "smith", "reliable", "units"};

TEST(JsonTest, StartExample)
{
    const std::string text = jsonText({"50", "30", "100", "70", "1"});
    const Json j = Json::parse(text);
    EXPECT_EQ(keysOf(j), designKeys);
    EXPECT_EQ(j["inputs"],
        Json::parse(R"({"re_zs": "50", "im_zs": "30", "re_zl": "100", "im_zl": "70", "f": "1"})"));
    // The key is present with null rather than left out, so a script can read it for any design.
    EXPECT_TRUE(j["message"].is_null());
    // The text form has three digits before the point, two after it and a two-digit exponent:
    // 2250.79 is rounded to five digits as 225.08E+01.
    EXPECT_EQ(j["C"], "225.08E+01");
    EXPECT_EQ(j["L"], "112.54E-01");
    EXPECT_EQ(j["generator_side"],
        Json::parse(R"({"kind": "capacitor", "text": "530.52E+01", "unit": "pF"})"));
    EXPECT_EQ(j["load_side"],
        Json::parse(R"({"kind": "capacitor", "text": "227.36E+01", "unit": "pF"})"));
    // Zi and Zo are the conjugates of Zs and ZL, the condition for a match: 50 + j30 gives 50 −
    // j30.
    EXPECT_EQ(j["Zi"], Json::parse(R"({"re": "500.00E-01", "im": "-300.00E-01"})"));
    EXPECT_EQ(j["Zo"], Json::parse(R"({"re": "100.00E+00", "im": "-700.00E-01"})"));

    // Full precision: the doubles the design computes, written as the shortest round trip.
    const Json &values = j["values"];
    EXPECT_EQ(keysOf(values),
        (std::vector<std::string> {"C", "L", "generator_side", "load_side", "Zi", "Zo"}));
    // Compared for equality, not closeness: a shortest round-trip text parses back to the very
    // same double, so a single digit lost in writing shows up here.
    EXPECT_EQ(values["C"].get<double>(), 2250.790790098873);
    EXPECT_EQ(values["L"].get<double>(), 11.253953950494365);
    EXPECT_EQ(values["generator_side"].get<double>(), 5305.164769037134);
    EXPECT_EQ(values["load_side"].get<double>(), 2273.642043873057);
    EXPECT_EQ(values["Zi"]["re"].get<double>(), 50.0);
    EXPECT_EQ(values["Zi"]["im"].get<double>(), -29.999999999999993);
    EXPECT_EQ(values["Zo"]["re"].get<double>(), 100.0);
    EXPECT_EQ(values["Zo"]["im"].get<double>(), -70.00000000000001);
    // Searched in the raw text, since a longer spelling of the same double would parse to an equal
    // value and go unnoticed.
    EXPECT_NE(text.find("\"C\": 2250.790790098873,"), std::string::npos);
    EXPECT_NE(text.find("\"im\": -29.999999999999993"), std::string::npos);

    // ngspice gives 98.364 dB for this circuit; the match holds over about 0.8 to 1.35 MHz.
    ASSERT_TRUE(j["return_loss_db"].is_number());
    EXPECT_NEAR(j["return_loss_db"].get<double>(), 98.364, 0.01);
    for (const char *key : {"band_10db_mhz", "band_20db_mhz"}) {
        const Json &band = j[key];
        // Both edges are asserted to be numbers before they are read, because an edge may also be
        // null and get<double>() throws on null.
        ASSERT_TRUE(band.is_array() && band.size() == 2) << key;
        ASSERT_TRUE(band[0].is_number() && band[1].is_number()) << key;
        EXPECT_LT(band[0].get<double>(), 1.0) << key;
        EXPECT_GT(band[1].get<double>(), 1.0) << key;
    }
    // The 20 dB band asks for a better match, so it must lie strictly inside the 10 dB band at
    // both ends.
    EXPECT_LT(j["band_10db_mhz"][0].get<double>(), j["band_20db_mhz"][0].get<double>());
    EXPECT_GT(j["band_10db_mhz"][1].get<double>(), j["band_20db_mhz"][1].get<double>());
    EXPECT_TRUE(text.ends_with("}\n"));
}

// With 50 Ω on both sides no network is needed, and Zi and Zo are left out instead of being null.
// The reactances are those of the start example, so the side capacitors keep the same values.
TEST(JsonTest, EqualResistancesHaveNoZiOrZo)
{
    const Json j = jsonOf({"50", "30", "50", "70", "1"});
    EXPECT_EQ(keysOf(j),
        (std::vector<std::string> {"inputs", "message", "C", "L", "generator_side", "load_side",
            "values", "return_loss_db", "band_10db_mhz", "band_20db_mhz", "band_10db_width_hz",
            "band_20db_width_hz", "band_3db_mhz", "band_3db_width_hz", "loaded_q", "smith",
            "reliable", "units"}));
    EXPECT_EQ(j["message"], noNetwork);
    // A missing element is written as a plain "0", unlike a side element of zero value, which
    // keeps the full form 000.00E+00.
    EXPECT_EQ(j["C"], "0");
    EXPECT_EQ(j["L"], "0");
    // Comparing the whole object also shows that "values" has no Zi or Zo. The integer 0 parsed
    // here equals a 0.0 in the output, as JSON numbers compare by value.
    EXPECT_EQ(j["values"], Json::parse(R"({"C": 0, "L": 0, "generator_side": 5305.164769037134,
                        "load_side": 2273.642043873057})"));
}

TEST(JsonTest, PerfectMatchHasNoReturnLossAndBandsPastTheSweep)
{
    // Equal resistances and no imaginary parts: the generator drives the load directly.
    const std::string text = jsonText({"50", "0", "50", "0", "1"});
    const Json j = Json::parse(text);
    // With nothing reflected the return loss is infinite, which JSON cannot write as a number, so
    // it is null.
    EXPECT_TRUE(j["return_loss_db"].is_null());
    // Two null edges differ from a plain null: the band exists but passes both ends of the sweep,
    // whereas null alone means there is no band at that level.
    EXPECT_EQ(j["band_10db_mhz"], Json::parse("[null, null]"));
    EXPECT_EQ(j["band_20db_mhz"], Json::parse("[null, null]"));
    // The inductor of an imaginary part of 0 is a zero that carries a sign; none is written.
    EXPECT_EQ(j["generator_side"],
        Json::parse(R"({"kind": "inductor", "text": "000.00E+00", "unit": "uH"})"));
    // The search needs the raw text: once parsed, −0.0 compares equal to 0 and the sign would be
    // missed.
    EXPECT_EQ(text.find("-0.0"), std::string::npos);
}

// A negative f is not refused: the formulas still give the start example's values with the sign
// reversed. Such parts cannot be built, so the return loss and bands are null while the texts and
// "values" remain.
TEST(JsonTest, UnbuildableDesignHasTextsButNoAnalysis)
{
    const Json j = jsonOf({"50", "30", "100", "70", "-1"});
    EXPECT_EQ(keysOf(j), designKeys);
    EXPECT_TRUE(j["message"].is_null());
    EXPECT_EQ(j["C"], "-225.08E+01");
    EXPECT_EQ(j["values"]["C"].get<double>(), -2250.790790098873);
    EXPECT_TRUE(j["return_loss_db"].is_null());
    EXPECT_TRUE(j["band_10db_mhz"].is_null());
    EXPECT_TRUE(j["band_20db_mhz"].is_null());
}

TEST(JsonTest, PoorMatchHasNoBands)
{
    // A ratio of 10^12: the five digits shown are far from enough, and ngspice finds the
    // circuit reflecting nearly everything.
    const Json j = jsonOf({"1E-6", "0", "1E6", "0", "10"});
    ASSERT_TRUE(j["return_loss_db"].is_number());
    // Below 10 dB at f itself, so neither the 10 dB nor the 20 dB level is reached there. The
    // bands are then null as a whole, not pairs of null edges.
    EXPECT_LT(j["return_loss_db"].get<double>(), 10.0);
    EXPECT_TRUE(j["band_10db_mhz"].is_null());
    EXPECT_TRUE(j["band_20db_mhz"].is_null());
}

// A design refused before any calculation. The texts are in field order: Re(Zs), Im(Zs), Re(ZL),
// Im(ZL), f. The expected inputs are JSON text, parsed before comparison so that spacing does not
// matter.
struct RefusedJsonCase
{
    const char *name;
    input::FieldTexts texts;
    const char *inputs;
    const char *message;
};

// The case's name, for the test listing.
void PrintTo(const RefusedJsonCase &c, std::ostream *os)
{
    *os << c.name;
}

const RefusedJsonCase refusedJsonCases[] = {
    {"empty_field", {"50", "", "100", "70", "1"},
        R"({"re_zs": "50", "im_zs": "", "re_zl": "100", "im_zl": "70", "f": "1"})",
        "Hai dimenticato di scrivere la parte immaginaria dell'impedenza interna del generatore "
        "Im(Zs)"},
    {"limit", {"50", "30", "100", "70", "0"},
        R"({"re_zs": "50", "im_zs": "30", "re_zl": "100", "im_zl": "70", "f": "0"})",
        "La frequenza f deve essere diversa da zero."},
    {"bytes_that_are_not_utf8", {"5\xff", "30", "100", "70", "1"},
        R"({"re_zs": "5\ufffd", "im_zs": "30", "re_zl": "100", "im_zl": "70", "f": "1"})",
        "Errore di inserimento dati per la parte reale dell'impedenza interna del generatore "
        "Re(Zs). Puoi scrivere soltanto numeri razionali con il punto come separatore decimale, "
        "anche in forma esponenziale e senza spazi vuoti tra i caratteri. Ad es: 1.23 , 1E-5 , "
        "5E3"},
};

class RefusedJsonTest : public testing::TestWithParam<RefusedJsonCase>
{
};

// A refused design has no result keys, not even null ones, so the absence of "C" tells it apart
// from a design with results.
TEST_P(RefusedJsonTest, OnlyInputsAndMessage)
{
    const RefusedJsonCase &c = GetParam();
    const Json j = jsonOf(c.texts);
    EXPECT_EQ(keysOf(j), (std::vector<std::string> {"inputs", "message"}));
    EXPECT_EQ(j["inputs"], Json::parse(c.inputs));
    EXPECT_EQ(j["message"], c.message);
}

// The case name becomes part of the test name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Designs, RefusedJsonTest, testing::ValuesIn(refusedJsonCases),
    [](const auto &row) { return std::string(row.param.name); });

// Splits at each tab and keeps empty cells: n tabs give n + 1 cells, and an empty row gives one
// empty cell. A newline at the end stays in the last cell, so callers that compare that cell strip
// it first.
std::vector<std::string> cellsOf(std::string_view row)
{
    std::vector<std::string> cells;
    for (std::size_t start = 0;;) {
        const std::size_t tab = row.find('\t', start);
        // In the last cell tab is npos, and substr cuts the oversized length to what is left.
        // After a trailing tab start equals the row's size, which substr accepts, returning an
        // empty cell.
        cells.emplace_back(row.substr(start, tab - start));
        if (tab == std::string_view::npos)
            return cells;
        start = tab + 1;
    }
}

std::string batchRow(std::string_view line)
{
    std::string out;
    report::appendBatchRow(out, line);
    return out;
}

// An empty or non-numeric cell leaves the NaN in place, and NaN fails every equality, closeness
// and order check, so a missing number cannot pass as 0. Text after a leading number is ignored.
double number(const std::string &cell)
{
    double value = std::numeric_limits<double>::quiet_NaN();
    std::from_chars(cell.data(), cell.data() + cell.size(), value);
    return value;
}

// There are 22 columns. Counting from 0, the inputs are cells 0 to 4, the element and Zi/Zo texts
// 5 to 14, the message 15, the return loss 16, the band edges 17 to 20 and the reliable flag 21.
// The index checks below depend on this order.
TEST(BatchTest, Header)
{
    EXPECT_EQ(report::batchHeader(),
        "re_zs\tim_zs\tre_zl\tim_zl\tf\tC\tL\tgenerator_kind\tgenerator_text\tload_kind\t"
        "load_text\tre_zi\tim_zi\tre_zo\tim_zo\tmessage\treturn_loss_db\tband_10db_low\t"
        "band_10db_high\tband_20db_low\tband_20db_high\treliable\n");
}

// The band edges in the JSON object are those its widths are measured between: each width is
// (high − low)·10^6 of the edges as written. The narrow 0.5 + j500 Ω load at 14.2 MHz has a
// 10 dB band 9373.83 Hz wide (its edges closed in on to 10^-10 MHz: 14.1953758791 to
// 14.2047497095).
class BandEdgesAndWidths : public testing::TestWithParam<input::FieldTexts>
{
};

TEST_P(BandEdgesAndWidths, WidthIsHighLessLow)
{
    const Json j = jsonOf(GetParam());
    // Each pair holds the key of the edges and the key of their width. std::pair deduces const
    // char * for both, so literals of different lengths still give one type for the list.
    for (const auto &[edges, width] : {std::pair {"band_10db_mhz", "band_10db_width_hz"},
             std::pair {"band_20db_mhz", "band_20db_width_hz"}}) {
        ASSERT_TRUE(j[edges].is_array()) << edges;
        ASSERT_TRUE(j[width].is_number()) << width;
        // Equality holds only if the width is computed from the very doubles written as edges,
        // with this same order of operations. A width taken from edges of another precision would
        // differ.
        EXPECT_EQ(
            j[width].get<double>(), (j[edges][1].get<double>() - j[edges][0].get<double>()) * 1e6)
            << edges;
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, BandEdgesAndWidths,
    testing::Values(input::FieldTexts {"50", "0", "0.5", "500", "14.2"},
        input::FieldTexts {"50", "30", "100", "70", "1"},
        input::FieldTexts {"75", "-20", "300", "45", "14.2"}));

// The width is (14.2047497095 − 14.1953758791)·10^6 = 9373.83 Hz. An error of one part in 10^6 in
// an edge would already be about 14 Hz here, so such a narrow band needs the closer edges.
TEST(JsonTest, NarrowBandEdgesAreTheRefinedOnes)
{
    const Json j = jsonOf({"50", "0", "0.5", "500", "14.2"});
    EXPECT_NEAR(j["band_10db_mhz"][0].get<double>(), 14.1953758791, 1e-9);
    EXPECT_NEAR(j["band_10db_mhz"][1].get<double>(), 14.2047497095, 1e-9);
    EXPECT_NEAR(j["band_10db_width_hz"].get<double>(), 9373.83, 0.01);
}

TEST(BatchTest, DesignedRowHasTheJsonTextsAndNumbers)
{
    const std::string row = batchRow("50\t30\t100\t70\t1");
    ASSERT_TRUE(row.ends_with('\n'));
    // The newline is cut off so that the last cell holds only the flag. The count is asserted
    // next, before the iterators and indices below rely on it.
    const std::vector<std::string> cells = cellsOf(row.substr(0, row.size() - 1));
    ASSERT_EQ(cells.size(), 22u);
    // The first 16 cells are the five inputs, ten result texts and the message, which is empty for
    // an ordinary design.
    EXPECT_EQ(std::vector(cells.begin(), cells.begin() + 16),
        (std::vector<std::string> {"50", "30", "100", "70", "1", "225.08E+01", "112.54E-01",
            "capacitor", "530.52E+01", "capacitor", "227.36E+01", "500.00E-01", "-300.00E-01",
            "100.00E+00", "-700.00E-01", ""}));
    // The return loss is written as in the JSON object, to the last digit; the band edges are
    // the row's own, within a part in 10^6 of the JSON object's (closed in on further there).
    const Json j = jsonOf({"50", "30", "100", "70", "1"});
    EXPECT_EQ(number(cells[16]), j["return_loss_db"].get<double>());
    EXPECT_NEAR(number(cells[17]), j["band_10db_mhz"][0].get<double>(), 1e-6);
    EXPECT_NEAR(number(cells[18]), j["band_10db_mhz"][1].get<double>(), 1e-6);
    EXPECT_NEAR(number(cells[19]), j["band_20db_mhz"][0].get<double>(), 1e-6);
    EXPECT_NEAR(number(cells[20]), j["band_20db_mhz"][1].get<double>(), 1e-6);
}

// The source's −30 Ω is cancelled by an inductor of 30/2π = 4.7746 uH, written 477.46E-02. The
// four Zi and Zo cells stay empty so that the message keeps its column.
TEST(BatchTest, EqualResistancesRow)
{
    const std::vector<std::string> cells = cellsOf(batchRow("50\t-30\t50\t0\t1"));
    ASSERT_EQ(cells.size(), 22u);
    EXPECT_EQ(std::vector(cells.begin(), cells.begin() + 16),
        (std::vector<std::string> {"50", "-30", "50", "0", "1", "0", "0", "inductor", "477.46E-02",
            "inductor", "000.00E+00", "", "", "", "", noNetwork}));
}

// An input line without its newline, and the complete row expected for it, newline included.
struct RowCase
{
    const char *name;
    const char *line;
    const char *row;
};

// The case's name, for the test listing.
void PrintTo(const RowCase &c, std::ostream *os)
{
    *os << c.name;
}

// Whatever the input, the row keeps its 22 cells. A short line is padded to five input cells and a
// sixth field is dropped from the echo, though the message still counts it. An empty line counts
// as one field. A refused line leaves the reliable cell empty, while a designed one fills it even
// without an analysis.
const RowCase rowCases[] = {
    {"refused_field", "\t30\t100\t70\t1",
        "\t30\t100\t70\t1\t\t\t\t\t\t\t\t\t\t\tHai dimenticato di scrivere la parte reale "
        "dell'impedenza interna del generatore Re(Zs)\t\t\t\t\t\t\n"},
    {"limit", "50\t30\t100\t70\t0",
        "50\t30\t100\t70\t0\t\t\t\t\t\t\t\t\t\t\tLa frequenza f deve essere diversa da zero."
        "\t\t\t\t\t\t\n"},
    {"unbuildable_has_no_analysis", "50\t30\t100\t70\t-1",
        "50\t30\t100\t70\t-1\t-225.08E+01\t-112.54E-01\tcapacitor\t-530.52E+01\tcapacitor\t"
        "-227.36E+01\t500.00E-01\t-300.00E-01\t100.00E+00\t-700.00E-01\t\t\t\t\t\t\ttrue\n"},
    {"perfect_match_has_no_return_loss", "50\t0\t50\t0\t1",
        "50\t0\t50\t0\t1\t0\t0\tinductor\t000.00E+00\tinductor\t000.00E+00\t\t\t\t\tNon è "
        "necessaria la rete adattatrice, basta collegare direttamente il generatore al carico "
        "compensando solo le parti immaginarie\t\t\t\t\t\ttrue\n"},
    {"four_fields", "50\t30\t100\t70",
        "50\t30\t100\t70\t\t\t\t\t\t\t\t\t\t\t\tLa riga ha 4 campi invece dei 5 separati da "
        "tabulazioni: Re(Zs), Im(Zs), Re(ZL), Im(ZL) e f.\t\t\t\t\t\t\n"},
    {"six_fields", "50\t30\t100\t70\t1\t9",
        "50\t30\t100\t70\t1\t\t\t\t\t\t\t\t\t\t\tLa riga ha 6 campi invece dei 5 separati da "
        "tabulazioni: Re(Zs), Im(Zs), Re(ZL), Im(ZL) e f.\t\t\t\t\t\t\n"},
    {"empty_line", "",
        "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tLa riga ha 1 campo invece dei 5 separati da "
        "tabulazioni: Re(Zs), Im(Zs), Re(ZL), Im(ZL) e f.\t\t\t\t\t\t\n"},
};

class BatchRowTest : public testing::TestWithParam<RowCase>
{
};

TEST_P(BatchRowTest, RowWithItsMessage)
{
    const RowCase &c = GetParam();
    const std::string row = batchRow(c.line);
    EXPECT_EQ(row, c.row);
    // The trailing newline stays in the last cell and does not change the count.
    EXPECT_EQ(cellsOf(row).size(), 22u);
}

INSTANTIATE_TEST_SUITE_P(Lines, BatchRowTest, testing::ValuesIn(rowCases),
    [](const auto &row) { return std::string(row.param.name); });

// Rows are added after what the string already holds, and a line with a wrong field count does not
// stop the next one. The newline at the start of the second search shows that the first row was
// ended properly.
TEST(BatchTest, RowsAppendToWhatIsThere)
{
    std::string out = "x\n";
    report::appendBatchRow(out, "50\t30\t100\t70");
    report::appendBatchRow(out, "50\t30\t100\t70\t1");
    EXPECT_TRUE(out.starts_with("x\n50\t30\t100\t70\t\t"));
    EXPECT_NE(out.find("\n50\t30\t100\t70\t1\t225.08E+01\t"), std::string::npos);
}

TEST(SweepTest, TableOverTheRangeAroundTheDesignFrequency)
{
    const report::TextOrReason table = report::sweep({"50", "30", "100", "70", "1"});
    ASSERT_TRUE(test::hasText(table)) << test::reasonOf(table);
    std::istringstream in(test::textOf(table));
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "# f_mhz\treturn_loss_db");
    std::vector<std::pair<double, double>> points;
    while (std::getline(in, line)) {
        const std::vector<std::string> cells = cellsOf(line);
        ASSERT_EQ(cells.size(), 2u) << line;
        points.emplace_back(number(cells[0]), number(cells[1]));
    }
    // The response window's points: more than an even sweep, f among them.
    ASSERT_GT(points.size(), static_cast<std::size_t>(report::sweepPoints));
    // Compared exactly: f must itself be a sample, since a grid that only passes near it could
    // miss the peak of a narrow match.
    EXPECT_TRUE(std::ranges::any_of(points, [](const auto &p) { return p.first == 1.0; }));
    EXPECT_LE(points.front().first, 0.5);
    EXPECT_GE(points.back().first, 2.0);
    double best = 0;
    // Starts at 1 because each frequency is compared with the one before it. They must rise
    // strictly, so a duplicated point fails as well.
    for (std::size_t i = 1; i < points.size(); ++i) {
        EXPECT_GT(points[i].first, points[i - 1].first);
        best = std::max(best, points[i].second);
    }
    // Near 1 MHz the match is as good as ngspice finds it at f, about 98 dB.
    EXPECT_GT(best, 60.0);
    // The lowest frequency is outside the 10 dB band, so the table shows the curve falling away
    // and not just its peak.
    EXPECT_LT(points.front().second, 10.0);
}

// Where no curve can be drawn, the sweep returns a reason instead of a table. For a negative f it
// explains what the JSON object shows only by null analysis keys. The space at the end of the
// second message is part of the expected text.
TEST(SweepTest, MessageWhereThereIsNoAnalysis)
{
    const report::TextOrReason unbuildable = report::sweep({"50", "30", "100", "70", "-1"});
    EXPECT_FALSE(test::hasText(unbuildable));
    EXPECT_EQ(test::reasonOf(unbuildable),
        "La frequenza f è negativa: gli elementi mostrati hanno valori negativi e non formano un "
        "circuito realizzabile.");
    const report::TextOrReason refused = report::sweep({"50", "30", "100", "70", ""});
    EXPECT_FALSE(test::hasText(refused));
    EXPECT_EQ(test::reasonOf(refused), "Hai dimenticato di scrivere la frequenza f in MHz ");
}

} // namespace

namespace velunor {
namespace {

// Resistances of 10^150 and 100 Ω differ so much that rounding spoils Zi and Zo. Both are left out
// and "reliable" is false, while the elements are still given.
TEST(UnreliableCheckTest, JsonSaysNotReliableAndLeavesOutZiAndZo)
{
    const Json j = Json::parse(report::json(
        {"1e150", "0", "100", "0", "1"}, report::evaluate({"1e150", "0", "100", "0", "1"})));
    EXPECT_EQ(j["reliable"], false);
    EXPECT_FALSE(j.contains("Zi"));
    EXPECT_FALSE(j.contains("Zo"));
    EXPECT_FALSE(j["values"].contains("Zi"));
    // The reactance is √(10^150·100) = 10^76 Ω, so C = 10^6/(2π·10^76) = 1.5915·10^-71 pF, which
    // is written 159.15E-73.
    EXPECT_EQ(j["C"], "159.15E-73");
    EXPECT_EQ(Json::parse(report::json({"50", "30", "100", "70", "1"},
                  report::evaluate({"50", "30", "100", "70", "1"})))["reliable"],
        true);
}

// The message stands beside valid element values here, so a filled message cell alone does not
// mean that the line was refused. The return loss is written as 0 and the band cells are empty,
// since no level is reached.
TEST(UnreliableCheckTest, BatchRowHasNoZiOrZoAndEndsWithFalse)
{
    std::string row;
    report::appendBatchRow(row, "1e150\t0\t100\t0\t1");
    EXPECT_EQ(row,
        "1e150\t0\t100\t0\t1\t159.15E-73\t159.15E+73\tinductor\t000.00E+00\tinductor\t"
        "000.00E+00\t\t\t\t\tZi e Zo non vengono mostrate: con valori così distanti fra loro gli "
        "arrotondamenti del calcolo ne alterano già la quinta cifra. I valori degli elementi "
        "restano validi.\t0\t\t\t\t\tfalse\n");
}

} // namespace
} // namespace velunor
