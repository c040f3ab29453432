#pragma once
// Runs the built velunor-calc as a script does: arguments, standard input, standard output,
// standard error and the exit status.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace velunor::testing {

/// What one run of the program gave.
struct Outcome
{
    int status = -1; ///< the exit status, -1 when it did not exit
    std::string out;
    std::string err;
};

/// The argument quoted for the shell.
inline std::string quoted(const std::string &argument)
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

/// The whole contents of a file, empty when it cannot be read.
inline std::string contents(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Runs the program with these arguments, standard input read from the file at inputPath.
inline Outcome runFrom(const std::vector<std::string> &arguments, const std::string &inputPath)
{
    // Named by the process as well: CTest runs the cases in parallel, each in its own process.
    static int count = 0;
    const std::string base = ::testing::TempDir() + "velunor_calc_" + std::to_string(getpid()) + "_"
        + std::to_string(count++);
    std::string command = quoted(VELUNOR_CALC);
    // Appended in two steps: GCC 12 at -O3 warns falsely (-Wrestrict) on " " + a temporary.
    for (const std::string &argument : arguments)
        command.append(" ").append(quoted(argument));
    command += " < " + quoted(inputPath) + " > " + quoted(base + ".out") + " 2> "
        + quoted(base + ".err");
    Outcome r;
    const int status = std::system(command.c_str());
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = contents(base + ".out");
    r.err = contents(base + ".err");
    std::remove((base + ".out").c_str());
    std::remove((base + ".err").c_str());
    return r;
}

/// A scratch file with these contents, named by the process and by `name`; its path.
inline std::string scratchFile(const std::string &name, const std::string &contents)
{
    std::string path
        = ::testing::TempDir() + "velunor_calc_" + std::to_string(getpid()) + "_" + name;
    std::ofstream(path, std::ios::binary) << contents;
    return path;
}

/// Runs the program with these arguments and this standard input.
inline Outcome run(const std::vector<std::string> &arguments, const std::string &input = "")
{
    static int count = 0;
    const std::string inputPath = scratchFile("in_" + std::to_string(count++), input);
    Outcome r = runFrom(arguments, inputPath);
    std::remove(inputPath.c_str());
    return r;
}

/// The options followed by the values, as a command line.
inline std::vector<std::string> with(
    std::vector<std::string> options, const std::vector<std::string> &values)
{
    options.insert(options.end(), values.begin(), values.end());
    return options;
}

/// The line a usage error ends with.
inline constexpr const char *tryHelp = "Prova \"velunor-calc --help\" per saperne di più.\n";

/// A command line that is refused, with its exit status and message.
struct RefusalCase
{
    const char *name;
    std::vector<std::string> arguments;
    int status;
    const char *err; ///< the first line of standard error; a usage error adds tryHelp
    friend void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }
};

} // namespace velunor::testing
