// velunor-calc's choice of the build as a script runs it: --optimise, --trim, --power, --band,
// --s2p and --z0, their refusals and exit statuses, the lines and the JSON keys a user reads.
// The figures themselves are judged by choice_oracle.py against enumeration, a search of its
// own, ngspice and scikit-rf.

#include "program_run.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;
using velunor::testing::Outcome;
using velunor::testing::run;

const std::vector<std::string> start {"50", "30", "100", "70", "1"};
const std::vector<std::string> whip {"50", "0", "10", "-400", "3.6"};
const std::vector<std::string> hf {"12.5", "0", "50", "0", "14"};

using velunor::testing::RefusalCase;
using velunor::testing::tryHelp;
using velunor::testing::with;

const RefusalCase refusalCases[] = {
    {"unknown_goal", with({"--series", "E24", "--optimise", "best"}, start), 2,
        "velunor-calc: L'obiettivo della scelta dei valori deve essere rl, yield o band; "
        "\"best\" non lo è."},
    {"empty_goal", with({"--optimise="}, start), 2,
        "velunor-calc: L'obiettivo della scelta dei valori deve essere rl, yield o band; \"\" "
        "non lo è."},
    {"goal_twice", with({"--optimise", "rl", "--optimise=rl"}, start), 2,
        "velunor-calc: --optimise si può dare una volta sola"},
    {"unknown_part", with({"--series", "E24", "--trim", "c2"}, start), 1,
        "Il componente da regolare deve essere uno di: c_generator, l, c_load, generator_side, "
        "load_side o auto; \"c2\" non è fra questi."},
    {"part_of_another_network", with({"--network", "pi", "--trim", "element_4"}, hf), 1,
        "Il componente da regolare deve essere uno di: element_1, element_2, element_3 o auto; "
        "\"element_4\" non è fra questi."},
    {"seed_key_on_a_network", with({"--network", "t", "--trim", "l"}, hf), 1,
        "Il componente da regolare deve essere uno di: element_1, element_2, element_3 o auto; "
        "\"l\" non è fra questi."},
    {"empty_part", with({"--trim="}, start), 2,
        "velunor-calc: Il componente da regolare non può essere vuoto: scrivi il suo nome "
        "(c_generator, l, c_load, generator_side, load_side, element_1…) o auto."},
    {"power_zero", with({"--power", "0"}, hf), 2,
        "velunor-calc: La potenza disponibile deve essere un numero di watt maggiore di zero; "
        "\"0\" non lo è."},
    {"power_negative", with({"--power", "-100"}, hf), 2,
        "velunor-calc: La potenza disponibile deve essere un numero di watt maggiore di zero; "
        "\"-100\" non lo è."},
    {"power_not_a_number", with({"--power=cento"}, hf), 2,
        "velunor-calc: La potenza disponibile deve essere un numero di watt maggiore di zero; "
        "\"cento\" non lo è."},
    {"power_infinite", with({"--power=inf"}, hf), 2,
        "velunor-calc: La potenza disponibile deve essere un numero di watt maggiore di zero; "
        "\"inf\" non lo è."},
    {"z0_zero", with({"--s2p", "x.s2p", "--z0", "0"}, hf), 2,
        "velunor-calc: La resistenza di riferimento deve essere un numero di ohm maggiore di "
        "zero; \"0\" non lo è."},
    {"z0_negative", with({"--s2p", "x.s2p", "--z0", "-50"}, hf), 2,
        "velunor-calc: La resistenza di riferimento deve essere un numero di ohm maggiore di "
        "zero; \"-50\" non lo è."},
    {"z0_without_s2p", with({"--z0", "75"}, hf), 2, "velunor-calc: --z0 vale solo con --s2p"},
    {"band_goal_without_a_band", with({"--series", "E24", "--optimise", "band"}, start), 2,
        "velunor-calc: --optimise band vuole la banda: --band F1:F2 (MHz)"},
    {"band_with_power_alone", with({"--power", "5", "--band", "0.9:1.1"}, start), 2,
        "velunor-calc: --band vale con --optimise band, con --s2p o con una tolleranza (la resa "
        "sulla banda)"},
    {"yield_without_a_tolerance", with({"--series", "E24", "--optimise", "yield"}, start), 2,
        "velunor-calc: --optimise yield vuole una tolleranza: --tolerance-c o --tolerance-l"},
    {"band_reversed", with({"--optimise", "rl", "--tolerance-c", "5", "--band", "1.1:0.9"}, start),
        2,
        "velunor-calc: Nella banda F1:F2 la prima frequenza deve essere minore della seconda; "
        "\"1.1:0.9\" non lo è."},
    {"band_without_colon", with({"--optimise", "rl", "--tolerance-c", "5", "--band", "1"}, start),
        2,
        "velunor-calc: La banda deve essere scritta F1:F2, due frequenze in MHz maggiori di "
        "zero; \"1\" non lo è."},
    {"band_at_zero", with({"--optimise", "rl", "--tolerance-c", "5", "--band", "0:2"}, start), 2,
        "velunor-calc: La banda deve essere scritta F1:F2, due frequenze in MHz maggiori di "
        "zero; \"0:2\" non lo è."},
    {"band_without_f", with({"--optimise", "rl", "--tolerance-c", "5", "--band", "2:3"}, start), 1,
        "La banda 2:3 MHz deve contenere la frequenza di progetto, 1 MHz."},
    {"trim_with_spice", with({"--spice", "--trim", "auto"}, start), 2,
        "velunor-calc: --trim non si usa con --spice: vale con il riepilogo e con --json"},
    {"power_with_sweep", with({"--sweep", "--power", "5"}, start), 2,
        "velunor-calc: --power non si usa con --sweep: vale con il riepilogo e con --json"},
    {"choice_with_batch", {"--batch", "--optimise", "rl"}, 2,
        "velunor-calc: --batch non si usa con --optimise, --trim, --power, --band, --s2p né "
        "--z0"},
    {"choice_with_load", {"--power", "5", "--load", "a.s1p", "50", "0", "14"}, 2,
        "velunor-calc: --load e --source non si usano con --optimise, --trim, --power, --band, "
        "--s2p né --z0"},
    {"choice_with_compare", with({"--compare", "--s2p", "x.s2p"}, hf), 2,
        "velunor-calc: --compare non si usa con --optimise, --trim, --power, --band, --s2p né "
        "--z0"},
    {"power_without_value", with({}, {"12.5", "0", "50", "0", "14", "--power"}), 2,
        "velunor-calc: l'opzione --power vuole un valore"},
    {"s2p_into_a_missing_folder", with({"--s2p", "/nonexistent-velunor/x.s2p"}, hf), 2,
        "velunor-calc: non posso scrivere il file Touchstone \"/nonexistent-velunor/x.s2p\": la "
        "cartella non esiste"},
    {"s2p_onto_a_folder", with({"--s2p", "/"}, hf), 2,
        "velunor-calc: non posso scrivere il file Touchstone \"/\": è una cartella, non un file"},
    // The field checks come first, as in the window.
    {"empty_field", {"--power", "5", "", "0", "50", "0", "14"}, 1,
        "Hai dimenticato di scrivere la parte reale dell'impedenza interna del generatore "
        "Re(Zs)"},
};

class ChoiceRefusalTest : public testing::TestWithParam<RefusalCase>
{
};

TEST_P(ChoiceRefusalTest, MessageAndExitStatus)
{
    const RefusalCase &c = GetParam();
    const Outcome r = run(c.arguments);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    const bool usage = c.status == 2 && std::string(c.err).find("Touchstone") == std::string::npos;
    EXPECT_EQ(r.err, std::string(c.err) + "\n" + (usage ? tryHelp : ""));
}

INSTANTIATE_TEST_SUITE_P(Refusals, ChoiceRefusalTest, testing::ValuesIn(refusalCases),
    [](const auto &row) { return std::string(row.param.name); });

// The start example of the issue: 30.98 dB with the nearest E24 values, 42.6 dB with the best of
// the four nearest of each part (measured outside the project), 35.23 dB or better with QL 100
// and QC 1000.
TEST(ChoiceCliTest, StartExampleOptimisedForTheReturnLoss)
{
    for (const auto &[losses, least, nearest] :
        {std::tuple {std::vector<std::string> {}, 42.6, 30.98},
            std::tuple {std::vector<std::string> {"--ql", "100", "--qc", "1000"}, 35.23, 29.87}}) {
        std::vector<std::string> arguments {"--json", "--series", "E24", "--optimise", "rl"};
        arguments.insert(arguments.end(), losses.begin(), losses.end());
        const Outcome r = run(with(arguments, start));
        ASSERT_EQ(r.status, 0) << r.err;
        const Json build = Json::parse(r.out).at("build");
        const double rl = build.at("return_loss_db").get<double>();
        if (losses.empty()) {
            EXPECT_NEAR(rl, 42.6, 0.05);
        }
        EXPECT_GE(rl, least - 0.005);
        EXPECT_NEAR(build.at("nearest").at("return_loss_db").get<double>(), nearest, 0.005);
        EXPECT_EQ(build.at("nearest").at("parts").size(), build.at("parts").size());
        EXPECT_FALSE(build.at("nearest").contains("yield_20db")); // no tolerance, no yield
    }
}

// Today's build keys stay, the chosen build's; the nearest build's parts and yield beside them.
TEST(ChoiceCliTest, YieldGoalKeepsTodaysKeysAndAddsTheNearest)
{
    const Outcome plain = run(with({"--json", "--series", "E24", "--tolerance-c", "5"}, start));
    const Outcome chosen = run(
        with({"--json", "--series", "E24", "--tolerance-c", "5", "--optimise", "yield"}, start));
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    const Json before = Json::parse(plain.out).at("build");
    const Json after = Json::parse(chosen.out).at("build");
    for (const auto &[key, value] : before.items())
        EXPECT_TRUE(after.contains(key)) << key;
    EXPECT_GE(after.at("yield_20db").get<double>(), before.at("yield_20db").get<double>());
    EXPECT_EQ(after.at("nearest").at("parts"), before.at("parts"));
    EXPECT_EQ(after.at("nearest").at("return_loss_db"), before.at("return_loss_db"));
    EXPECT_EQ(after.at("nearest").at("yield_20db"), before.at("yield_20db"));
}

// The plain lines: the chosen build, then the nearest one beside it.
TEST(ChoiceCliTest, PlainLinesShowTheNearestBesideTheChosen)
{
    const Outcome r = run(with({"--series", "E24", "--optimise", "rl"}, start));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nC lato generatore\t2.7 nF\t+19.96 %\n"), std::string::npos) << r.out;
    EXPECT_NE(
        r.out.find("\nPerdita di ritorno della realizzazione\t42.62\t[dB]\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nC lato generatore (più vicino)\t2.2 nF\t-2.26 %\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nPerdita di ritorno con i valori più vicini\t30.98\t[dB]\n"),
        std::string::npos);
}

// The 80 m whip: no fixed E24 build matches it; the trim names the part and its range.
TEST(ChoiceCliTest, AutoTrimOfTheWhipNamesThePartAndRange)
{
    const Outcome r = run(with(
        {"--json", "--series", "E24", "--tolerance-c", "5", "--tolerance-l", "5", "--trim", "auto"},
        whip));
    ASSERT_EQ(r.status, 0) << r.err;
    const Json trim = Json::parse(r.out).at("build").at("trim");
    EXPECT_EQ(trim.at("element"), "load_side");
    EXPECT_EQ(trim.at("unit"), "uH");
    EXPECT_LT(trim.at("range_low").get<double>(), trim.at("value").get<double>());
    EXPECT_GT(trim.at("range_high").get<double>(), trim.at("value").get<double>());
    EXPECT_GE(trim.at("return_loss_db").get<double>(), 30);
    EXPECT_GE(trim.at("yield_20db").get<double>(), 0.95);
    const Outcome lines = run(with(
        {"--series", "E24", "--tolerance-c", "5", "--tolerance-l", "5", "--trim", "auto"}, whip));
    EXPECT_NE(lines.out.find("\nComponente da regolare\t-Im(ZL)\n"), std::string::npos)
        << lines.out;
    EXPECT_NE(
        lines.out.find("\nIntervallo di regolazione\t17.59 µH – 17.73 µH\n"), std::string::npos)
        << lines.out;
    // Without a tolerance: the value and the return loss, no range.
    const Outcome bare = run(with({"--json", "--series", "E24", "--trim", "auto"}, whip));
    const Json plain = Json::parse(bare.out).at("build").at("trim");
    EXPECT_FALSE(plain.contains("range_low"));
    EXPECT_FALSE(plain.contains("yield_20db"));
}

// The stress object: one entry per part from the generator, and with a lossless match all the
// available power reaches the load.
TEST(ChoiceCliTest, StressOfTheHfOutputHasEveryPartInLadderOrder)
{
    const Outcome r = run(with({"--json", "--power", "100"}, hf));
    ASSERT_EQ(r.status, 0) << r.err;
    const Json object = Json::parse(r.out);
    EXPECT_FALSE(object.contains("build")); // ideal parts and no goal: no build object
    const Json &stress = object.at("stress");
    EXPECT_EQ(stress.at("available_w"), 100);
    EXPECT_NEAR(stress.at("load_w").get<double>(), 100, 1e-6);
    std::vector<std::string> elements;
    std::ranges::transform(stress.at("parts"), std::back_inserter(elements),
        [](const Json &part) { return part.at("element").get<std::string>(); });
    EXPECT_EQ(elements, (std::vector<std::string> {"c_generator", "l", "c_load"}));
    // The shunt capacitor at the generator carries the generator's 50 V peak: √(2·12.5·100).
    EXPECT_NEAR(stress.at("parts")[0].at("voltage_peak_v").get<double>(), 50, 1e-3);
    const Outcome lines = run(with({"--power", "100"}, hf));
    EXPECT_NE(lines.out.find("\nPotenza disponibile\t100\t[W]\nPotenza al carico\t100\t[W]\n"
                             "C lato generatore\t50\t[V di picco]\t1.414\t[A efficaci]\t0\t"
                             "[W dissipati]\n"),
        std::string::npos)
        << lines.out;
    // Another network's parts by their place.
    const Outcome t = run(with({"--json", "--network", "t", "--power", "5"}, hf));
    const Json tStress = Json::parse(t.out).at("stress");
    ASSERT_EQ(tStress.at("parts").size(), 3U);
    EXPECT_EQ(tStress.at("parts")[2].at("element"), "element_3");
}

// The band yield keys with a tolerance and a band beside a choice (without one, --band is a
// match over a band); the same draws' figures at f unchanged.
TEST(ChoiceCliTest, BandYieldKeys)
{
    const std::vector<std::string> options {
        "--json", "--series", "E24", "--tolerance-c", "5", "--builds", "500", "--optimise", "rl"};
    const Outcome plain = run(with(options, start));
    std::vector<std::string> banded = options;
    banded.insert(banded.end(), {"--band", "0.97:1.03"});
    const Outcome r = run(with(banded, start));
    ASSERT_EQ(r.status, 0) << r.err;
    Json build = Json::parse(r.out).at("build");
    EXPECT_EQ(build.at("band_low_mhz"), 0.97);
    EXPECT_EQ(build.at("band_high_mhz"), 1.03);
    // The worst over a band holding f is at most the RL at f: each yield at most the one at f.
    const Json before = Json::parse(plain.out).at("build");
    EXPECT_LE(build.at("band_yield_20db").get<double>(), before.at("yield_20db").get<double>());
    EXPECT_LE(build.at("band_rl_median_db").get<double>(), before.at("rl_median_db").get<double>());
    for (const char *key : {"band_low_mhz", "band_high_mhz", "band_yield_10db", "band_yield_20db",
             "band_rl_median_db", "band_rl_p5_db"})
        build.erase(key);
    EXPECT_EQ(build, before);
}

// The file's header and its first point: port 1 at the generator, against z0.
TEST(ChoiceCliTest, TouchstoneFileHeader)
{
    const std::string path = testing::TempDir() + "velunor_choice_header.s2p";
    const Outcome r = run(with({"--s2p", path, "--z0", "75"}, hf));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, run(hf).out); // standard output as without the file
    const std::string text = velunor::testing::contents(path);
    EXPECT_TRUE(text.starts_with("! Velunor: la rete adattatrice come doppio bipolo, porta 1 al "
                                 "generatore\n# MHz S RI R 75\n"))
        << text;
}

// A refused design is said as without the file, and no file is written.
TEST(ChoiceCliTest, RefusedDesignWritesNoTouchstoneFile)
{
    const std::string path = testing::TempDir() + "velunor_choice_refused.s2p";
    std::remove(path.c_str());
    const Outcome r = run({"--json", "--s2p", path, "", "0", "50", "0", "14"});
    const Outcome plain = run({"--json", "", "0", "50", "0", "14"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, plain.out);
    EXPECT_EQ(r.err, plain.err);
    EXPECT_FALSE(std::ifstream(path).good());
}

} // namespace
