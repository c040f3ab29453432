// A full disk or a closed pipe: whatever velunor-calc was asked for, a failed write on standard
// output is an error (exit status 2, a message on standard error), never a success.

#include "program_run.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using velunor::testing::contents;
using velunor::testing::quoted;

struct WriteCase
{
    // Becomes part of both the test's name and its scratch files' names: keep it unique and to
    // letters, digits and underscores.
    const char *name;
    std::vector<std::string> arguments;
    const char *input;
};

void PrintTo(const WriteCase &c, std::ostream *os)
{
    *os << c.name;
}

const WriteCase writeCases[] = {
    {"summary", {"50", "30", "100", "70", "1"}, ""},
    {"json", {"--json", "50", "30", "100", "70", "1"}, ""},
    {"spice", {"--spice", "50", "30", "100", "70", "1"}, ""},
    {"sweep", {"--sweep", "50", "30", "100", "70", "1"}, ""},
    {"batch", {"--batch"}, "50\t30\t100\t70\t1\n"},
    {"batch_one_job", {"--batch", "--jobs", "1"}, "50\t30\t100\t70\t1\n"},
    {"help", {"--help"}, ""},
    {"version", {"--version"}, ""},
};

class WriteErrorTest : public testing::TestWithParam<WriteCase>
{
};

TEST_P(WriteErrorTest, FullOutputIsExitStatusTwoWithAMessage)
{
    // Linux offers this device, where each write fails as on a full disk. Elsewhere the case is
    // skipped, not failed.
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full here";
    const WriteCase &c = GetParam();
    const std::string base
        = ::testing::TempDir() + "velunor_full_" + std::to_string(getpid()) + "_" + c.name;
    std::ofstream(base + ".in", std::ios::binary) << c.input;
    // The command is built here because runFrom sends standard output to a regular file, while
    // this test needs it on the failing device. Standard error still goes to a file, to be read
    // afterwards.
    std::string command = quoted(VELUNOR_CALC);
    for (const std::string &argument : c.arguments)
        command.append(" ").append(quoted(argument));
    command.append(" < ").append(quoted(base + ".in"));
    command.append(" > /dev/full 2> ").append(quoted(base + ".err"));
    const int status = std::system(command.c_str());
    // WEXITSTATUS has a meaning only after a normal exit, so a run ended by a signal stops the
    // test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(contents(base + ".err"), "velunor-calc: errore di scrittura sullo standard output\n");
}

// The generator names each test after its row, such as
// Modes/WriteErrorTest.FullOutputIsExitStatusTwoWithAMessage/json.
INSTANTIATE_TEST_SUITE_P(Modes, WriteErrorTest, testing::ValuesIn(writeCases),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
