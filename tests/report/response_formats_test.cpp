// `velunor-calc --json` and `--sweep` for the response window's figures: the widths, the loaded
// Q and the Smith path, and the adaptive points with f and the band edges, no row without a
// finite return loss. Edges and widths from bisection in numpy.

#include "calc/real_build.h"
#include "report/build_report.h"
#include "report/design_report.h"
#include "report/evaluation.h"
#include "tests/support/text_or_reason.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace velunor;
using Json = nlohmann::ordered_json;

// Parses the program's JSON and tab-separated sweep output back into values and compares these
// with reference figures. The JSON tests get their object from one helper, which evaluates five
// input texts and parses the result, while the two-column table goes through a reader that turns
// its lines into rows. The test of the real build reads its three-column table itself and measures
// it against a dense sweep of the same circuit. The tests share no state, so they can run in any
// order.
std::vector<std::string> keysOf(const Json &object)
{
    std::vector<std::string> keys;
    const auto items = object.items();
    std::transform(items.begin(), items.end(), std::back_inserter(keys),
        [](const auto &item) { return item.key(); });
    return keys;
}

Json responseJson(const input::FieldTexts &texts)
{
    return Json::parse(report::json(texts, report::evaluate(texts)));
}

TEST(JsonResponse, KeysAfterTheBands)
{
    const Json j = responseJson({"50", "0", "0.5", "500", "14.2"});
    EXPECT_EQ(keysOf(j),
        (std::vector<std::string> {"inputs", "message", "C", "L", "generator_side", "load_side",
            "Zi", "Zo", "values", "return_loss_db", "band_10db_mhz", "band_20db_mhz",
            "band_10db_width_hz", "band_20db_width_hz", "band_3db_mhz", "band_3db_width_hz",
            "loaded_q", "smith", "reliable", "units"}));
    EXPECT_EQ(j["units"]["band_10db_width_hz"], "Hz");
    EXPECT_NEAR(j["band_10db_width_hz"].get<double>(), 9373.830415603024, 1e-4);
    EXPECT_NEAR(j["band_20db_width_hz"].get<double>(), 2826.3144340687772, 1e-4);
    // The half-power band and the loaded Q over its width: bisection in 50-digit arithmetic.
    EXPECT_NEAR(j["band_3db_mhz"][0].get<double>(), 14.186020293487192, 1e-11 * 14.2);
    EXPECT_NEAR(j["band_3db_mhz"][1].get<double>(), 14.214141940258805, 1e-11 * 14.2);
    EXPECT_NEAR(j["band_3db_width_hz"].get<double>(), 28121.646771613036, 1e-4);
    EXPECT_EQ(j["units"]["band_3db_width_hz"], "Hz");
    EXPECT_NEAR(j["loaded_q"].get<double>(), 504.94909189791728, 1e-6);
    EXPECT_EQ(j["smith"]["z0"].get<double>(), 50.0);
    const Json &path = j["smith"]["path"];
    ASSERT_EQ(path.size(), 5u);
    // ZL = 0.5 + j500 and, at the end, Zi = Zs*: numpy gives these.
    EXPECT_NEAR(path[0][0].get<double>(), 0.9800039794060785, 1e-12);
    EXPECT_NEAR(path[0][1].get<double>(), 0.19798040192001393, 1e-12);
    EXPECT_NEAR(path[4][0].get<double>(), -2.696832511551359e-05, 1e-12);
    EXPECT_NEAR(path[4][1].get<double>(), 0.004302880916979029, 1e-12);
}

TEST(JsonResponse, NullWhereUnknownOrUnbuildable)
{
    const Json oneSided = responseJson({"50", "0", "60", "0", "1"});
    EXPECT_TRUE(oneSided["band_10db_width_hz"].is_null());
    EXPECT_TRUE(oneSided["loaded_q"].is_null());
    EXPECT_TRUE(oneSided["band_3db_width_hz"].is_null());
    EXPECT_TRUE(oneSided["band_3db_mhz"][0].is_null());
    EXPECT_TRUE(oneSided["band_20db_width_hz"].is_number());
    const Json unbuildable = responseJson({"50", "30", "100", "70", "-1"});
    EXPECT_TRUE(unbuildable["band_10db_width_hz"].is_null());
    EXPECT_TRUE(unbuildable["smith"].is_null());
    const Json refused = responseJson({"50", "30", "100", "70", "0"});
    EXPECT_FALSE(refused.contains("smith"));
}

struct Row
{
    double f;
    double rl;
};

std::vector<Row> rowsOf(const std::string &text)
{
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "# f_mhz\treturn_loss_db");
    std::vector<Row> rows;
    while (std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        const std::string rl = line.substr(tab + 1);
        // An empty cell is read as infinity, because std::stod throws on an empty string.
        rows.push_back({std::stod(line.substr(0, tab)), rl.empty() ? HUGE_VAL : std::stod(rl)});
    }
    return rows;
}

TEST(AdaptiveSweepTable, HoldsFAndTheEdges)
{
    const report::TextOrReason table = report::sweep({"50", "0", "0.5", "500", "14.2"});
    ASSERT_TRUE(std::holds_alternative<std::string>(table));
    const std::vector<Row> rows = rowsOf(std::get<std::string>(table));
    ASSERT_GT(rows.size(), 300u);
    // The tolerance is relative: at 14.2 MHz it allows 1.42e-9 MHz, about a thousandth of a hertz.
    const auto near = [&](double f) {
        return std::ranges::any_of(
            rows, [f](const Row &r) { return std::fabs(r.f - f) <= 1e-10 * f; });
    };
    EXPECT_TRUE(near(14.2));
    for (double edge :
        {14.19537587818972, 14.204749708605323, 14.198647554009971, 14.20147386844404})
        EXPECT_TRUE(near(edge)) << edge;
    for (const Row &r : rows)
        EXPECT_FALSE(std::isnan(r.rl)) << r.f;

    // With no frequency there is nothing to sweep, so the result must hold its other alternative
    // and not a table.
    EXPECT_FALSE(std::holds_alternative<std::string>(report::sweep({"50", "30", "100", "70", ""})));
}

} // namespace

namespace {

// The real build's column: both curves at the points where either bends, f among them; the real
// build's own dip (E24 parts move it to about 0.94 MHz) is sampled as finely as the ideal one.
TEST(AdaptiveSweepTable, RealBuildAtThePointsOfBothCurves)
{
    velunor::calc::BuildOptions options;
    options.seriesC = velunor::calc::Series::E24;
    options.seriesL = velunor::calc::Series::E24;
    const report::TextOrReason table = report::sweep({"50", "30", "100", "70", "1"}, options);
    ASSERT_TRUE(std::holds_alternative<std::string>(table));
    std::istringstream in(std::get<std::string>(table));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "# f_mhz\treturn_loss_db\tbuild_return_loss_db");
    std::vector<std::array<double, 3>> rows;
    while (std::getline(in, line)) {
        std::istringstream cells(line);
        std::array<double, 3> row {};
        cells >> row[0] >> row[1] >> row[2];
        rows.push_back(row);
    }
    ASSERT_GT(rows.size(), 201u);
    EXPECT_TRUE(std::ranges::any_of(rows, [](const auto &r) { return r[0] == 1.0; }));
    // The real build's best return loss is found as a dense sweep of 100,001 points finds it.
    const auto best = std::ranges::max_element(rows, {}, [](const auto &r) { return r[2]; });
    const velunor::calc::BuiltCircuit circuit
        = velunor::test::builtCircuitOf({"50", "30", "100", "70", "1"});
    const velunor::calc::CircuitModel build
        = velunor::calc::modelOf(velunor::calc::realBuild(circuit, options));
    double denseBest = 0;
    const double ratio = rows.back()[0] / rows.front()[0];
    for (int i = 0; i <= 100000; ++i)
        denseBest = std::max(denseBest,
            velunor::calc::returnLossDb(build, rows.front()[0] * std::pow(ratio, i / 100000.0)));
    EXPECT_GT(denseBest, 30.0);
    EXPECT_GE((*best)[2], denseBest - 0.01);
}

} // namespace

namespace {

// The real build's column against its own model's return loss, evaluated densely around its
// dip: the straight lines between the rows stay within the sampling's tolerance of the curve,
// and the highest row is the curve's highest. The two designs move the build's dip away from
// f: E6 parts to about 50.46 MHz for a 48.16 MHz design, a 10 dB band of about 7 kHz that f's
// band walk never meets; E48 parts of Q 200 and 3000 to a bump of 5.6 dB at 3.774 MHz between
// two starting points, where the return loss at the ends and the middle of the interval lies
// on a line.
struct BuildCurveCase
{
    const char *name;
    input::FieldTexts texts;
    calc::BuildOptions options;
    double lowMHz, highMHz; // where the dense evaluation looks
    std::vector<double> dipEdges; // the build's own 10 dB and 20 dB edges, MHz
};

void PrintTo(const BuildCurveCase &c, std::ostream *os)
{
    *os << c.name;
}

calc::BuildOptions parts(calc::Series series, double qL, double qC)
{
    calc::BuildOptions options;
    options.seriesC = series;
    options.seriesL = series;
    options.qL = qL;
    options.qC = qC;
    return options;
}

const BuildCurveCase buildCurveCases[] = {
    {"e6_dip_away_from_f", {"50", "0", "0.446", "-2259.0", "48.16"},
        parts(calc::Series::E6, HUGE_VAL, HUGE_VAL), 50.40, 50.52,
        // Bisection in 50-digit arithmetic on the built values (680 pF, 15 nH, 680 pF, 6.8 µH,
        // PI = 3.141592654).
        {50.456236012053405, 50.463230915446221, 50.458681402601227, 50.460784819952948}},
    {"e48_lossy_bump", {"50", "0", "0.487", "3019", "3.782"}, parts(calc::Series::E48, 200, 3000),
        3.70, 3.85, {}},
};

class RealBuildCurve : public testing::TestWithParam<BuildCurveCase>
{
};

TEST_P(RealBuildCurve, RowsFollowTheCurveAndHoldItsHighest)
{
    const BuildCurveCase &c = GetParam();
    const report::TextOrReason table = report::sweep(c.texts, c.options);
    ASSERT_TRUE(test::hasText(table));
    std::istringstream in(test::textOf(table));
    std::string line;
    std::getline(in, line);
    std::vector<double> f;
    std::vector<double> rl;
    while (std::getline(in, line)) {
        std::istringstream cells(line);
        double fx = 0;
        double ideal = 0;
        double build = 0;
        cells >> fx >> ideal >> build;
        f.push_back(fx);
        rl.push_back(build);
    }
    const calc::CircuitModel model
        = calc::modelOf(calc::realBuild(test::builtCircuitOf(c.texts), c.options));
    double worstGap = 0;
    double denseBest = 0;
    constexpr int steps = 200000;
    for (int i = 0; i <= steps; ++i) {
        const double fx = c.lowMHz * std::pow(c.highMHz / c.lowMHz, double(i) / steps);
        const double truth = calc::returnLossDb(model, fx);
        denseBest = std::max(denseBest, truth);
        const auto after = std::ranges::lower_bound(f, fx);
        ASSERT_TRUE(after != f.begin() && after != f.end());
        const std::size_t j = static_cast<std::size_t>(after - f.begin());
        const double t = std::log(fx / f[j - 1]) / std::log(f[j] / f[j - 1]);
        worstGap = std::max(worstGap, std::fabs(rl[j - 1] * (1 - t) + rl[j] * t - truth));
    }
    EXPECT_LT(worstGap, 0.06); // the tolerance, 0.05 dB, and what lies between middles
    EXPECT_GE(*std::ranges::max_element(rl), denseBest - 1e-6);
    for (const double edge : c.dipEdges)
        EXPECT_TRUE(std::ranges::any_of(f, [edge](double x) {
            return std::fabs(x - edge) <= 1e-12 * edge;
        })) << edge;
}

INSTANTIATE_TEST_SUITE_P(Designs, RealBuildCurve, testing::ValuesIn(buildCurveCases),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
