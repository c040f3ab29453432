// velunor-calc --batch as a script runs it: files in order, comments, empty lines, byte order
// marks, header lines, exit statuses, read errors, and the same output on any number of jobs.

#include "program_run.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using velunor::testing::Outcome;
using velunor::testing::run;
using velunor::testing::runFrom;
using velunor::testing::scratchFile;

// Expected first line of the output, with its line end. The first five columns repeat the input,
// the sixth is C, and the row prefixes below stop after it.
const std::string header
    = "re_zs\tim_zs\tre_zl\tim_zl\tf\tC\tL\tgenerator_kind\tgenerator_text\tload_kind\t"
      "load_text\tre_zi\tim_zi\tre_zo\tim_zo\tmessage\treturn_loss_db\tband_10db_low\t"
      "band_10db_high\tband_20db_low\tband_20db_high\treliable\n";
// The header line an input file may carry; it is skipped when it is the first line that is neither
// empty nor a comment.
const std::string inputColumns = "re_zs\tim_zs\tre_zl\tim_zl\tf";
const std::string bom = "\xEF\xBB\xBF";

// Designs and the start of their rows: the five fields and the C cell (empty when refused).
const std::string startLine = "50\t30\t100\t70\t1";
// Ends with the tab that closes the C cell, so a prefix comparison checks the whole cell and not
// just its beginning.
const std::string startRow = "50\t30\t100\t70\t1\t225.08E+01\t";
const std::string secondLine = "75\t-20\t300\t45\t14.2";
const std::string secondRow = "75\t-20\t300\t45\t14.2\t747.21E-01\t";
const std::string equalLine = "50\t30\t50\t70\t1";
const std::string equalRow = "50\t30\t50\t70\t1\t0\t";
// The x is no number, so the row repeats the fields as they were typed and leaves C empty.
const std::string refusedLine = "50\t30\tx\t70\t1";
const std::string refusedRow = "50\t30\tx\t70\t1\t\t";
// A frequency of 0 parses as a number but gives no design, so it too leaves C empty and makes the
// exit status 1.
const std::string limitLine = "50\t30\t100\t70\t0";
const std::string limitRow = "50\t30\t100\t70\t0\t\t";
// One field short: the row fills the absent f with an empty cell, and with the empty C that makes
// three tabs after the 70.
const std::string shortLine = "50\t30\t100\t70";
const std::string shortRow = "50\t30\t100\t70\t\t\t";

// What an argument on the command line points to: a scratch file with given contents, the dash, a
// path where nothing exists, or a directory.
enum class Kind { Contents, StandardInput, Missing, Folder };

struct FileArgument
{
    Kind kind;
    std::string contents;
};

FileArgument file(std::string contents)
{
    return {Kind::Contents, std::move(contents)};
}
const FileArgument standardInput {Kind::StandardInput, ""};
const FileArgument missing {Kind::Missing, ""};
const FileArgument folder {Kind::Folder, ""};

// One run of the program. With files empty no file argument is passed, so the designs come from
// input. The status is 0 when each line is designed, 1 when at least one is not, and 2 when an
// input cannot be read.
struct BatchCase
{
    const char *name;
    std::vector<FileArgument> files;
    std::string input; ///< standard input
    int status;
    std::vector<std::string> rowStarts; ///< after the header; with status 2, none at all
    std::string err; ///< "%s" stands for the path of the missing file or of the folder
};

void PrintTo(const BatchCase &c, std::ostream *os)
{
    *os << c.name;
}

const BatchCase batchCases[] = {
    {"comments_and_empty_lines_give_no_row", {},
        "# designs of the day\n\n" + startLine + "\n\r\n#" + secondLine + "\n" + secondLine + "\n",
        0, {startRow, secondRow}, ""},
    {"byte_order_mark_is_ignored", {}, bom + startLine + "\n", 0, {startRow}, ""},
    {"header_line_is_not_a_design", {}, inputColumns + "\n" + startLine + "\n", 0, {startRow}, ""},
    {"header_after_mark_comments_and_windows_line_ends", {},
        bom + "# from the bench\r\n\r\n" + inputColumns + "\r\n" + startLine + "\r\n", 0,
        {startRow}, ""},
    {"header_only_as_the_first_line", {}, startLine + "\n" + inputColumns + "\n", 1,
        {startRow, "re_zs\tim_zs\tre_zl\tim_zl\tf\t\t"}, "velunor-calc: 1 riga rifiutata su 2\n"},
    {"header_with_another_column_is_a_line", {}, inputColumns + "\tC\n" + startLine + "\n", 1,
        {"re_zs\tim_zs\tre_zl\tim_zl\tf\t\t", startRow}, "velunor-calc: 1 riga rifiutata su 2\n"},
    {"files_in_order", {file(startLine + "\n"), file(secondLine)}, "", 0, {startRow, secondRow},
        ""},
    {"each_file_has_its_mark_and_header",
        {file(inputColumns + "\n" + startLine + "\n"),
            file(bom + inputColumns + "\r\n" + secondLine + "\n")},
        "", 0, {startRow, secondRow}, ""},
    {"last_line_of_a_file_is_not_joined_to_the_next", {file(startLine), file(secondLine)}, "", 0,
        {startRow, secondRow}, ""},
    {"dash_is_standard_input", {file(startLine + "\n"), standardInput, file(secondLine + "\n")},
        equalLine + "\n", 0, {startRow, equalRow, secondRow}, ""},
    {"dash_twice_reads_standard_input_once", {standardInput, standardInput}, startLine + "\n", 0,
        {startRow}, ""},
    {"equal_resistances_are_designed", {}, equalLine + "\n", 0, {equalRow}, ""},
    {"refused_line_gives_one", {}, startLine + "\n" + refusedLine + "\n" + secondLine + "\n", 1,
        {startRow, refusedRow, secondRow}, "velunor-calc: 1 riga rifiutata su 3\n"},
    {"limit_gives_one", {}, limitLine + "\n" + startLine + "\n", 1, {limitRow, startRow},
        "velunor-calc: 1 riga rifiutata su 2\n"},
    {"wrong_field_count_gives_one", {}, shortLine + "\n", 1, {shortRow},
        "velunor-calc: 1 riga rifiutata su 1\n"},
    {"refused_line_in_a_file_gives_one", {file(startLine + "\n"), file(refusedLine + "\n")}, "", 1,
        {startRow, refusedRow}, "velunor-calc: 1 riga rifiutata su 2\n"},
    {"missing_file_writes_nothing", {file(startLine + "\n"), missing}, "", 2, {},
        "velunor-calc: %s: il file non si può aprire: non esiste\n"},
    {"missing_first_file", {missing, file(startLine + "\n")}, "", 2, {},
        "velunor-calc: %s: il file non si può aprire: non esiste\n"},
    {"folder_writes_nothing", {file(startLine + "\n"), folder}, "", 2, {},
        "velunor-calc: %s: il file non si può aprire: è una cartella\n"},
};

class BatchFilesTest : public testing::TestWithParam<BatchCase>
{
};

// Turns the row's files into arguments, runs the program once, then compares status, messages and
// rows. The output is looked at last, because a status of 2 calls for none.
TEST_P(BatchFilesTest, RowsStatusAndMessage)
{
    const BatchCase &c = GetParam();
    std::vector<std::string> arguments {"--batch"};
    std::string failing;
    for (std::size_t i = 0; i < c.files.size(); ++i) {
        const FileArgument &f = c.files[i];
        // Case name and index together keep scratch files apart, so two files of one case, or of
        // different cases, do not overwrite each other.
        const std::string name = std::string(c.name) + "_" + std::to_string(i);
        switch (f.kind) {
        case Kind::Contents:
            arguments.push_back(scratchFile(name, f.contents));
            break;
        case Kind::StandardInput:
            arguments.emplace_back("-");
            break;
        case Kind::Missing:
            // The path lies in an existing folder but nothing creates the file, so the run fails
            // on the file itself and not on its directory.
            failing = testing::TempDir() + "velunor_calc_no_such_file_" + name;
            arguments.push_back(failing);
            break;
        case Kind::Folder:
            // Holds one path, the last that cannot be read, so a row can expect a message about
            // one such argument.
            failing = testing::TempDir();
            arguments.push_back(failing);
            break;
        }
    }
    const Outcome r = run(arguments, c.input);
    EXPECT_EQ(r.status, c.status);
    std::string err = c.err;
    // Paths are known only at run time, so the expected text gets its path here; rows without the
    // placeholder are compared as they stand.
    if (const std::size_t at = err.find("%s"); at != std::string::npos)
        err.replace(at, 2, failing);
    EXPECT_EQ(r.err, err);
    if (c.status == 2) {
        // Not even the header may appear, although in missing_file_writes_nothing a readable file
        // comes before the missing one: output has to wait until the inputs are known to be
        // readable.
        EXPECT_EQ(r.out, "");
        return;
    }
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    // getline drops the line end, so it is put back for the comparison with header, which includes
    // one.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line + "\n");
    // One header for the whole run, however many files there are. The check stops the test before
    // the loop below could index past the lines.
    ASSERT_EQ(lines.size(), 1 + c.rowStarts.size()) << r.out;
    EXPECT_EQ(lines[0], header);
    for (std::size_t i = 0; i < c.rowStarts.size(); ++i)
        EXPECT_TRUE(lines[i + 1].starts_with(c.rowStarts[i])) << lines[i + 1];
}

INSTANTIATE_TEST_SUITE_P(Batch, BatchFilesTest, testing::ValuesIn(batchCases),
    [](const auto &row) { return std::string(row.param.name); });

TEST(BatchStandardInputTest, FolderAsStandardInputWritesNothing)
{
    const Outcome r = runFrom({"--batch"}, testing::TempDir());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "velunor-calc: standard input: il file non si può aprire: è una cartella\n");
}

// A long input of every kind of line, from a fixed sequence: designs, refusals, limits, equal
// resistances, wrong field counts, comments, empty lines and Windows line ends.
std::string mixedInput(std::size_t lines)
{
    // Mixes ordinary numbers with extreme magnitudes, other spellings such as 1E5 and -.5, an
    // empty field and one that is no number.
    const std::vector<std::string> fields {"50", "30", "100", "-20", "0", "1e-306", "1E5", "x", "",
        "-.5", "14.2", "7e2", "1e300", "50.0"};
    std::uint64_t state = 20260101;
    // A linear congruential generator modulo 2^64, where the unsigned overflow is intended. Its
    // low bits repeat after short periods and the callers use remainders, so the low 33 bits are
    // dropped and the upper 31 returned.
    const auto next = [&state] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::size_t>(state >> 33);
    };
    std::string input = inputColumns + "\n";
    for (std::size_t i = 0; i < lines; ++i) {
        // Of 20 kinds, 0 is a comment, 1 an empty line, 2 a line with a random number of fields
        // and 3 a Windows line end. Kinds 2 to 9 draw from the list above; 10 to 19 make up plain
        // positive decimals.
        const std::size_t kind = next() % 20;
        if (kind == 0) {
            input += "# comment " + std::to_string(i) + "\n";
            continue;
        }
        if (kind == 1) {
            input += "\n";
            continue;
        }
        // Kind 2 has 0 to 7 fields, so it covers too few, too many and, by chance, the right five;
        // with none it adds another empty line.
        const std::size_t count = kind == 2 ? next() % 8 : 5;
        for (std::size_t k = 0; k < count; ++k) {
            if (k > 0)
                input += '\t';
            input += kind < 10
                ? fields[next() % fields.size()]
                : std::to_string(1 + next() % 999) + "." + std::to_string(next() % 99);
        }
        input += kind == 3 ? "\r\n" : "\n";
    }
    return input;
}

TEST(BatchJobsTest, AnyNumberOfJobsGivesTheRowsOfOneJob)
{
    const std::string input = mixedInput(60000);
    const Outcome one = run({"--batch", "--jobs", "1"}, input);
    EXPECT_EQ(one.status, 1);
    // The rows are many blocks long, so the threads do share them.
    EXPECT_GT(one.out.size(), 5'000'000u);
    // The count of refused lines: the rows without a C, of the lines that are neither empty nor
    // comments, the header left out.
    std::size_t rows = 0;
    std::size_t refused = 0;
    std::istringstream out(one.out);
    std::string line;
    std::getline(out, line);
    while (std::getline(out, line)) {
        ++rows;
        std::size_t at = 0;
        for (int tab = 0; tab < 5; ++tab)
            at = line.find('\t', at) + 1;
        refused += line[at] == '\t' ? 1 : 0;
    }
    std::size_t designLines = 0;
    std::istringstream in(input);
    std::getline(in, line);
    while (std::getline(in, line))
        designLines += line.empty() || line == "\r" || line.front() == '#' ? 0 : 1;
    EXPECT_EQ(rows, designLines);
    EXPECT_EQ(one.err,
        "velunor-calc: " + std::to_string(refused) + " righe rifiutate su "
            + std::to_string(designLines) + "\n");
    for (const char *jobs : {"2", "7", "16"}) {
        const Outcome many = run({"--batch", "--jobs", jobs}, input);
        EXPECT_EQ(many.status, one.status) << jobs;
        EXPECT_TRUE(many.out == one.out) << "--jobs " << jobs << " gives other rows";
        EXPECT_EQ(many.err, one.err);
    }
    const Outcome byDefault = run({"--batch"}, input);
    EXPECT_TRUE(byDefault.out == one.out);
    const Outcome joined = run({"--jobs=3", "--batch"}, input);
    EXPECT_TRUE(joined.out == one.out);
}

// Counterpart of the status 1 above: with 20000 lines that can all be designed, no thread may
// report a refusal.
TEST(BatchJobsTest, AllDesignedOnManyJobsGivesZero)
{
    std::string input;
    for (int i = 0; i < 20000; ++i)
        input += (i % 2 == 0 ? startLine : secondLine) + "\n";
    const Outcome r = run({"--batch", "--jobs", "4"}, input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

} // namespace

namespace {

// A refused line counts for the status and for the message whatever follows it: many reads of
// good lines after it, or before it, on one job and on several.
struct AcrossBlocksCase
{
    const char *name;
    std::string input;
    std::size_t lines; ///< the design lines
};

void PrintTo(const AcrossBlocksCase &c, std::ostream *os)
{
    *os << c.name;
}

std::string repeated(const std::string &line, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += line + "\n";
    return text;
}

// 20000 lines of 16 bytes: about five reads of 64 KiB. The line cut at 65536 bytes starts after
// 14 bytes of comment lines and 4095 lines.
const AcrossBlocksCase acrossBlocksCases[] = {
    {"refused_first", refusedLine + "\n" + repeated(startLine, 20000), 20001},
    {"refused_last_without_line_end", repeated(startLine, 20000) + refusedLine, 20001},
    {"refused_across_a_read",
        "# 12 bytes.\n#\n" + repeated(startLine, 4095) + refusedLine + "\n"
            + repeated(startLine, 8000),
        12096},
};

class BatchAcrossBlocksTest : public testing::TestWithParam<AcrossBlocksCase>
{
};

TEST_P(BatchAcrossBlocksTest, StatusAndCountHold)
{
    const AcrossBlocksCase &c = GetParam();
    for (const char *jobs : {"1", "4"}) {
        const Outcome r = run({"--batch", "--jobs", jobs}, c.input);
        EXPECT_EQ(r.status, 1) << jobs;
        EXPECT_EQ(r.err, "velunor-calc: 1 riga rifiutata su " + std::to_string(c.lines) + "\n")
            << jobs;
        EXPECT_EQ(std::ranges::count(r.out, '\n'), std::ptrdiff_t(c.lines) + 1) << jobs;
        EXPECT_NE(r.out.find("\n" + refusedRow), std::string::npos) << jobs;
    }
}

INSTANTIATE_TEST_SUITE_P(Batch, BatchAcrossBlocksTest, testing::ValuesIn(acrossBlocksCases),
    [](const auto &row) { return std::string(row.param.name); });

// A line longer than many reads is one line: its row echoes it whole, the lines around it keep
// their rows, and a header cut by a read is still a header.
TEST(BatchLongLineTest, LongLineIsOneRow)
{
    const std::string longField(3 << 20, '7');
    const std::string longLine = longField + "\t30\t100\t70\t1";
    // Five reads of lines after it, the last one cut by the read in which the long one ends.
    const Outcome r = run({"--batch", "--jobs", "2"},
        std::string(65530, '#') + "\n" + inputColumns + "\n" + startLine + "\n" + longLine + "\r\n"
            + repeated(secondLine, 15000) + secondLine);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "velunor-calc: 1 riga rifiutata su 15003\n");
    const std::size_t first = r.out.find('\n') + 1;
    const std::size_t second = r.out.find('\n', first) + 1;
    const std::size_t third = r.out.find('\n', second) + 1;
    EXPECT_EQ(r.out.substr(0, first), header);
    EXPECT_EQ(r.out.compare(first, startRow.size(), startRow), 0);
    EXPECT_EQ(r.out.compare(second, longLine.size() + 2, longLine + "\t\t"), 0);
    EXPECT_EQ(r.out.compare(third, secondRow.size(), secondRow), 0);
    EXPECT_EQ(std::ranges::count(r.out, '\n'), 15004);
    // Every row after it is the same.
    const std::string rowAfter = r.out.substr(third, r.out.find('\n', third) + 1 - third);
    std::size_t same = 0;
    for (std::size_t at = third; at < r.out.size(); at += rowAfter.size())
        same += r.out.compare(at, rowAfter.size(), rowAfter) == 0 ? 1 : 0;
    EXPECT_EQ(same, 15001u);
}

// Memory holds the longest line a few times over, not a reserve of many times a block: a line of
// 48 MiB under a limit of 400 MiB of address space.
TEST(BatchLongLineTest, LongLineFitsInLittleMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit";
#else
    const std::string longLine = std::string(48 << 20, '1') + "\t30\t100\t70\t1\n";
    const std::string input
        = velunor::testing::scratchFile("long_line", startLine + "\n" + longLine);
    const std::string out = input + ".out";
    const std::string command = "ulimit -v 409600; " + velunor::testing::quoted(VELUNOR_CALC)
        + " --batch --jobs 1 " + velunor::testing::quoted(input) + " > "
        + velunor::testing::quoted(out) + " 2> /dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string rows = velunor::testing::contents(out);
    EXPECT_EQ(std::ranges::count(rows, '\n'), 3);
    EXPECT_NE(
        rows.find("\n" + longLine.substr(0, longLine.size() - 1) + "\t\t"), std::string::npos);
    std::remove(input.c_str());
    std::remove(out.c_str());
#endif
}

} // namespace

namespace {

// With drawn builds a block is a few lines, or one: the rows are still every line's, in order,
// the same on any number of jobs, with the refused ones counted.
TEST(BatchCostlyRowsTest, BlocksOfFewLinesGiveEveryRowInOrder)
{
    std::string input;
    for (int i = 0; i < 60; ++i)
        input += (i % 7 == 3 ? refusedLine : i % 2 == 0 ? startLine : secondLine) + "\n";
    const std::vector<std::string> options {
        "--series", "E24", "--tolerance-c", "5", "--builds", "2000"};
    std::vector<std::string> one {"--batch", "--jobs", "1"};
    one.insert(one.end(), options.begin(), options.end());
    const Outcome r = run(one, input);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "velunor-calc: 9 righe rifiutate su 60\n");
    std::istringstream rows(r.out);
    std::string row;
    std::getline(rows, row);
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(std::getline(rows, row)) << i;
        const std::string &start = i % 7 == 3 ? refusedRow : i % 2 == 0 ? startRow : secondRow;
        EXPECT_TRUE(row.starts_with(start)) << i << ": " << row;
    }
    EXPECT_FALSE(std::getline(rows, row));
    std::vector<std::string> many {"--batch", "--jobs", "5"};
    many.insert(many.end(), options.begin(), options.end());
    const Outcome spread = run(many, input);
    EXPECT_TRUE(spread.out == r.out);
    EXPECT_EQ(spread.err, r.err);
}

} // namespace
