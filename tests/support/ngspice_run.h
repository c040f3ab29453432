#pragma once

// Runs a deck through ngspice in batch mode and reads the values it prints, for the tests that
// take ngspice as their oracle. NGSPICE_PROGRAM is the program's path, empty where it is missing.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include <unistd.h>

namespace velunor::test {

/// The value printed after "name = " on a line of ngspice's output (which starts with "\n").
inline std::optional<double> printedValue(const std::string &output, const std::string &name)
{
    const std::string key = "\n" + name + " = ";
    const std::size_t at = output.find(key);
    if (at == std::string::npos)
        return std::nullopt;
    const std::size_t begin = at + key.size();
    const std::string value = output.substr(begin, output.find('\n', begin) - begin);
    if (value.starts_with("inf"))
        return std::numeric_limits<double>::infinity();
    return std::strtod(value.c_str(), nullptr);
}

/// What `ngspice -b` printed for the deck, after a leading "\n" so that every line, the first
/// included, starts after one; nothing where ngspice did not end well. The files are named by
/// the process as well as by `name`: CTest runs the cases in parallel, each in its own process.
inline std::optional<std::string> runNgspice(const std::string &deck, const std::string &name)
{
    const std::string path
        = ::testing::TempDir() + "velunor_" + std::to_string(getpid()) + "_" + name;
    std::ofstream(path + ".cir") << deck;
    const std::string command
        = std::string(NGSPICE_PROGRAM) + " -b '" + path + ".cir' > '" + path + ".out' 2>&1";
    const int status = std::system(command.c_str());
    std::stringstream text;
    text << std::ifstream(path + ".out").rdbuf();
    std::remove((path + ".cir").c_str());
    std::remove((path + ".out").c_str());
    // Appended rather than "\n" + text.str(): GCC 12 at -O3 warns falsely (-Wrestrict) on the
    // sum of a literal and a temporary string.
    std::string output(1, '\n');
    output.append(text.str());
    if (status != 0)
        return std::nullopt;
    return output;
}

/// The fixture of a table of cases judged by ngspice: each is skipped where ngspice is missing.
template <class Case> class NgspiceTest : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        if (std::string_view(NGSPICE_PROGRAM).empty())
            GTEST_SKIP() << "ngspice not found: install Debian's ngspice to run the oracle";
    }
};

} // namespace velunor::test
