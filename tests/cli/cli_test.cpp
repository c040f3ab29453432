// velunor-calc as a script runs it: arguments, standard input, standard output, standard error
// and the exit status of the built program.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome
{
    int status = -1;
    std::string out;
    std::string err;
};

std::string quoted(const std::string &argument)
{
    std::string q = "'";
    for (char c : argument) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

std::string contents(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program with these arguments and this standard input.
Outcome run(const std::vector<std::string> &arguments, const std::string &input = "")
{
    // Named by the process as well: CTest runs the cases in parallel, each in its own process.
    static int count = 0;
    const std::string base = ::testing::TempDir() + "velunor_calc_" + std::to_string(getpid()) + "_"
        + std::to_string(count++);
    std::ofstream(base + ".in", std::ios::binary) << input;
    std::string command = quoted(VELUNOR_CALC);
    // Appended in two steps: GCC 12 at -O3 warns falsely (-Wrestrict) on " " + a temporary.
    for (const std::string &argument : arguments)
        command.append(" ").append(quoted(argument));
    command += " < " + quoted(base + ".in") + " > " + quoted(base + ".out") + " 2> "
        + quoted(base + ".err");
    Outcome r;
    const int status = std::system(command.c_str());
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = contents(base + ".out");
    r.err = contents(base + ".err");
    return r;
}

const char *const startSummary = "Re(Zs)\t50\t[Ω]\n"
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
                                 "Im(Zo)\t-700.00E-01\t[Ω]\n";

struct ArgumentCase
{
    const char *name;
    std::vector<std::string> arguments;
    int status;
    const char *out; ///< the whole standard output, or nullptr to look only for `outLine`
    const char *outLine; ///< a line that standard output holds
    const char *err;
};

// The case's name, for the test listing.
void PrintTo(const ArgumentCase &c, std::ostream *os)
{
    *os << c.name;
}

const ArgumentCase argumentCases[] = {
    {"start_example", {"50", "30", "100", "70", "1"}, 0, startSummary, nullptr, ""},
    {"negative_value_is_not_an_option", {"75", "-20", "300", "45", "14.2"}, 0, nullptr,
        "-Im(Zs) è un induttore di valore:\t224.16E-03\t[uH]", ""},
    {"negative_point_value_is_not_an_option", {"50", "-.5", "100", "70", "1"}, 0, nullptr,
        "-Im(Zs) è un induttore di valore:\t795.77E-04\t[uH]", ""},
    {"lone_minus_is_a_value", {"50", "-", "100", "70", "1"}, 0, nullptr,
        "-Im(Zs) è un induttore di valore:\t000.00E+00\t[uH]", ""},
    {"options_end_at_double_dash", {"--", "-e5", "30", "100", "70", "1"}, 1, "", nullptr,
        "Il prodotto Re(Zs) · Re(ZL) deve essere maggiore di zero: le due parti reali devono "
        "essere diverse da zero e dello stesso segno.\n"},
    {"letter_after_minus_is_an_option", {"-e5", "30", "100", "70", "1"}, 2, "", nullptr,
        "velunor-calc: opzione sconosciuta: -e5\n"
        "Prova \"velunor-calc --help\" per saperne di più.\n"},
    {"option_after_values", {"50", "30", "100", "70", "1", "--json"}, 0, nullptr,
        R"(  "C": "225.08E+01",)", ""},
    {"empty_argument_is_an_empty_field", {"", "30", "100", "70", "1"}, 1, "", nullptr,
        "Hai dimenticato di scrivere la parte reale dell'impedenza interna del generatore "
        "Re(Zs)\n"},
    {"empty_frequency", {"50", "30", "100", "70", ""}, 1, "", nullptr,
        "Hai dimenticato di scrivere la frequenza f in MHz \n"},
    {"limit", {"50", "30", "100", "70", "0"}, 1, "", nullptr,
        "La frequenza f deve essere diversa da zero.\n"},
    {"equal_resistances_exit_zero_with_the_message", {"50", "30", "50", "70", "1"}, 0, nullptr,
        "Non è necessaria la rete adattatrice, basta collegare direttamente il generatore al "
        "carico compensando solo le parti immaginarie",
        ""},
    {"too_few_values", {"50", "30", "100", "70"}, 2, "", nullptr,
        "velunor-calc: servono cinque valori, RE_ZS IM_ZS RE_ZL IM_ZL F; ne sono stati dati 4\n"
        "Prova \"velunor-calc --help\" per saperne di più.\n"},
    {"too_many_values", {"50", "30", "100", "70", "1", "2"}, 2, "", nullptr,
        "velunor-calc: servono cinque valori, RE_ZS IM_ZS RE_ZL IM_ZL F; ne sono stati dati 6\n"
        "Prova \"velunor-calc --help\" per saperne di più.\n"},
    {"no_arguments", {}, 2, "", nullptr,
        "velunor-calc: servono cinque valori, RE_ZS IM_ZS RE_ZL IM_ZL F; ne sono stati dati 0\n"
        "Prova \"velunor-calc --help\" per saperne di più.\n"},
    {"unknown_option", {"--verbose", "50", "30", "100", "70", "1"}, 2, "", nullptr,
        "velunor-calc: opzione sconosciuta: --verbose\n"
        "Prova \"velunor-calc --help\" per saperne di più.\n"},
    {"two_formats", {"--json", "--spice", "50", "30", "100", "70", "1"}, 2, "", nullptr,
        "velunor-calc: --json e --spice non si possono usare insieme\n"
        "Prova \"velunor-calc --help\" per saperne di più.\n"},
    {"batch_takes_no_values", {"--batch", "50", "30", "100", "70", "1"}, 2, "", nullptr,
        "velunor-calc: --batch legge i progetti dallo standard input e non vuole valori sulla "
        "riga di comando\n"
        "Prova \"velunor-calc --help\" per saperne di più.\n"},
    {"version", {"--version"}, 0, "velunor-calc " VELUNOR_VERSION "\n", nullptr, ""},
    {"short_version", {"-V"}, 0, "velunor-calc " VELUNOR_VERSION "\n", nullptr, ""},
    {"help", {"--help"}, 0, nullptr,
        "Uso: velunor-calc [--json | --spice | --sweep] [--] RE_ZS IM_ZS RE_ZL IM_ZL F", ""},
    {"short_help_wins_over_missing_values", {"-h"}, 0, nullptr,
        "  --batch        legge dallo standard input un progetto per riga (cinque campi separati",
        ""},
    {"spice", {"--spice", "50", "30", "100", "70", "1"}, 0, nullptr, "CZS gen n1 5.3052E-09", ""},
    {"spice_unbuildable", {"--spice", "50", "30", "100", "70", "-1"}, 1, "", nullptr,
        "La frequenza f è negativa: gli elementi mostrati hanno valori negativi e non formano un "
        "circuito realizzabile.\n"},
    {"sweep", {"--sweep", "50", "30", "100", "70", "1"}, 0, nullptr, "# f_mhz\treturn_loss_db", ""},
    {"sweep_refused", {"--sweep", "50", "30", "100", "70", "1MHz"}, 1, "", nullptr,
        "Errore di inserimento dati per la frequenza f in MHz. Puoi scrivere soltanto numeri "
        "razionali con il punto come separatore decimale, anche in forma esponenziale e senza "
        "spazi vuoti tra i caratteri. Ad es: 1.23 , 1E-5 , 5E3\n"},
    {"json_refused", {"--json", "50", "30", "100", "70", "0"}, 1,
        "{\n"
        "  \"inputs\": {\n"
        "    \"re_zs\": \"50\",\n"
        "    \"im_zs\": \"30\",\n"
        "    \"re_zl\": \"100\",\n"
        "    \"im_zl\": \"70\",\n"
        "    \"f\": \"0\"\n"
        "  },\n"
        "  \"message\": \"La frequenza f deve essere diversa da zero.\"\n"
        "}\n",
        nullptr, "La frequenza f deve essere diversa da zero.\n"},
};

class ArgumentTest : public testing::TestWithParam<ArgumentCase>
{
};

bool hasLine(const std::string &text, const std::string &line)
{
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST_P(ArgumentTest, OutputErrorAndExitStatus)
{
    const ArgumentCase &c = GetParam();
    const Outcome r = run(c.arguments);
    EXPECT_EQ(r.status, c.status);
    if (c.out != nullptr) {
        EXPECT_EQ(r.out, c.out);
    }
    if (c.outLine != nullptr) {
        EXPECT_TRUE(hasLine(r.out, c.outLine)) << r.out;
    }
    EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Arguments, ArgumentTest, testing::ValuesIn(argumentCases),
    [](const auto &row) { return std::string(row.param.name); });

const char *const batchHeader
    = "re_zs\tim_zs\tre_zl\tim_zl\tf\tC\tL\tgenerator_kind\tgenerator_text\tload_kind\t"
      "load_text\tre_zi\tim_zi\tre_zo\tim_zo\tmessage\treturn_loss_db\tband_10db_low\t"
      "band_10db_high\tband_20db_low\tband_20db_high\treliable\n";

std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(BatchTest, OneRowPerLineRefusalsIncluded)
{
    const Outcome r = run({"--batch"},
        "50\t30\t100\t70\t1\n"
        "50\t30\tx\t70\t1\n"
        "50\t30\t100\t70\n"
        "50\t30\t50\t70\t1\r\n"
        "75\t-20\t300\t45\t14.2");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 6u) << r.out;
    EXPECT_EQ(lines[0] + "\n", batchHeader);
    EXPECT_TRUE(lines[1].starts_with("50\t30\t100\t70\t1\t225.08E+01\t112.54E-01\tcapacitor\t"
                                     "530.52E+01\tcapacitor\t227.36E+01\t500.00E-01\t"
                                     "-300.00E-01\t100.00E+00\t-700.00E-01\t\t98.36"))
        << lines[1];
    EXPECT_EQ(lines[2],
        "50\t30\tx\t70\t1\t\t\t\t\t\t\t\t\t\t\tErrore di inserimento dati per la parte reale "
        "dell'impedenza di carico Re(ZL). Puoi scrivere soltanto numeri razionali con il punto "
        "come separatore decimale, anche in forma esponenziale e senza spazi vuoti tra i "
        "caratteri. Ad es: 1.23 , 1E-5 , 5E3\t\t\t\t\t\t");
    EXPECT_EQ(lines[3],
        "50\t30\t100\t70\t\t\t\t\t\t\t\t\t\t\t\tLa riga ha 4 campi invece dei 5 separati da "
        "tabulazioni: Re(Zs), Im(Zs), Re(ZL), Im(ZL) e f.\t\t\t\t\t\t");
    // A Windows line end is a line end; a last line without one is read too.
    EXPECT_TRUE(lines[4].starts_with("50\t30\t50\t70\t1\t0\t0\tcapacitor\t530.52E+01\tcapacitor\t"
                                     "227.36E+01\t\t\t\t\tNon è necessaria la rete adattatrice,"))
        << lines[4];
    EXPECT_TRUE(lines[5].starts_with("75\t-20\t300\t45\t14.2\t747.21E-01\t168.12E-02\tinductor\t"
                                     "224.16E-03\tcapacitor\t249.07E+00\t750.00E-01\t200.00E-01\t"
                                     "300.00E+00\t-450.00E-01\t\t100.5"))
        << lines[5];
}

TEST(BatchTest, EmptyInputGivesTheHeaderAlone)
{
    const Outcome r = run({"--batch"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, batchHeader);
    EXPECT_EQ(r.err, "");
}

TEST(BatchTest, LinesLongerThanAReadBlock)
{
    // Lines that cross the boundaries of the blocks standard input is read in.
    std::string input;
    const std::size_t shortLines = 20000;
    for (std::size_t i = 0; i < shortLines; ++i)
        input += "50\t30\t100\t70\t1\n";
    input += std::string(100000, '5') + "\t30\t100\t70\t1\n";
    const Outcome r = run({"--batch"}, input);
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 1 + shortLines + 1);
    for (std::size_t i = 1; i + 1 < lines.size(); ++i)
        ASSERT_TRUE(lines[i].starts_with("50\t30\t100\t70\t1\t225.08E+01\t")) << "row " << i;
    EXPECT_TRUE(lines.back().starts_with(std::string(100000, '5') + "\t30\t100\t70\t1\t"));
}

TEST(SweepTest, TableRowsOfFrequencyAndReturnLoss)
{
    const Outcome r = run({"--sweep", "50", "30", "100", "70", "1"});
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 202u);
    EXPECT_EQ(lines[0], "# f_mhz\treturn_loss_db");
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), '\t'), 1) << lines[i];
}

TEST(JsonTest, DesignOnStandardOutput)
{
    const Outcome r = run({"--json", "--", "50", "30", "100", "70", "1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.starts_with("{\n  \"inputs\": {\n    \"re_zs\": \"50\",")) << r.out;
    // ngspice gives 98.364 dB for this circuit.
    EXPECT_NE(r.out.find("\n  \"return_loss_db\": 98.36"), std::string::npos) << r.out;
}

} // namespace
