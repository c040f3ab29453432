// velunor-calc's networks as a script runs them: --network, --highpass, --q, --compare, --rank
// and --harmonics, their refusals and exit statuses, and the figures a user reads from them.

#include "program_run.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <iterator>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;
using velunor::testing::Outcome;
using velunor::testing::run;
using Z = std::complex<double>;

const std::vector<std::string> hf {"12.5", "0", "50", "0", "14"};

using velunor::testing::RefusalCase;
using velunor::testing::tryHelp;
using velunor::testing::with;

const RefusalCase refusalCases[] = {
    {"q_zero", with({"--network", "pi", "--q", "0"}, hf), 2,
        "velunor-calc: Il Q della rete deve essere maggiore di zero, non \"0\"."},
    {"q_negative", with({"--network", "t", "--q=-4"}, hf), 2,
        "velunor-calc: Il Q della rete deve essere maggiore di zero, non \"-4\"."},
    {"q_not_a_number", with({"--network", "pi", "--q=dieci"}, hf), 2,
        "velunor-calc: Il Q della rete deve essere un numero maggiore di zero; \"dieci\" non è "
        "un numero."},
    {"q_without_value", {"12.5", "0", "50", "0", "14", "--q"}, 2,
        "velunor-calc: l'opzione --q vuole un valore"},
    {"q_below_the_least", with({"--network", "t", "--q", "1.73"}, hf), 1,
        "Q deve essere almeno 1.74 per questa rete"},
    {"q_below_the_least_of_the_pi", with({"--network", "pi", "--highpass", "--q", "1"}, hf), 1,
        "Q deve essere almeno 1.74 per questa rete"},
    {"unknown_network", with({"--network", "ladder2"}, hf), 2,
        "velunor-calc: Rete sconosciuta: \"ladder2\"; le reti sono seed, l, pi e t."},
    {"network_twice", with({"--network", "pi", "--network=t"}, hf), 2,
        "velunor-calc: --network si può dare una volta sola"},
    {"unknown_rank", with({"--compare", "--rank", "price"}, hf), 2,
        "velunor-calc: Ordine sconosciuto: \"price\"; gli ordini sono bandwidth, harmonics e "
        "parts."},
    {"q_with_the_seed", with({"--q", "10"}, hf), 2,
        "velunor-calc: --q vale solo con --network pi o t (e con --compare)"},
    {"q_with_l", with({"--network", "l", "--q", "10"}, hf), 2,
        "velunor-calc: --q vale solo con --network pi o t (e con --compare)"},
    {"highpass_with_the_seed", with({"--highpass"}, hf), 2,
        "velunor-calc: --highpass non vale con --network seed: il progetto ha una sola forma"},
    {"highpass_with_compare", with({"--compare", "--highpass"}, hf), 2,
        "velunor-calc: --highpass non vale con --compare, che elenca le due varianti"},
    {"rank_without_compare", with({"--network", "pi", "--rank", "parts"}, hf), 2,
        "velunor-calc: --rank vale solo con --compare"},
    {"harmonics_without_sweep", with({"--network", "pi", "--harmonics"}, hf), 2,
        "velunor-calc: --harmonics vale solo con --sweep"},
    {"compare_with_network", with({"--compare", "--network", "pi"}, hf), 2,
        "velunor-calc: --compare e --network non si possono usare insieme"},
    {"compare_with_spice", with({"--compare", "--spice"}, hf), 2,
        "velunor-calc: --compare non si usa con --spice"},
    {"compare_with_sweep", with({"--sweep", "--compare"}, hf), 2,
        "velunor-calc: --compare non si usa con --sweep"},
    {"compare_with_real_parts", with({"--compare", "--series", "E24"}, hf), 2,
        "velunor-calc: --compare non si usa con le opzioni dei componenti reali"},
    {"compare_with_batch", {"--batch", "--compare"}, 2,
        "velunor-calc: --batch non si usa con --compare"},
    {"network_with_load", {"--network", "l", "--load", "a.s1p", "50", "0", "14"}, 2,
        "velunor-calc: --load e --source non si usano con le opzioni delle reti"},
    // The field checks come first, as in the window.
    {"empty_field", {"--network", "pi", "", "0", "50", "0", "14"}, 1,
        "Hai dimenticato di scrivere la parte reale dell'impedenza interna del generatore "
        "Re(Zs)"},
    {"compare_limit", {"--compare", "12.5", "0", "50", "0", "0"}, 1,
        "La frequenza f deve essere diversa da zero."},
};

class NetworkRefusalTest : public testing::TestWithParam<RefusalCase>
{
};

TEST_P(NetworkRefusalTest, MessageAndExitStatus)
{
    const RefusalCase &c = GetParam();
    const Outcome r = run(c.arguments);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string(c.err) + "\n" + (c.status == 2 ? tryHelp : ""));
}

INSTANTIATE_TEST_SUITE_P(Refusals, NetworkRefusalTest, testing::ValuesIn(refusalCases),
    [](const auto &row) { return std::string(row.param.name); });

TEST(NetworkCliTest, TheLeastQAsWrittenIsAccepted)
{
    const Outcome r = run(with({"--network", "t", "--q", "1.74"}, hf));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nRete\tT passa-basso, Q 1.74\n"), std::string::npos) << r.out;
}

// The job the issue names: a low-pass pi of loaded Q 10 between a 12.5 Ω output and 50 Ω at
// 14 MHz passes the second harmonic at −32.8 dB (measured outside the project); its elements,
// rebuilt here with the true π, match at f.
TEST(NetworkCliTest, PiOfQTenForTheHfOutput)
{
    const Outcome r = run(with({"--json", "--network", "pi", "--q", "10"}, hf));
    ASSERT_EQ(r.status, 0) << r.err;
    const Json object = Json::parse(r.out);
    const Json &n = object.at("network");
    EXPECT_EQ(n.at("topology"), "pi");
    EXPECT_EQ(n.at("variant"), "lowpass");
    EXPECT_NEAR(n.at("harmonics")[0].at("gain_db").get<double>(), -32.8, 0.05);
    const double w = 2 * std::numbers::pi * 14e6;
    Z z(50, 0);
    const Json &elements = n.at("elements");
    for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
        const double v = e->at("value").get<double>();
        const Z x = e->at("kind") == "capacitor" ? Z(0, -1 / (w * v)) : Z(0, w * v);
        z = e->at("position") == "series" ? z + x : 1.0 / (1.0 / z + 1.0 / x);
    }
    EXPECT_LT(std::abs(z - Z(12.5, 0)), 1e-7) << z;
    // The plain keys stay the seed's design.
    EXPECT_EQ(object.at("C"), "454.73E+00");
}

std::vector<std::vector<std::string>> rowsOf(const std::string &text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::istringstream cellsIn(line);
        for (std::string cell; std::getline(cellsIn, cell, '\t');)
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// --compare ranks every network of a design: the seed's, the L solutions, pi and T in both
// variants; by harmonics the gain at 2f grows down the list, by parts the count does.
TEST(NetworkCliTest, CompareRanksEveryNetwork)
{
    struct Design
    {
        std::vector<std::string> values;
        std::size_t ls; ///< the L solutions: 2 with real terminals, up to 4 with complex ones
    };
    const Design designs[]
        = {{hf, 2}, {{"50", "30", "100", "70", "1"}, 2}, {{"50", "0", "4", "-800", "1.85"}, 4}};
    for (const Design &d : designs) {
        const Outcome text = run(with({"--compare"}, d.values));
        ASSERT_EQ(text.status, 0) << text.err;
        const auto rows = rowsOf(text.out);
        ASSERT_EQ(rows.size(), 1 + 1 + d.ls + 4) << text.out;
        EXPECT_EQ(rows[0][7], "2f [dB]");
        int seeds = 0;
        int ls = 0;
        int pis = 0;
        int ts = 0;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            ASSERT_EQ(rows[i].size(), 12u) << text.out;
            seeds += rows[i][0] == "seed";
            ls += rows[i][0] == "l";
            pis += rows[i][0] == "pi";
            ts += rows[i][0] == "t";
            if (i > 1) {
                EXPECT_LE(std::stod(rows[i - 1][7]), std::stod(rows[i][7])) << text.out;
            }
        }
        EXPECT_EQ(seeds, 1);
        EXPECT_EQ(ls, static_cast<int>(d.ls));
        EXPECT_EQ(pis, 2);
        EXPECT_EQ(ts, 2);

        const auto parts = rowsOf(run(with({"--compare", "--rank", "parts"}, d.values)).out);
        for (std::size_t i = 2; i < parts.size(); ++i)
            EXPECT_LE(std::stoi(parts[i - 1][3]), std::stoi(parts[i][3]));

        // The JSON array in the same order as the lines.
        const Outcome json = run(with({"--compare", "--json"}, d.values));
        ASSERT_EQ(json.status, 0);
        const Json networks = Json::parse(json.out).at("networks");
        ASSERT_EQ(networks.size(), rows.size() - 1);
        for (std::size_t i = 0; i < networks.size(); ++i) {
            EXPECT_EQ(networks[i].at("topology"), rows[i + 1][0]);
            EXPECT_EQ(networks[i].at("variant") == "lowpass", rows[i + 1][1] == "passa-basso");
        }
    }
}

// The short whip's L solutions, by hand: the shunt element at the generator brings 50 Ω down to
// the whip's 4 Ω, Q = √(50/4 − 1) = 3.39; at the load it brings the whip's parallel equivalent
// (4² + 800²)/4 = 160004 Ω down to 50 Ω, Q = √(160004/50 − 1) = 56.6. The lower is chosen.
TEST(NetworkCliTest, LNetworkOfTheLowestQ)
{
    const std::vector<std::string> whip {"50", "0", "4", "-800", "1.85"};
    const Outcome low = run(with({"--network", "l"}, whip));
    EXPECT_NE(low.out.find("\nRete\tL passa-basso (parallelo al generatore), Q 3.39\nC1 in "
                           "parallelo\t"),
        std::string::npos)
        << low.out;
    const Outcome high = run(with({"--network", "l", "--highpass"}, whip));
    EXPECT_NE(high.out.find("\nRete\tL passa-alto (parallelo al generatore), Q 3.39\nL1 in "
                            "parallelo\t"),
        std::string::npos)
        << high.out;
    // With real terminals one side only can take the shunt element: 12.5 Ω to 50 Ω, √3.
    const Outcome hfL = run(with({"--network", "l"}, hf));
    EXPECT_NE(
        hfL.out.find("\nRete\tL passa-basso (parallelo al carico), Q 1.73\n"), std::string::npos)
        << hfL.out;
}

TEST(NetworkCliTest, CompareDefaultQIsTenOrTheLeast)
{
    const auto rows = rowsOf(run({"--compare", "50", "0", "4", "-800", "1.85"}).out);
    int pis = 0;
    int ts = 0;
    for (const auto &row : rows) {
        if (row[0] == "pi") {
            EXPECT_EQ(row[2], "56.57");
            ++pis;
        }
        if (row[0] == "t") {
            EXPECT_EQ(row[2], "10");
            ++ts;
        }
    }
    EXPECT_EQ(pis, 2);
    EXPECT_EQ(ts, 2);
}

TEST(NetworkCliTest, HarmonicsSweepFromHalfToFiveTimesF)
{
    const Outcome r = run(with({"--sweep", "--harmonics", "--network", "pi", "--q", "10"}, hf));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = rowsOf(r.out);
    EXPECT_EQ(rows.front(), (std::vector<std::string> {"# f_mhz", "return_loss_db", "gain_db"}));
    EXPECT_EQ(rows[1][0], "7");
    EXPECT_EQ(rows.back()[0], "70");
    for (const char *harmonic : {"28", "42", "56"}) {
        const auto row = std::ranges::find_if(
            rows, [&](const std::vector<std::string> &cells) { return cells[0] == harmonic; });
        EXPECT_NE(row, rows.end()) << harmonic;
    }
}

// The real build of the chosen network: the T of Q 10 from 12.5 Ω to 50 Ω is L1 1.4210 µH,
// C1 134.39 pF, L2 2.7991 µH; nearest in E12 on a log scale: 1.5 µH, 150 pF, 2.7 µH.
TEST(NetworkCliTest, BuildOfTheChosenNetwork)
{
    const std::vector<std::string> t {"--network", "t", "--q", "10", "--series", "E12"};
    const Outcome json = run(with(with({"--json"}, t), hf));
    ASSERT_EQ(json.status, 0) << json.err;
    const Json build = Json::parse(json.out).at("build");
    const Json &parts = build.at("parts");
    ASSERT_EQ(parts.size(), 3u);
    const double standard[] = {1.5, 150, 2.7};
    const char *units[] = {"uH", "pF", "uH"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(parts[i].at("element"), "element_" + std::to_string(i + 1));
        EXPECT_EQ(parts[i].at("standard"), standard[i]);
        EXPECT_EQ(parts[i].at("unit"), units[i]);
    }
    // The sweep's build columns at f are the build's figures at f.
    const Outcome sweep = run(with(with({"--sweep"}, t), hf));
    ASSERT_EQ(sweep.status, 0) << sweep.err;
    const auto rows = rowsOf(sweep.out);
    EXPECT_EQ(rows.front(),
        (std::vector<std::string> {
            "# f_mhz", "return_loss_db", "gain_db", "build_return_loss_db", "build_gain_db"}));
    const auto atF = std::ranges::find_if(
        rows, [](const std::vector<std::string> &cells) { return cells[0] == "14"; });
    ASSERT_NE(atF, rows.end());
    EXPECT_EQ(std::stod((*atF)[3]), build.at("return_loss_db").get<double>());
    EXPECT_EQ(std::stod((*atF)[4]), build.at("gain_db").get<double>());
}

TEST(NetworkCliTest, SeedsOwnTextsStayWithTheNetworkAfterThem)
{
    const std::vector<std::string> start {"50", "30", "100", "70", "1"};
    const Outcome plain = run(start);
    const Outcome seed = run(with({"--network", "seed"}, start));
    ASSERT_EQ(seed.status, 0);
    EXPECT_TRUE(seed.out.starts_with(plain.out));
    EXPECT_TRUE(seed.out.substr(plain.out.size()).starts_with("Rete\tpi del progetto\n"));
    Json withNetwork = Json::parse(run(with({"--json", "--network", "seed"}, start)).out);
    withNetwork.erase("network");
    EXPECT_EQ(withNetwork, Json::parse(run(with({"--json"}, start)).out));
}

TEST(NetworkCliTest, HelpNamesTheNetworkOptions)
{
    const Outcome r = run({"--help"});
    for (const char *option :
        {"--network RETE", "--highpass", "--q Q", "--compare", "--rank ORDINE", "--harmonics"})
        EXPECT_NE(r.out.find(std::string("\n  ") + option + " "), std::string::npos) << option;
}

// The batch row of a chosen network holds what the single run states for the same line: the same
// elements and figures as its JSON object, the chosen network's build in the build's columns.
TEST(NetworkCliTest, BatchRowsHoldTheChosenNetworkOfEachLine)
{
    const std::string lines = "12.5\t0\t50\t0\t14\n50\t0\t4\t-800\t1.85\n50\t30\t100\t70\t1\n";
    const Outcome r = run({"--batch", "--network", "pi", "--q", "10", "--series", "E24"}, lines);
    // The whip's pi needs Q 56.57 at least: its line is refused and its network cells empty.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "velunor-calc: 1 riga rifiutata su 3\n");
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::istringstream cellsIn(line);
        for (std::string cell; std::getline(cellsIn, cell, '\t');)
            cells.push_back(cell);
        if (line.ends_with('\t'))
            cells.emplace_back();
        rows.push_back(cells);
    }
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<std::string> &header = rows[0];
    const auto column = [&](const std::string &name) {
        const auto at = std::ranges::find(header, name);
        EXPECT_NE(at, header.end()) << name;
        return static_cast<std::size_t>(at - header.begin());
    };
    ASSERT_EQ(header.back(), "network_elements");
    for (const std::size_t row : {1u, 3u}) {
        ASSERT_EQ(rows[row].size(), header.size()) << row;
        const std::vector<std::string> values(rows[row].begin(), rows[row].begin() + 5);
        const Json single = Json::parse(
            run(with({"--json", "--network", "pi", "--q", "10", "--series", "E24"}, values)).out);
        const Json &n = single.at("network");
        EXPECT_EQ(rows[row][column("network_topology")], "pi");
        EXPECT_EQ(rows[row][column("network_variant")], "lowpass");
        EXPECT_EQ(std::stod(rows[row][column("network_loaded_q")]), n.at("loaded_q").get<double>());
        EXPECT_EQ(std::stod(rows[row][column("network_gain_2f_db")]),
            n.at("harmonics").at(0).at("gain_db").get<double>());
        EXPECT_EQ(std::stod(rows[row][column("network_band_3db_low_mhz")]),
            n.at("band_3db_mhz").at(0).get<double>());
        std::string elements;
        for (const Json &e : n.at("elements")) {
            std::ostringstream one;
            one.precision(17);
            one << e.at("position").get<std::string>() << ":" << e.at("kind").get<std::string>()
                << ":" << e.at("value").get<double>();
            elements += (elements.empty() ? "" : " ") + one.str();
        }
        // The same elements, the same numbers, whatever the shortest text each side writes
        // them with.
        const auto words = [](const std::string &text) {
            std::istringstream stream(text);
            return std::vector<std::string>(
                std::istream_iterator<std::string>(stream), std::istream_iterator<std::string>());
        };
        const std::vector<std::string> got = words(rows[row][column("network_elements")]);
        const std::vector<std::string> want = words(elements);
        ASSERT_EQ(got.size(), want.size()) << rows[row][column("network_elements")];
        ASSERT_FALSE(want.empty());
        for (std::size_t i = 0; i < got.size(); ++i) {
            const std::string &a = got[i];
            const std::string &b = want[i];
            EXPECT_EQ(a.substr(0, a.rfind(':')), b.substr(0, b.rfind(':')));
            EXPECT_EQ(std::stod(a.substr(a.rfind(':') + 1)), std::stod(b.substr(b.rfind(':') + 1)));
        }
        EXPECT_EQ(std::stod(rows[row][column("build_return_loss_db")]),
            single.at("build").at("return_loss_db").get<double>());
    }
    EXPECT_EQ(rows[2][column("network_topology")], "");
    EXPECT_EQ(rows[2][column("network_elements")], "");
}

} // namespace
