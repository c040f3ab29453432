// velunor-calc --load and --source as a script runs them: the options, the messages of a file
// or an f that cannot serve, and the exit status.

#include "program_run.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

using velunor::testing::Outcome;
using velunor::testing::run;

// A folder of this process's own: CTest runs the cases in parallel.
std::string folder()
{
    // The path ends in a slash, so callers append a bare file name, and so the test can cut this
    // exact text out of the output and leave "good.s1p" alone.
    std::string path = ::testing::TempDir() + "velunor_measured_" + std::to_string(getpid()) + "/";
    // Every call comes through here, several times in one test; create_directories does nothing
    // when the folder is already there.
    std::filesystem::create_directories(path);
    return path;
}

// A folder with a Touchstone file's name, made once.
std::string folderNamedAsAFile()
{
    // The name has the same ending as a real measurement file, so a refusal has to come from its
    // being a folder and not from its extension.
    const std::string path = folder() + "folder.s1p";
    std::filesystem::create_directories(path);
    return path;
}

// A file of the test's folder, written once.
std::string file(const std::string &name, const std::string &bytes)
{
    std::string path = folder() + name;
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the program is started on the path. Opening it again truncates the file, so a repeated call
    // in the same process leaves the same content. Binary mode keeps the newlines as given.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// S = 0.2 at 3.7 MHz against 50 Ω is ZL = 75 Ω; S = 0.5j at 4 MHz is 30 + j40 Ω.
const std::string antenna = "# MHz S RI R 50\n3.5 0 0\n3.7 0.2 0\n4.0 0 0.5\n";

// One run of the program and what it must give. The rows below fill the fields by position, so the
// order matters; `typed` is last and has a default so that the rows with a literal `out` can leave
// it off.
struct Case
{
    const char *name;
    // "@missing" and "@folder" are replaced too: a path where nothing is ever written, and a
    // folder. A marker has to be the whole argument.
    std::vector<std::string> arguments; ///< "@good" and "@bad" name the files
    // In the rows below, 0 is a result, 1 a refused value or malformed file content, and 2 a wrong
    // use of the options or a path that can't be opened.
    int status;
    const char *out; ///< the whole of standard output, or nullptr when `typed` gives it
    // The whole of standard error, with file names lacking their folder. For a message that opens
    // with "velunor-calc:" and ends in status 2, the row leaves out the help line, which the test
    // adds.
    const char *err;
    /// The same design typed: its standard output is this run's, byte for byte.
    std::vector<std::string> typed = {};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// without it a failure would show the parameter as raw bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

const char *const tryHelp = "Prova \"velunor-calc --help\" per saperne di più.\n";

// Several rows fix which complaint wins when more than one applies. With "5 0" and "x" both
// unreadable, the Re(Zs) one is given; with f = 0 and a missing file, the frequency one. The
// product limit needs the file first: -50 typed against the 75 Ω read at 3.7 MHz is negative. When
// the source is read and the load refused, the JSON already has 30 and 40 for the source, while
// the load's fields stay empty.
const Case cases[] = {
    {"load_summary", {"--load", "@good", "50", "0", "4"}, 0, nullptr, "",
        {"50", "0", "30", "40", "4"}},
    {"load_spice", {"--spice", "--load", "@good", "50", "-20", "3.7"}, 0, nullptr, "",
        {"--spice", "50", "-20", "75", "0", "3.7"}},
    {"source_summary", {"--source", "@good", "100", "70", "3.7"}, 0, nullptr, "",
        {"75", "0", "100", "70", "3.7"}},
    {"both_summary", {"--source", "@good", "--load", "@good", "4"}, 0, nullptr, "",
        {"30", "40", "30", "40", "4"}},
    {"no_file_name", {"--load"}, 2, "",
        "velunor-calc: --load vuole il nome di un file Touchstone\n"},
    {"load_twice", {"--load", "@good", "--load", "@good", "50", "0", "4"}, 2, "",
        "velunor-calc: --load si può dare una volta sola\n"},
    {"load_wants_three_values", {"--load", "@good", "50", "0"}, 2, "",
        "velunor-calc: servono tre valori, RE_ZS IM_ZS F; ne sono stati dati 2\n"},
    {"source_wants_three_values", {"--source", "@good", "50", "0", "1", "2"}, 2, "",
        "velunor-calc: servono tre valori, RE_ZL IM_ZL F; ne sono stati dati 4\n"},
    {"both_want_one_value", {"--source", "@good", "--load", "@good", "50", "4"}, 2, "",
        "velunor-calc: serve un valore, F; ne sono stati dati 2\n"},
    {"not_with_batch", {"--batch", "--load", "@good"}, 2, "",
        "velunor-calc: --batch non si usa con --load o --source\n"},
    {"missing_file", {"--json", "--load", "@missing", "50", "0", "4"}, 2,
        "{\n  \"inputs\": {\n    \"re_zs\": \"50\",\n    \"im_zs\": \"0\",\n"
        "    \"re_zl\": \"\",\n    \"im_zl\": \"\",\n    \"f\": \"4\"\n  },\n"
        "  \"message\": \"missing.s1p: il file non si può aprire: non esiste\"\n}\n",
        "missing.s1p: il file non si può aprire: non esiste\n"},
    // A folder, in the same words as --batch gives.
    {"folder_as_load", {"--load", "@folder", "50", "0", "4"}, 2, "",
        "folder.s1p: il file non si può aprire: è una cartella\n"},
    {"folder_as_source", {"--source", "@folder", "50", "0", "4"}, 2, "",
        "folder.s1p: il file non si può aprire: è una cartella\n"},
    {"malformed_file", {"--json", "--load", "@bad", "50", "0", "4"}, 1,
        "{\n  \"inputs\": {\n    \"re_zs\": \"50\",\n    \"im_zs\": \"0\",\n"
        "    \"re_zl\": \"\",\n    \"im_zl\": \"\",\n    \"f\": \"4\"\n  },\n"
        "  \"message\": \"bad.s1p: riga 3: attesi 3 numeri, trovati 2\"\n}\n",
        "bad.s1p: riga 3: attesi 3 numeri, trovati 2\n"},
    {"json_field_refused", {"--json", "--load", "@good", "abc", "0", "3.7"}, 1,
        "{\n  \"inputs\": {\n    \"re_zs\": \"abc\",\n    \"im_zs\": \"0\",\n"
        "    \"re_zl\": \"\",\n    \"im_zl\": \"\",\n    \"f\": \"3.7\"\n  },\n"
        "  \"message\": \"Errore di inserimento dati per la parte reale dell'impedenza interna "
        "del generatore Re(Zs). Puoi scrivere soltanto numeri razionali con il punto come "
        "separatore decimale, anche in forma esponenziale e senza spazi vuoti tra i caratteri. "
        "Ad es: 1.23 , 1E-5 , 5E3\"\n}\n",
        "Errore di inserimento dati per la parte reale dell'impedenza interna del generatore "
        "Re(Zs). Puoi scrivere soltanto numeri razionali con il punto come separatore decimale, "
        "anche in forma esponenziale e senza spazi vuoti tra i caratteri. Ad es: 1.23 , 1E-5 , "
        "5E3\n"},
    {"json_zero_frequency", {"--json", "--load", "@good", "50", "0", "0"}, 1,
        "{\n  \"inputs\": {\n    \"re_zs\": \"50\",\n    \"im_zs\": \"0\",\n"
        "    \"re_zl\": \"\",\n    \"im_zl\": \"\",\n    \"f\": \"0\"\n  },\n"
        "  \"message\": \"La frequenza f deve essere diversa da zero.\"\n}\n",
        "La frequenza f deve essere diversa da zero.\n"},
    {"json_f_outside_the_file", {"--json", "--load", "@good", "50", "0", "5"}, 1,
        "{\n  \"inputs\": {\n    \"re_zs\": \"50\",\n    \"im_zs\": \"0\",\n"
        "    \"re_zl\": \"\",\n    \"im_zl\": \"\",\n    \"f\": \"5\"\n  },\n"
        "  \"message\": \"good.s1p: la frequenza 5 MHz è fuori dall'intervallo del file, da 3.5 "
        "a 4 MHz\",\n  \"load_file\": {\n    \"path\": \"good.s1p\",\n    \"points\": 3,\n"
        "    \"f_min_mhz\": 3.5,\n    \"f_max_mhz\": 4.0,\n    \"re\": null,\n"
        "    \"im\": null\n  }\n}\n",
        "good.s1p: la frequenza 5 MHz è fuori dall'intervallo del file, da 3.5 a 4 MHz\n"},
    {"json_source_read_load_refused", {"--json", "--source", "@good", "--load", "@bad", "4"}, 1,
        "{\n  \"inputs\": {\n    \"re_zs\": \"30\",\n    \"im_zs\": \"40\",\n"
        "    \"re_zl\": \"\",\n    \"im_zl\": \"\",\n    \"f\": \"4\"\n  },\n"
        "  \"message\": \"bad.s1p: riga 3: attesi 3 numeri, trovati 2\",\n"
        "  \"source_file\": {\n    \"path\": \"good.s1p\",\n    \"points\": 3,\n"
        "    \"f_min_mhz\": 3.5,\n    \"f_max_mhz\": 4.0,\n    \"re\": 30.0,\n"
        "    \"im\": 40.0\n  }\n}\n",
        "bad.s1p: riga 3: attesi 3 numeri, trovati 2\n"},
    // The typed values and the f limit come before the file: a missing file is not looked at.
    {"zero_frequency_before_the_file", {"--load", "@missing", "50", "0", "0"}, 1, "",
        "La frequenza f deve essere diversa da zero.\n"},
    {"zero_frequency_outside_the_file", {"--load", "@good", "50", "0", "0"}, 1, "",
        "La frequenza f deve essere diversa da zero.\n"},
    {"f_outside_the_file", {"--sweep", "--load", "@good", "50", "0", "5"}, 1, "",
        "good.s1p: la frequenza 5 MHz è fuori dall'intervallo del file, da 3.5 a 4 MHz\n"},
    {"f_refused_before_the_file_is_read", {"--load", "@missing", "50", "0", ""}, 1, "",
        "Hai dimenticato di scrivere la frequenza f in MHz \n"},
    {"an_earlier_field_first", {"--load", "@good", "5 0", "0", "x"}, 1, "",
        "Errore di inserimento dati per la parte reale dell'impedenza interna del generatore "
        "Re(Zs). Puoi scrivere soltanto numeri razionali con il punto come separatore decimale, "
        "anche in forma esponenziale e senza spazi vuoti tra i caratteri. Ad es: 1.23 , 1E-5 , "
        "5E3\n"},
    {"a_limit_for_the_numbers_from_the_file", {"--load", "@good", "-50", "0", "3.7"}, 1, "",
        "Il prodotto Re(Zs) · Re(ZL) deve essere maggiore di zero: le due parti reali devono "
        "essere diverse da zero e dello stesso segno.\n"},
};

class MeasuredFiles : public ::testing::TestWithParam<Case>
{
};

// Each case writes its own input files, runs the program once or twice, then compares status,
// standard output and standard error in full. The checks are EXPECT, so one failing still lets the
// others report.
TEST_P(MeasuredFiles, Run)
{
    const Case &c = GetParam();
    const std::string good = file("good.s1p", antenna);
    const std::string bad = file("bad.s1p", "# MHz S RI\n3.5 0 0\n3.7 0.2\n");
    std::vector<std::string> arguments;
    // Taken by value, since a marker is overwritten with its path while the case table is const.
    for (std::string argument : c.arguments) {
        if (argument == "@good")
            argument = good;
        else if (argument == "@bad")
            argument = bad;
        else if (argument == "@missing")
            argument = folder() + "missing.s1p";
        else if (argument == "@folder")
            argument = folderNamedAsAFile();
        arguments.push_back(argument);
    }
    const Outcome r = run(arguments);
    EXPECT_EQ(r.status, c.status);
    // An empty `out` is still a check, that nothing was printed; only nullptr goes to the
    // comparison with the typed run.
    if (c.out) {
        std::string out = r.out; // the paths in the JSON object, without their folder
        // The folder holds the process id, so the expected text can't contain it. Each pass erases
        // one occurrence and searches again from the start; the loop ends because the folder's
        // text is never empty.
        for (std::size_t at; (at = out.find(folder())) != std::string::npos;)
            out.erase(at, folder().size());
        EXPECT_EQ(out, c.out);
    } else {
        const Outcome typed = run(c.typed);
        // Without this, two runs that both failed and printed nothing would count as equal.
        EXPECT_EQ(typed.status, 0);
        EXPECT_EQ(r.out, typed.out);
    }
    // Status 2 alone doesn't decide: a missing file also gives 2, but its message opens with the
    // file and has no help line after it. Testing the actual text here hides no mismatch, because
    // the whole string is compared below.
    const std::string err = c.status == 2 && r.err.starts_with("velunor-calc:")
        ? std::string(c.err) + tryHelp
        : c.err;
    // The file names in messages are the file's name without its folder.
    std::string shown = r.err;
    // The same cut as for standard output; a message that already has the bare name passes through
    // unchanged.
    for (std::size_t at; (at = shown.find(folder())) != std::string::npos;)
        shown.erase(at, folder().size());
    EXPECT_EQ(shown, err);
}

// The generated test names end in the row's index, so a row inserted in the middle of the table
// renumbers those after it; the readable name comes from PrintTo.
INSTANTIATE_TEST_SUITE_P(Cli, MeasuredFiles, ::testing::ValuesIn(cases));

} // namespace
