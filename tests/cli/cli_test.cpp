// velunor-calc as a script runs it: arguments, standard input, standard output, standard error
// and the exit status of the built program.

#include "program_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using velunor::testing::Outcome;
using velunor::testing::run;

// The whole plain output for Zs = 50+j30 Ω, ZL = 100+j70 Ω at 1 MHz, cells separated by tabs. It
// is matched byte for byte by the start example and by the row whose build options change nothing,
// and it opens the expected text of the build summary, so a reworded line moves all three. The
// figures follow from √(50·100) = 70.71 Ω: L = 70.71/(2π·1 MHz) = 11.254 µH, written 112.54E-01,
// and C = 1/(2π·1 MHz·70.71) = 2250.8 pF, written 225.08E+01.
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

// One run of the program and what it must give back. `out` and `outLine` are independent: a row
// sets the one it needs and leaves the other null, which skips that check. The status and `err`
// are compared in every row.
struct ArgumentCase
{
    // Also becomes the last part of the test's name, so it must be unique in the table and hold
    // only letters, digits and underscores, or GoogleTest refuses it.
    const char *name;
    // One string per argument, with no shell splitting or quoting to think of: "" is an argument
    // of its own and stands for a field left empty.
    std::vector<std::string> arguments;
    // In this table 0 is a result, the equal resistances' message included, 1 is a refused design
    // or field, and 2 is a bad call or a file that cannot be opened.
    int status;
    const char *out; ///< the whole standard output, or nullptr to look only for `outLine`
    const char *outLine; ///< a line that standard output holds
    // The whole of standard error, always compared, so "" demands silence. It must not be null,
    // because a std::string cannot be compared with a null pointer.
    const char *err;
};

// The case's name, for the test listing.
void PrintTo(const ArgumentCase &c, std::ostream *os)
{
    *os << c.name;
}

// Wrong usage gives status 2 with the program's name before the message and the --help hint after
// it; a refused design gives status 1 and the bare message. Files that cannot be opened give 2
// without the hint. Among the leading minus cases, "-20", "-.5" and a lone "-" are values while
// "-e5" is an option, unless "--" came first. The lone "-" counts as zero, hence the inductor of
// 000.00E+00. For the build rows, --series-c E6 beats --series E24: 4.7 nF against the ideal
// 5.3052 nF is -11.41 %, where E24 would have given 5.1 nF.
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
    {"batch_values_are_files", {"--batch", "50", "30", "100", "70", "1"}, 2, "", nullptr,
        "velunor-calc: 50: il file non si può aprire: non esiste\n"},
    {"jobs_only_with_batch", {"--jobs", "2", "50", "30", "100", "70", "1"}, 2, "", nullptr,
        "velunor-calc: --jobs vale solo con --batch\n"
        "Prova \"velunor-calc --help\" per saperne di più.\n"},
    {"jobs_zero", {"--batch", "--jobs", "0"}, 2, "", nullptr,
        "velunor-calc: --jobs vuole un numero intero da 1 a 1024, non \"0\"\n"
        "Prova \"velunor-calc --help\" per saperne di più.\n"},
    {"jobs_not_a_number", {"--batch", "--jobs=4x"}, 2, "", nullptr,
        "velunor-calc: --jobs vuole un numero intero da 1 a 1024, non \"4x\"\n"
        "Prova \"velunor-calc --help\" per saperne di più.\n"},
    {"jobs_without_count", {"--batch", "--jobs"}, 2, "", nullptr,
        "velunor-calc: --jobs vuole il numero di thread\n"
        "Prova \"velunor-calc --help\" per saperne di più.\n"},
    {"jobs_count_is_not_a_file", {"--batch", "--jobs", "3"}, 0,
        "re_zs\tim_zs\tre_zl\tim_zl\tf\tC\tL\tgenerator_kind\tgenerator_text\tload_kind\t"
        "load_text\tre_zi\tim_zi\tre_zo\tim_zo\tmessage\treturn_loss_db\tband_10db_low\t"
        "band_10db_high\tband_20db_low\tband_20db_high\treliable\n",
        nullptr, ""},
    {"version", {"--version"}, 0, "velunor-calc " VELUNOR_VERSION "\n", nullptr, ""},
    {"short_version", {"-V"}, 0, "velunor-calc " VELUNOR_VERSION "\n", nullptr, ""},
    {"help", {"--help"}, 0, nullptr,
        "Uso: velunor-calc [--json | --spice | --sweep] [COMPONENTI] [--] RE_ZS IM_ZS RE_ZL IM_ZL "
        "F",
        ""},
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
    // The sweep lists the response window's points, f among them (ngspice: 98.364 dB there).
    {"sweep_lists_f", {"--sweep", "50", "30", "100", "70", "1"}, 0, nullptr, "1\t98.36405236486763",
        ""},
    // The small loop's 10 dB band is 9373.83 Hz wide (bisection in numpy).
    {"json_gives_the_widths", {"--json", "50", "0", "0.5", "500", "14.2"}, 0, nullptr,
        "  \"band_10db_width_hz\": 9373.830414567408,", ""},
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
    {"build_option_with_equals", {"--ql=100", "--series-l=E6", "50", "30", "100", "70", "1"}, 0,
        nullptr, "L\t10 µH\t-11.14 %", ""},
    {"build_series_of_one_kind_wins",
        {"--series-c", "E6", "--series", "E24", "50", "30", "100", "70", "1"}, 0, nullptr,
        "-Im(Zs)\t4.7 nF\t-11.41 %", ""},
    {"build_spice_has_the_loss_resistor", {"--spice", "--ql", "100", "50", "30", "100", "70", "1"},
        0, nullptr, "RL1 L1r n2 0.70710967456232", ""},
    {"build_sweep_has_its_column", {"--sweep", "--series", "E24", "50", "30", "100", "70", "1"}, 0,
        nullptr, "# f_mhz\treturn_loss_db\tbuild_return_loss_db", ""},
    {"build_ideal_options_change_nothing",
        {"--builds", "5", "--seed", "3", "--tolerance-c", "0", "--ql", "inf", "50", "30", "100",
            "70", "1"},
        0, startSummary, nullptr, ""},
    {"build_quality_zero", {"--ql", "0", "50", "30", "100", "70", "1"}, 2, "", nullptr,
        "velunor-calc: Il fattore di merito QL degli induttori deve essere un numero maggiore di "
        "zero (vuoto o inf: senza perdite); \"0\" non lo è.\n"
        "Prova \"velunor-calc --help\" per saperne di più.\n"},
    {"build_quality_negative", {"--qc", "-3", "50", "30", "100", "70", "1"}, 2, "", nullptr,
        "velunor-calc: Il fattore di merito QC dei condensatori deve essere un numero maggiore di "
        "zero (vuoto o inf: senza perdite); \"-3\" non lo è.\n"
        "Prova \"velunor-calc --help\" per saperne di più.\n"},
    {"build_tolerance_above_fifty", {"--tolerance-c", "50.5", "50", "30", "100", "70", "1"}, 2, "",
        nullptr,
        "velunor-calc: La tolleranza dei condensatori deve essere un numero da 0 a 50 (per "
        "cento); \"50.5\" non lo è.\n"
        "Prova \"velunor-calc --help\" per saperne di più.\n"},
    {"build_tolerance_negative", {"--tolerance-l", "-1", "50", "30", "100", "70", "1"}, 2, "",
        nullptr,
        "velunor-calc: La tolleranza degli induttori deve essere un numero da 0 a 50 (per "
        "cento); \"-1\" non lo è.\n"
        "Prova \"velunor-calc --help\" per saperne di più.\n"},
    {"build_unknown_series", {"--series", "E25", "50", "30", "100", "70", "1"}, 2, "", nullptr,
        "velunor-calc: Serie sconosciuta: \"E25\". Le serie di valori normalizzati sono E6, E12, "
        "E24, E48, E96 ed E192.\n"
        "Prova \"velunor-calc --help\" per saperne di più.\n"},
    {"build_no_builds", {"--builds", "0", "50", "30", "100", "70", "1"}, 2, "", nullptr,
        "velunor-calc: Il numero di realizzazioni deve essere un intero da 1 a 10000000; \"0\" "
        "non lo è.\n"
        "Prova \"velunor-calc --help\" per saperne di più.\n"},
    {"build_too_many_builds", {"--builds", "10000001", "50", "30", "100", "70", "1"}, 2, "",
        nullptr,
        "velunor-calc: Il numero di realizzazioni deve essere un intero da 1 a 10000000; "
        "\"10000001\" non lo è.\n"
        "Prova \"velunor-calc --help\" per saperne di più.\n"},
    {"build_bad_seed", {"--seed", "-1", "50", "30", "100", "70", "1"}, 2, "", nullptr,
        "velunor-calc: Il seme deve essere un intero da 0 a 18446744073709551615; \"-1\" non lo "
        "è.\n"
        "Prova \"velunor-calc --help\" per saperne di più.\n"},
    // The real build takes a measured load: the file is read, and one that is not there is
    // the message of any --load.
    {"build_with_a_missing_measured_load",
        {"--ql", "100", "--load", "no_such_load.s1p", "50", "30", "1"}, 2, "", nullptr,
        "no_such_load.s1p: il file non si può aprire: non esiste\n"},
    {"build_option_without_value", {"50", "30", "100", "70", "1", "--ql"}, 2, "", nullptr,
        "velunor-calc: l'opzione --ql vuole un valore\n"
        "Prova \"velunor-calc --help\" per saperne di più.\n"},
};

// Empty because each test needs nothing but its row; the class exists to give the parameterised
// suite its name and parameter type.
class ArgumentTest : public testing::TestWithParam<ArgumentCase>
{
};

// Looks for a complete line, not a fragment: the sweep's "1\t98.364…" must not be found inside a
// row for another frequency that happens to end in 1.
bool hasLine(const std::string &text, const std::string &line)
{
    // The newline put in front lets the first line match like the others. None is added at the
    // end, so a last line that lacks its own newline is not found, and the program must terminate
    // what it prints.
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// Runs once per row. The checks are EXPECT, not ASSERT, so a wrong status still lets the two
// streams be compared, and the message that explains it shows up in the same failure.
TEST_P(ArgumentTest, OutputErrorAndExitStatus)
{
    const ArgumentCase &c = GetParam();
    const Outcome r = run(c.arguments);
    EXPECT_EQ(r.status, c.status);
    // Null means the row does not pin the whole output. An empty string is not null and demands
    // that nothing be written, as the refusals do.
    if (c.out != nullptr) {
        EXPECT_EQ(r.out, c.out);
    }
    // The full output is printed on failure, since a missing line alone would not show what came
    // in its place.
    if (c.outLine != nullptr) {
        EXPECT_TRUE(hasLine(r.out, c.outLine)) << r.out;
    }
    // Not conditional: a successful run that also wrote a warning would fail here.
    EXPECT_EQ(r.err, c.err);
}

// Names each test after its row instead of its index, so adding a row in the middle does not
// rename the tests after it.
INSTANTIATE_TEST_SUITE_P(Arguments, ArgumentTest, testing::ValuesIn(argumentCases),
    [](const auto &row) { return std::string(row.param.name); });

// The 22 columns of a batch table without build options, ending in a newline so that it can stand
// for the whole output of an empty batch. The row "jobs_count_is_not_a_file" spells out the same
// text, so a new column has to be added in both places.
const char *const batchHeader
    = "re_zs\tim_zs\tre_zl\tim_zl\tf\tC\tL\tgenerator_kind\tgenerator_text\tload_kind\t"
      "load_text\tre_zi\tim_zi\tre_zo\tim_zo\tmessage\treturn_loss_db\tband_10db_low\t"
      "band_10db_high\tband_20db_low\tband_20db_high\treliable\n";

// Splits at newlines and drops them. "a\nb\n" and "a\nb" both give two lines, so callers cannot
// tell from the result whether the last line was terminated. Empty lines in the middle are kept, a
// carriage return would stay on its line, and an empty text gives no lines.
std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The usage lines name every mode with the options it takes, and say what --batch does not take.
TEST(HelpTest, UsageLinesNameEveryModesOptions)
{
    const Outcome r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    // The usage block ends at the first blank line; the +1 keeps the newline of its last line. If
    // there were no blank line, npos + 1 wraps to 0 and the block comes out empty, which fails the
    // comparison below instead of passing by accident.
    const std::string usage = r.out.substr(0, r.out.find("\n\n") + 1);
    // Exact on purpose: a new mode, or an option that a mode starts to take, has to be entered
    // here too.
    EXPECT_EQ(usage,
        "Uso: velunor-calc [--json | --spice | --sweep] [COMPONENTI] [--] RE_ZS IM_ZS RE_ZL IM_ZL "
        "F\n"
        "     velunor-calc [--json | --spice | --sweep] [COMPONENTI] --load FILE RE_ZS IM_ZS F\n"
        "     velunor-calc [--json | --spice | --sweep] [COMPONENTI] --source FILE RE_ZL IM_ZL F\n"
        "     velunor-calc [--json | --spice | --sweep] [COMPONENTI] --source FILE --load FILE F\n"
        "     velunor-calc --batch [--jobs N] [COMPONENTI] [FILE...]\n"
        "     velunor-calc -h | --help | -V | --version\n"
        "COMPONENTI sono le opzioni dei componenti reali, qui sotto; --batch non prende --load\n"
        "né --source.\n");
    // Every real-parts option is listed under the heading that COMPONENTI refers to.
    const std::size_t heading = r.out.find("Componenti reali (COMPONENTI), in ogni modo, anche "
                                           "con --batch, --load e --source");
    // Has to hold before going on, because the position is where the searches below begin.
    ASSERT_NE(heading, std::string::npos);
    // Each option is searched for from the heading onwards, so a mention higher up does not count.
    // The newline and two spaces before it and the space after it tie the match to the start of an
    // entry: "--series SERIE" cannot be satisfied by the entry of --series-c.
    for (const char *option :
        {"--series SERIE", "--series-c SERIE", "--series-l SERIE", "--pairs", "--ql Q", "--qc Q",
            "--tolerance-c PCT", "--tolerance-l PCT", "--builds N", "--seed S"})
        EXPECT_NE(r.out.find(std::string("\n  ") + option + " ", heading), std::string::npos)
            << option;
}

// An output option given twice is given once; two different ones are a usage error that names
// both in their order, whichever they are, and write nothing.
TEST(OutputOptionTest, RepeatedOptionIsOneAndTwoDifferentAreRefused)
{
    // Each is paired with each, in both orders: 4 pairs of the same option and 12 of different
    // ones.
    const std::vector<std::string> formats {"--json", "--spice", "--sweep", "--batch"};
    // With --batch these five values are taken as file names, so that pair ends in an error both
    // times; the comparison with the single option holds all the same.
    const std::vector<std::string> design {"50", "30", "100", "70", "1"};
    for (const std::string &first : formats) {
        for (const std::string &second : formats) {
            std::vector<std::string> arguments {first, second};
            arguments.insert(arguments.end(), design.begin(), design.end());
            const Outcome r = run(arguments);
            if (first == second) {
                // The reference is a real run with the option given once, so this test needs no
                // copy of any format's output.
                std::vector<std::string> once {first};
                once.insert(once.end(), design.begin(), design.end());
                const Outcome single = run(once);
                EXPECT_EQ(r.status, single.status) << first;
                EXPECT_EQ(r.out, single.out) << first;
                EXPECT_EQ(r.err, single.err) << first;
                continue;
            }
            // The conflict is a usage error even when one of the two is --batch, whose arguments
            // would otherwise be opened as files.
            EXPECT_EQ(r.status, 2) << first << " " << second;
            EXPECT_EQ(r.out, "") << first << " " << second;
            // Built from the loop variables to pin the order: --json --spice must say "--json e
            // --spice", and --spice --json the reverse.
            std::string message = "velunor-calc: ";
            message.append(first).append(" e ").append(second);
            message += " non si possono usare insieme\n"
                       "Prova \"velunor-calc --help\" per saperne di più.\n";
            EXPECT_EQ(r.err, message) << first << " " << second;
        }
    }
}

// The real build: its lines after the plain ones. The figures are ngspice's for the deck (RL
// 29.8687 dB, gain −0.1078 dB, efficiency 0.97650) and those of the draws' oracle.
TEST(BuildTest, SummaryAddsTheBuildsLines)
{
    // --builds and --seed are left out, so the 10000 and the 1 in the expected lines also pin
    // their defaults; changing either default changes the yields below them.
    const Outcome r = run({"--series", "E24", "--ql", "100", "--qc", "1000", "--tolerance-c", "5",
        "--tolerance-l", "5", "50", "30", "100", "70", "1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The plain summary comes first and unchanged, then the build's lines. The percentages are the
    // chosen value against the ideal one: 2.2 nF for 2.2508 nF is -2.26 %, and 5.1 nF for 5.3052
    // nF is -3.87 %.
    EXPECT_EQ(r.out,
        std::string(startSummary)
            + "C lato generatore\t2.2 nF\t-2.26 %\n"
              "L\t11 µH\t-2.26 %\n"
              "C lato carico\t2.2 nF\t-2.26 %\n"
              "-Im(Zs)\t5.1 nF\t-3.87 %\n"
              "-Im(ZL)\t2.2 nF\t-3.24 %\n"
              "Perdita di ritorno della realizzazione\t29.87\t[dB]\n"
              "Perdita di inserzione\t0.11\t[dB]\n"
              "Rendimento\t97.65\t[%]\n"
              "Realizzazioni\t10000\n"
              "Seme\t1\n"
              "Resa a 10 dB\t100.00\t[%]\n"
              "Resa a 20 dB\t99.15\t[%]\n"
              "Perdita di ritorno mediana\t27.44\t[dB]\n"
              "Perdita di ritorno al 5° percentile\t21.41\t[dB]\n"
              "Perdita di ritorno peggiore agli estremi\t17.07\t[dB]\n"
              "Componente più sensibile\tL\n");
}

// The yield's hundredths are floored, as the response window writes them: with 15.5 % on every
// part, 12 of 1000000 builds fall below 10 dB (JSON's yield_10db is 0.999988), which is 99.9988 %
// and reads 99.99, never the rounded 100.00; 40.7445 % reads 40.74 either way.
TEST(BuildTest, SummaryFloorsTheYield)
{
    // Shared by the JSON run and the plain run, which must draw the same builds for the comparison
    // to mean anything. No seed is given, so both rely on the same default.
    const std::vector<std::string> options {"--series", "E24", "--ql", "100", "--qc", "1000",
        "--tolerance-c", "15.5", "--tolerance-l", "15.5", "--builds", "1000000"};
    const std::vector<std::string> design {"50", "30", "100", "70", "1"};
    std::vector<std::string> json {"--json"};
    json.insert(json.end(), options.begin(), options.end());
    json.insert(json.end(), design.begin(), design.end());
    const Outcome figures = run(json);
    // ASSERT because the test rests on this fraction: flooring and rounding to hundredths differ
    // for 99.9988 % but would agree for many others. If the draws change, this stops the test
    // here, and options that again give such a fraction have to be found.
    ASSERT_NE(figures.out.find("\"yield_10db\": 0.999988,"), std::string::npos) << figures.out;
    ASSERT_NE(figures.out.find("\"yield_20db\": 0.407445,"), std::string::npos) << figures.out;
    std::vector<std::string> plain = options;
    plain.insert(plain.end(), design.begin(), design.end());
    const Outcome r = run(plain);
    EXPECT_EQ(r.status, 0);
    // One search for both lines, so it also checks that they are adjacent and in this order.
    EXPECT_NE(
        r.out.find("\nResa a 10 dB\t99.99\t[%]\nResa a 20 dB\t40.74\t[%]\n"), std::string::npos)
        << r.out;
}

// Covers one good line and one refused line in a single table, because both must have the same
// width once the build's columns are added.
TEST(BuildTest, BatchAppendsTheBuildsColumns)
{
    // The second argument of run is the text given on standard input. Its second line has four
    // fields, so it is refused while the first still gets its row.
    const Outcome r = run({"--batch", "--series", "E24", "--ql", "100", "--qc", "1000",
                              "--tolerance-c", "5", "--tolerance-l", "5", "--builds", "10000"},
        "50\t30\t100\t70\t1\nfour\tfields\tonly\there\n");
    EXPECT_EQ(r.status, 1); // the line of four fields
    // If the output is shorter than three lines, the strings left unread stay empty and the checks
    // below fail on them.
    std::istringstream lines(r.out);
    std::string header;
    std::string row;
    std::string refused;
    std::getline(lines, header);
    std::getline(lines, row);
    std::getline(lines, refused);
    // Only the end of the header is compared: the new columns follow the old last one, `reliable`,
    // so scripts that read columns by position keep working.
    EXPECT_TRUE(header.ends_with("\tband_20db_high\treliable\tbuild_return_loss_db\tbuild_gain_db\t"
                                 "build_efficiency\tbuild_yield_10db\tbuild_yield_20db\t"
                                 "build_rl_median_db\tbuild_rl_p5_db\tbuild_worst_corner_db\t"
                                 "build_most_sensitive"))
        << header;
    // Counts separators, so empty cells count too: a line of n tabs has n + 1 cells.
    const auto cells = [](const std::string &line) { return std::ranges::count(line, '\t') + 1; };
    // The 22 columns of the plain table and the build's 9.
    EXPECT_EQ(cells(row), 31);
    EXPECT_EQ(cells(refused), 31);
    // The yields of the draws' oracle, and the inductor as the costliest part.
    EXPECT_NE(row.find("\t1\t0.9915\t"), std::string::npos) << row;
    // The last column names the most sensitive part by its key, "l", where the summary prints "L".
    EXPECT_TRUE(row.ends_with("\tl")) << row;
    // Nine tabs at the end are nine empty build cells, one for each added column, so a refused
    // line does not shift or shorten the table.
    EXPECT_TRUE(refused.ends_with("\t\t\t\t\t\t\t\t\t")) << refused;
}

// Five lines that each take a different path: a good design, a field that is not a number, a
// missing field, equal resistances ended by CR LF, and a last line with no line end.
TEST(BatchTest, OneRowPerLineRefusalsIncluded)
{
    const Outcome r = run({"--batch"},
        "50\t30\t100\t70\t1\n"
        "50\t30\tx\t70\t1\n"
        "50\t30\t100\t70\n"
        "50\t30\t50\t70\t1\r\n"
        "75\t-20\t300\t45\t14.2");
    // Every row is written; the refused lines make the status 1, and are counted.
    EXPECT_EQ(r.status, 1);
    // Two, not three: the equal resistances have a message in their row but are an answer, as in
    // the single run, where the status is 0.
    EXPECT_EQ(r.err, "velunor-calc: 2 righe rifiutate su 5\n");
    const std::vector<std::string> lines = linesOf(r.out);
    // The header and five rows. It must stop here on a mismatch, as the checks below index up to
    // 5.
    ASSERT_EQ(lines.size(), 6u) << r.out;
    // linesOf dropped the newline that batchHeader ends with.
    EXPECT_EQ(lines[0] + "\n", batchHeader);
    // Compared only up to the first digits of the return loss, where the remaining ones may depend
    // on the platform's arithmetic. The two tabs before 98.36 show that the message cell is empty.
    EXPECT_TRUE(lines[1].starts_with("50\t30\t100\t70\t1\t225.08E+01\t112.54E-01\tcapacitor\t"
                                     "530.52E+01\tcapacitor\t227.36E+01\t500.00E-01\t"
                                     "-300.00E-01\t100.00E+00\t-700.00E-01\t\t98.36"))
        << lines[1];
    // A refused row repeats its fields as they were typed, the wrong "x" included, leaves the ten
    // result cells empty, puts the message in its column and closes with six empty cells, to make
    // 22.
    EXPECT_EQ(lines[2],
        "50\t30\tx\t70\t1\t\t\t\t\t\t\t\t\t\t\tErrore di inserimento dati per la parte reale "
        "dell'impedenza di carico Re(ZL). Puoi scrivere soltanto numeri razionali con il punto "
        "come separatore decimale, anche in forma esponenziale e senza spazi vuoti tra i "
        "caratteri. Ad es: 1.23 , 1E-5 , 5E3\t\t\t\t\t\t");
    // The four fields fill the first four columns and f stays empty, so the message still falls in
    // the same column as in the other rows.
    EXPECT_EQ(lines[3],
        "50\t30\t100\t70\t\t\t\t\t\t\t\t\t\t\t\tLa riga ha 4 campi invece dei 5 separati da "
        "tabulazioni: Re(Zs), Im(Zs), Re(ZL), Im(ZL) e f.\t\t\t\t\t\t");
    // A Windows line end is a line end; a last line without one is read too.
    EXPECT_TRUE(lines[4].starts_with("50\t30\t50\t70\t1\t0\t0\tcapacitor\t530.52E+01\tcapacitor\t"
                                     "227.36E+01\t\t\t\t\tNon è necessaria la rete adattatrice,"))
        << lines[4];
    // The mirrored case for the generator: Im(Zs) = -20 Ω is cancelled by an inductor, 20/(2π·14.2
    // MHz) = 0.22416 µH, while the +45 Ω of the load still takes a capacitor.
    EXPECT_TRUE(lines[5].starts_with("75\t-20\t300\t45\t14.2\t747.21E-01\t168.12E-02\tinductor\t"
                                     "224.16E-03\tcapacitor\t249.07E+00\t750.00E-01\t200.00E-01\t"
                                     "300.00E+00\t-450.00E-01\t\t100.5"))
        << lines[5];
}

// No lines means no refused lines, so the status is 0 and standard error stays empty; a script
// that pipes in an empty list still gets a table it can parse.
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
    // At 15 bytes a line this makes 300,000 bytes, and the long last line adds about 100,000 more.
    const std::size_t shortLines = 20000;
    for (std::size_t i = 0; i < shortLines; ++i)
        input += "50\t30\t100\t70\t1\n";
    input += std::string(100000, '5') + "\t30\t100\t70\t1\n";
    const Outcome r = run({"--batch"}, input);
    // The last line's Re(Zs) of 100,000 digits is past the calculable numbers: a limit.
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> lines = linesOf(r.out);
    // Header, 20000 short rows and the long one: 20002 lines. A line cut in two at a block
    // boundary would raise the count, and two joined lines would lower it.
    ASSERT_EQ(lines.size(), 1 + shortLines + 1);
    // The bound leaves out the last row, which is refused and has no C. ASSERT stops at the first
    // bad row instead of reporting thousands.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i)
        ASSERT_TRUE(lines[i].starts_with("50\t30\t100\t70\t1\t225.08E+01\t")) << "row " << i;
    // All 100,000 digits must come back, so the field is neither truncated nor lost although its
    // value is refused.
    EXPECT_TRUE(lines.back().starts_with(std::string(100000, '5') + "\t30\t100\t70\t1\t"));
}

// Checks the shape of the table alone: a header that begins with #, then rows of two cells.
TEST(SweepTest, TableRowsOfFrequencyAndReturnLoss)
{
    const Outcome r = run({"--sweep", "50", "30", "100", "70", "1"});
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = linesOf(r.out);
    // The response window's points: more than an even sweep of 201, where the curve bends.
    ASSERT_GT(lines.size(), 202u);
    EXPECT_EQ(lines[0], "# f_mhz\treturn_loss_db");
    // Exactly one tab in each row, so the plain sweep has no build column; that one appears when a
    // build option is given.
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), '\t'), 1) << lines[i];
}

// The table promises numbers: a perfect match leaves its return loss cell empty.
TEST(SweepTest, OnlyNumbers)
{
    // The ordinary design, a perfect match, and two frequencies near the ends of what a double can
    // hold, where the points of the sweep could underflow or overflow into text that is not a
    // number.
    for (const std::vector<std::string> &design : std::vector<std::vector<std::string>> {
             {"50", "30", "100", "70", "1"}, {"50", "0", "50", "0", "1"},
             {"900", "0", "1000", "0", "1e-306"}, {"50", "30", "100", "70", "1e300"}}) {
        std::vector<std::string> arguments {"--sweep"};
        arguments.insert(arguments.end(), design.begin(), design.end());
        const Outcome r = run(arguments);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = linesOf(r.out);
        // Without at least one point the loop below would check nothing and pass.
        ASSERT_GT(lines.size(), 1u);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::size_t tab = lines[i].find('\t');
            ASSERT_NE(tab, std::string::npos) << lines[i];
            for (const std::string &cell : {lines[i].substr(0, tab), lines[i].substr(tab + 1)}) {
                // The tab being the last character of the line marks an empty return loss, which
                // is how a perfect match is written.
                if (cell.empty() && tab + 1 == lines[i].size())
                    continue;
                // strtod, not stod: a frequency below the normal range is a number too.
                char *end = nullptr;
                const double value = std::strtod(cell.c_str(), &end);
                // strtod stops at the first character it cannot use, so the end pointer must reach
                // the end of the cell: "12dB" would stop after the 2.
                EXPECT_EQ(end, cell.c_str() + cell.size()) << lines[i];
                // Needed beside the check above, because strtod reads "inf" and "nan" to the end
                // as if they were numbers.
                EXPECT_TRUE(std::isfinite(value)) << lines[i];
            }
        }
    }
    // 50 ohm on 50 ohm is matched at every frequency: no finite return loss anywhere.
    const std::vector<std::string> direct
        = linesOf(run({"--sweep", "50", "0", "50", "0", "1"}).out);
    // Makes sure that there are points to look at, so the loop cannot pass on a table that holds
    // only the header.
    ASSERT_GT(direct.size(), 100u);
    for (std::size_t i = 1; i < direct.size(); ++i)
        EXPECT_TRUE(direct[i].ends_with("\t")) << direct[i];
}

// Compares the end of the raw text, not a parsed object, so it also pins the order of the keys,
// the indentation, and that "units" closes the object.
TEST(JsonTest, UnitsInTheObject)
{
    const Outcome r = run({"--json", "50", "30", "100", "70", "1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.ends_with("  \"units\": {\n"
                                "    \"inputs\": {\n"
                                "      \"re_zs\": \"ohm\",\n"
                                "      \"im_zs\": \"ohm\",\n"
                                "      \"re_zl\": \"ohm\",\n"
                                "      \"im_zl\": \"ohm\",\n"
                                "      \"f\": \"MHz\"\n"
                                "    },\n"
                                "    \"C\": \"pF\",\n"
                                "    \"L\": \"uH\",\n"
                                "    \"Zi\": \"ohm\",\n"
                                "    \"Zo\": \"ohm\",\n"
                                "    \"return_loss_db\": \"dB\",\n"
                                "    \"band_10db_mhz\": \"MHz\",\n"
                                "    \"band_20db_mhz\": \"MHz\",\n"
                                "    \"band_10db_width_hz\": \"Hz\",\n"
                                "    \"band_20db_width_hz\": \"Hz\",\n"
                                "    \"band_3db_mhz\": \"MHz\",\n"
                                "    \"band_3db_width_hz\": \"Hz\",\n"
                                "    \"smith\": {\n"
                                "      \"z0\": \"ohm\"\n"
                                "    }\n"
                                "  }\n"
                                "}\n"))
        << r.out;
}

// Puts -- after --json to show that the option still counts when the values are marked off from
// it.
TEST(JsonTest, DesignOnStandardOutput)
{
    const Outcome r = run({"--json", "--", "50", "30", "100", "70", "1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The inputs are strings that hold what was typed, "50" and not 50, so a user's own spelling
    // of a number is not rewritten.
    EXPECT_TRUE(r.out.starts_with("{\n  \"inputs\": {\n    \"re_zs\": \"50\",")) << r.out;
    // ngspice gives 98.364 dB for this circuit.
    EXPECT_NE(r.out.find("\n  \"return_loss_db\": 98.36"), std::string::npos) << r.out;
}

} // namespace
