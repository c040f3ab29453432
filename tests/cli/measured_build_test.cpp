// velunor-calc with a real build over a measured generator or load: at f every figure is the
// one of the same numbers typed, the JSON holds both "build" and the file's keys, the deck says
// that it holds the file's impedance at f only, and the sweep keeps within the file's range.

#include "program_run.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

using velunor::testing::Outcome;
using velunor::testing::run;
using velunor::testing::scratchFile;
using Json = nlohmann::json;

// S = 0 at 3.5 MHz against 50 Ω is 50 Ω; S = 0.2 at 3.7 MHz is 75 Ω; S = 0.5j at 4 MHz is
// 30 + j40 Ω.
const std::string antenna = "# MHz S RI R 50\n3.5 0 0\n3.7 0.2 0\n4.0 0 0.5\n";

struct Case
{
    const char *name;
    // cppcheck-suppress unusedStructMember
    std::vector<std::string> build; ///< the options of the real build
    // cppcheck-suppress unusedStructMember
    std::vector<std::string> measured; ///< with "@file" for the file's path, and the values
    // cppcheck-suppress unusedStructMember
    std::vector<std::string> typed; ///< the same design typed: RE_ZS IM_ZS RE_ZL IM_ZL F
    // cppcheck-suppress unusedStructMember
    const char *side; ///< "load_file" or "source_file", the key the JSON names the file by
    // cppcheck-suppress unusedStructMember
    double re; ///< the impedance the file gives at f, ohms
    double im; // cppcheck-suppress unusedStructMember
    /// The note the deck adds after its first line, with "@file" for the file's path.
    const char *deckNote; // cppcheck-suppress unusedStructMember
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

const char *const loadNote
    = "* Carico misurato: @file, da 3.5 a 4 MHz. Qui è la sua impedanza alla sola frequenza f, "
      "Re(ZL) in serie con la reattanza Im(ZL) a f: la netlist vale solo a f\n";
const char *const sourceNote
    = "* Generatore misurato: @file, da 3.5 a 4 MHz. Qui è la sua impedanza alla sola frequenza "
      "f, Re(Zs) in serie con la reattanza Im(Zs) a f: la netlist vale solo a f\n";

const Case cases[] = {
    {"load_e24_lossy_with_tolerances",
        {"--series", "E24", "--ql", "100", "--qc", "1000", "--tolerance-c", "5", "--tolerance-l",
            "5", "--builds", "3000"},
        {"--load", "@file", "50", "-20", "3.7"}, {"50", "-20", "75", "0", "3.7"}, "load_file", 75,
        0, loadNote},
    {"load_at_the_file_end_inductors_only",
        {"--series-l", "E12", "--ql", "50", "--tolerance-l", "2", "--seed", "9"},
        {"--load", "@file", "50", "0", "4"}, {"50", "0", "30", "40", "4"}, "load_file", 30, 40,
        loadNote},
    {"load_at_the_file_start_pairs", {"--series", "E6", "--pairs", "--qc", "300"},
        {"--load", "@file", "10", "5", "3.5"}, {"10", "5", "50", "0", "3.5"}, "load_file", 50, 0,
        loadNote},
    {"source_e96_capacitor_losses", {"--series", "E96", "--qc", "500", "--tolerance-c", "1"},
        {"--source", "@file", "100", "70", "3.7"}, {"75", "0", "100", "70", "3.7"}, "source_file",
        75, 0, sourceNote},
};

class MeasuredBuild : public ::testing::TestWithParam<Case>
{
protected:
    std::string path = scratchFile("antenna.s1p", antenna);

    // The run with the build and the measured side, in one mode ("" for the summary).
    Outcome measuredRun(const std::string &mode) const
    {
        std::vector<std::string> arguments;
        if (!mode.empty())
            arguments.push_back(mode);
        arguments.insert(arguments.end(), GetParam().build.begin(), GetParam().build.end());
        std::transform(GetParam().measured.begin(), GetParam().measured.end(),
            std::back_inserter(arguments),
            [this](const std::string &argument) { return argument == "@file" ? path : argument; });
        return run(arguments);
    }

    Outcome typedRun(const std::string &mode) const
    {
        std::vector<std::string> arguments;
        if (!mode.empty())
            arguments.push_back(mode);
        arguments.insert(arguments.end(), GetParam().build.begin(), GetParam().build.end());
        arguments.insert(arguments.end(), GetParam().typed.begin(), GetParam().typed.end());
        return run(arguments);
    }
};

TEST_P(MeasuredBuild, SummaryIsTheTypedOne)
{
    const Outcome measured = measuredRun("");
    const Outcome typed = typedRun("");
    EXPECT_EQ(measured.status, 0);
    EXPECT_EQ(measured.err, "");
    EXPECT_NE(measured.out.find("Perdita di ritorno della realizzazione"), std::string::npos);
    EXPECT_EQ(measured.out, typed.out);
}

// Every key of the build object as typed: the same strings, the same numbers to 1e-12
// (the typed terminal's reactance is recomputed at f, the measured one read off the file).
void expectSameJson(const Json &measured, const Json &typed, const std::string &where)
{
    ASSERT_EQ(measured.type(), typed.type()) << where;
    if (typed.is_object()) {
        ASSERT_EQ(measured.size(), typed.size()) << where;
        for (const auto &[key, value] : typed.items()) {
            ASSERT_TRUE(measured.contains(key)) << where << "." << key;
            expectSameJson(measured[key], value, std::string(where).append(".").append(key));
        }
    } else if (typed.is_array()) {
        ASSERT_EQ(measured.size(), typed.size()) << where;
        for (std::size_t i = 0; i < typed.size(); ++i)
            expectSameJson(measured[i], typed[i], where + "[" + std::to_string(i) + "]");
    } else if (typed.is_number_float()) {
        const double a = measured.get<double>();
        const double b = typed.get<double>();
        EXPECT_NEAR(a, b, 1e-12 * std::max(1.0, std::fabs(b))) << where;
    } else {
        EXPECT_EQ(measured, typed) << where;
    }
}

TEST_P(MeasuredBuild, JsonHasTheBuildAndTheFile)
{
    const Outcome measured = measuredRun("--json");
    const Outcome typed = typedRun("--json");
    ASSERT_EQ(measured.status, 0) << measured.err;
    const Json m = Json::parse(measured.out);
    const Json t = Json::parse(typed.out);
    ASSERT_TRUE(m.contains("build"));
    ASSERT_TRUE(m["build"].is_object());
    expectSameJson(m["build"], t["build"], "build");
    EXPECT_GT(m["build"]["parts"].size(), 0U);

    ASSERT_TRUE(m.contains(GetParam().side));
    const Json &file = m[GetParam().side];
    EXPECT_EQ(file["path"], path);
    EXPECT_EQ(file["points"], 3);
    EXPECT_EQ(file["f_min_mhz"].get<double>(), 3.5);
    EXPECT_EQ(file["f_max_mhz"].get<double>(), 4.0);
    EXPECT_NEAR(file["re"].get<double>(), GetParam().re, 1e-12);
    EXPECT_NEAR(file["im"].get<double>(), GetParam().im, 1e-12);
    // The file's key comes before the build's, each once.
    const std::string text = measured.out;
    EXPECT_LT(text.find("\"" + std::string(GetParam().side) + "\""), text.find("\"build\""));
}

TEST_P(MeasuredBuild, DeckIsTheTypedOneWithTheNote)
{
    const Outcome measured = measuredRun("--spice");
    const Outcome typed = typedRun("--spice");
    ASSERT_EQ(measured.status, 0) << measured.err;
    std::string note = GetParam().deckNote;
    note.replace(note.find("@file"), 5, path);
    std::string expected = typed.out;
    expected.insert(expected.find('\n') + 1, note);
    EXPECT_EQ(measured.out, expected);
}

TEST_P(MeasuredBuild, SweepKeepsWithinTheFile)
{
    const Outcome measured = measuredRun("--sweep");
    ASSERT_EQ(measured.status, 0) << measured.err;
    std::vector<std::vector<std::string>> rows;
    std::size_t start = 0;
    for (std::size_t end; (end = measured.out.find('\n', start)) != std::string::npos;
         start = end + 1) {
        const std::string line = measured.out.substr(start, end - start);
        std::vector<std::string> cells;
        for (std::size_t from = 0;;) {
            const std::size_t tab = line.find('\t', from);
            cells.push_back(line.substr(from, tab - from));
            if (tab == std::string::npos)
                break;
            from = tab + 1;
        }
        rows.push_back(cells);
    }
    ASSERT_GT(rows.size(), 100U);
    EXPECT_EQ(
        rows[0], (std::vector<std::string> {"# f_mhz", "return_loss_db", "build_return_loss_db"}));
    // f/2 to 2f clipped to the file: from its first point to its last.
    EXPECT_EQ(rows[1][0], "3.5");
    EXPECT_EQ(rows.back()[0], "4");
    for (std::size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 3U);
        const double f = std::stod(rows[i][0]);
        EXPECT_GE(f, 3.5);
        EXPECT_LE(f, 4.0);
        EXPECT_FALSE(rows[i][2].empty()) << rows[i][0];
    }
}

INSTANTIATE_TEST_SUITE_P(Cli, MeasuredBuild, ::testing::ValuesIn(cases));

} // namespace
