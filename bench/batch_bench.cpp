// velunor-calc --batch on a file of designs that this benchmark writes first: seeded random
// impedances and frequencies, one tab-separated line each, every column filled. The program reads
// the file and its rows come back through a pipe, hashed; the best of three runs gives the
// designs per second for each number of jobs, with the processor time and the peak resident
// memory of the program. The rows must be the same bytes for every number of jobs, and the same
// as those of a reference program when one is given (an earlier build: its --batch reads
// standard input and knows no --jobs).
//
// The floor is what no batch can skip: reading the file, parsing its five numbers a line with
// from_chars, and writing the same rows in blocks to /dev/null: the five input texts copied,
// every later cell that is a number in the shortest form formatted again with to_chars from its
// double, and the other cells (the shown texts, words, messages) copied. Its best of three is
// printed beside one job's time, and their ratio; and so is a second floor that formats the
// five input numbers again too, as a program that does not keep the line's texts would.
//
// Usage: bench_batch VELUNOR_CALC [LINES] [FILE] [REFERENCE_CALC]

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

bool writeDesigns(const std::string &path, long lines)
{
    std::FILE *file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return false;
    std::mt19937_64 random(20260101);
    std::uniform_real_distribution<double> resistance(1, 1000);
    std::uniform_real_distribution<double> reactance(-500, 500);
    std::uniform_real_distribution<double> logFrequency(-1, 3.5);
    for (long i = 0; i < lines; ++i) {
        std::fprintf(file, "%.4g\t%.4g\t%.4g\t%.4g\t%.4g\n", resistance(random), reactance(random),
            resistance(random), reactance(random), std::pow(10.0, logFrequency(random)));
    }
    return std::fclose(file) == 0;
}

struct Run
{
    double wallSeconds = 0;
    double cpuSeconds = 0;
    long peakKiB = 0;
    std::uint64_t hash = 14695981039346656037u; // FNV-1a of the rows
    std::uint64_t bytes = 0;
    bool ok = false;
};

// Starts the program with the file as its standard input and `out` as its standard output;
// `alsoClose` (the other end of a pipe, or -1) is closed in the program.
pid_t start(
    const std::vector<std::string> &command, const std::string &input, int out, int alsoClose)
{
    const pid_t child = fork();
    if (child == 0) {
        const int in = open(input.c_str(), O_RDONLY);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0)
            _exit(127);
        if (alsoClose >= 0)
            close(alsoClose);
        std::vector<char *> argv;
        argv.reserve(command.size() + 1);
        std::transform(command.begin(), command.end(), std::back_inserter(argv),
            [](const std::string &argument) { return const_cast<char *>(argument.c_str()); });
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

// Waits for the program and writes down its times since `begin`, its peak memory and whether
// it ended well.
void finish(pid_t child, std::chrono::steady_clock::time_point begin, Run &r)
{
    int status = 0;
    rusage usage {};
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return;
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const auto seconds = [](timeval v) { return double(v.tv_sec) + double(v.tv_usec) / 1e6; };
    r.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    r.peakKiB = usage.ru_maxrss;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the program on the file with these arguments, its rows hashed as they arrive and kept
// in `rows` where given.
Run runOnce(
    const std::vector<std::string> &command, const std::string &input, std::string *rows = nullptr)
{
    Run r;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return r;
    const auto begin = std::chrono::steady_clock::now();
    const pid_t child = start(command, input, pipeEnds[1], pipeEnds[0]);
    close(pipeEnds[1]);
    std::vector<unsigned char> block(1 << 20);
    for (;;) {
        const ssize_t got = read(pipeEnds[0], block.data(), block.size());
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got; ++i)
            r.hash = (r.hash ^ block[static_cast<std::size_t>(i)]) * 1099511628211u;
        r.bytes += static_cast<std::uint64_t>(got);
        if (rows != nullptr)
            rows->append(reinterpret_cast<const char *>(block.data()), std::size_t(got));
    }
    close(pipeEnds[0]);
    finish(child, begin, r);
    return r;
}

// The program alone, its rows written to /dev/null: the time of the batch without the hashing.
Run timeOnce(const std::vector<std::string> &command, const std::string &input)
{
    Run r;
    const int out = open("/dev/null", O_WRONLY);
    const auto begin = std::chrono::steady_clock::now();
    const pid_t child = start(command, input, out, -1);
    if (out >= 0)
        close(out);
    finish(child, begin, r);
    return r;
}

// One cell of a row, as the floor writes it: a number formatted again from its double where
// to_chars gives back its text, any other text as it is.
struct Cell
{
    double value = 0;
    std::string_view text;
    bool number = false;
};

// The rows cut into cells, the row ends marked; the header left out. The five input cells are
// copied as the line's own texts, or formatted again as the numbers they are.
struct RowCells
{
    std::vector<Cell> cells;
    std::vector<std::size_t> rowEnds; ///< one past each row's last cell
};

RowCells cellsOf(std::string_view rows, bool inputsFormatted)
{
    RowCells r;
    rows.remove_prefix(std::min(rows.size(), rows.find('\n') + 1));
    while (!rows.empty()) {
        const std::size_t newline = std::min(rows.find('\n'), rows.size());
        std::string_view row = rows.substr(0, newline);
        rows.remove_prefix(std::min(rows.size(), newline + 1));
        for (;;) {
            const std::size_t tab = std::min(row.find('\t'), row.size());
            Cell cell;
            cell.text = row.substr(0, tab);
            const char *end = cell.text.data() + cell.text.size();
            const auto [stop, error] = std::from_chars(cell.text.data(), end, cell.value);
            if (error == std::errc() && stop == end && !cell.text.empty()) {
                std::array<char, 32> again {};
                const auto [last, formatError]
                    = std::to_chars(again.data(), again.data() + again.size(), cell.value);
                cell.number = formatError == std::errc()
                    && std::string_view(again.data(), std::size_t(last - again.data()))
                        == cell.text;
            }
            const std::size_t column = r.cells.size() - (r.rowEnds.empty() ? 0 : r.rowEnds.back());
            cell.number = cell.number && (inputsFormatted || column >= 5);
            r.cells.push_back(cell);
            if (tab == row.size())
                break;
            row.remove_prefix(tab + 1);
        }
        r.rowEnds.push_back(r.cells.size());
    }
    return r;
}

// The floor once: the seconds to read and parse the file and write the rows; -1 when the file
// cannot be read.
double floorOnce(const std::string &path, const RowCells &rows, double &sink)
{
    const auto begin = std::chrono::steady_clock::now();
    std::string input;
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return -1;
    std::vector<char> chunk(1 << 16);
    for (std::size_t got = 0; (got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0;)
        input.append(chunk.data(), got);
    std::fclose(file);
    const int out = open("/dev/null", O_WRONLY);
    std::string block;
    block.reserve(1 << 17);
    std::string_view lines = input;
    std::size_t cell = 0;
    for (const std::size_t rowEnd : rows.rowEnds) {
        const std::size_t newline = std::min(lines.find('\n'), lines.size());
        const std::string_view line = lines.substr(0, newline);
        lines.remove_prefix(std::min(lines.size(), newline + 1));
        const char *p = line.data();
        const char *const end = line.data() + line.size();
        for (int field = 0; field < 5 && p < end; ++field) {
            double value = 0;
            p = std::from_chars(p, end, value).ptr + 1;
            sink += value;
        }
        for (; cell < rowEnd; ++cell) {
            const Cell &c = rows.cells[cell];
            if (c.number) {
                std::array<char, 32> text {};
                const char *last
                    = std::to_chars(text.data(), text.data() + text.size(), c.value).ptr;
                block.append(text.data(), std::size_t(last - text.data()));
            } else {
                block.append(c.text);
            }
            block += cell + 1 == rowEnd ? '\n' : '\t';
        }
        if (block.size() >= (1 << 16)) {
            if (write(out, block.data(), block.size()) < 0)
                sink = -1;
            block.clear();
        }
    }
    if (write(out, block.data(), block.size()) < 0)
        sink = -1;
    close(out);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s VELUNOR_CALC [LINES] [FILE] [REFERENCE_CALC]\n", argv[0]);
        return 2;
    }
    const std::string program = argv[1];
    const long lines = argc > 2 ? std::atol(argv[2]) : 1000000;
    const std::string path = argc > 3 ? argv[3] : "bench_batch_designs.tsv";
    if (lines <= 0 || !writeDesigns(path, lines)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }

    // The rows of one job, the same for every other count and for the reference.
    const Run one = runOnce({program, "--batch", "--jobs", "1"}, path);
    if (!one.ok) {
        std::fprintf(stderr, "%s --batch failed\n", program.c_str());
        return 1;
    }
    std::printf("rows of --jobs 1: %llu bytes, FNV-1a %016llx\n",
        static_cast<unsigned long long>(one.bytes), static_cast<unsigned long long>(one.hash));
    bool identical = true;
    if (argc > 4) {
        const Run reference = runOnce({argv[4], "--batch"}, path);
        const bool same
            = reference.ok && reference.hash == one.hash && reference.bytes == one.bytes;
        identical = identical && same;
        std::printf("rows of the reference %s: %llu bytes, FNV-1a %016llx: %s\n", argv[4],
            static_cast<unsigned long long>(reference.bytes),
            static_cast<unsigned long long>(reference.hash), same ? "identical" : "DIFFERENT");
    }

    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    std::vector<unsigned> jobCounts {1, 2, 4, 8};
    if (processors != 1 && processors != 2 && processors != 4 && processors != 8)
        jobCounts.push_back(processors);
    double oneJobSeconds = 0;
    for (const unsigned jobs : jobCounts) {
        const std::vector<std::string> command {program, "--batch", "--jobs", std::to_string(jobs)};
        if (jobs > 1) {
            const Run rows = runOnce(command, path);
            const bool same = rows.ok && rows.hash == one.hash && rows.bytes == one.bytes;
            identical = identical && same;
            if (!same)
                std::printf("--jobs %u gives other rows\n", jobs);
        }
        Run best;
        for (int run = 0; run < 3; ++run) {
            const Run t = timeOnce(command, path);
            if (!t.ok) {
                std::fprintf(stderr, "%s --batch --jobs %u failed\n", program.c_str(), jobs);
                return 1;
            }
            if (run == 0 || t.wallSeconds < best.wallSeconds)
                best = t;
        }
        if (jobs == 1)
            oneJobSeconds = best.wallSeconds;
        std::printf("velunor-calc --batch --jobs %2u: %ld lines in %.3f s (processor %.3f s), "
                    "%.3g designs/s, peak resident %ld KiB\n",
            jobs, lines, best.wallSeconds, best.cpuSeconds, double(lines) / best.wallSeconds,
            best.peakKiB);
    }
    // The floor, and one job's time against it; the rows are kept only now, so that the program's
    // runs above did not start from a copy of them.
    std::string oneRows;
    const Run kept = runOnce({program, "--batch", "--jobs", "1"}, path, &oneRows);
    identical = identical && kept.ok && kept.hash == one.hash && kept.bytes == one.bytes;
    for (const bool inputsFormatted : {false, true}) {
        const RowCells cells = cellsOf(oneRows, inputsFormatted);
        double sink = 0;
        double floorSeconds = 0;
        for (int run = 0; run < 3; ++run) {
            const double seconds = floorOnce(path, cells, sink);
            if (run == 0 || seconds < floorSeconds)
                floorSeconds = seconds;
        }
        std::printf("floor (read, parse with from_chars, write the same rows%s): %ld lines in "
                    "%.3f s, %.3g rows/s%s\n",
            inputsFormatted ? ", the five inputs formatted again too" : "", lines, floorSeconds,
            double(lines) / floorSeconds, sink < 0 ? " (write failed)" : "");
        std::printf("velunor-calc --batch --jobs 1 against that floor: %.2f x\n",
            oneJobSeconds / floorSeconds);
    }
    std::printf("rows identical for every number of jobs%s: %s\n",
        argc > 4 ? " and the reference" : "", identical ? "yes" : "NO");
    std::remove(path.c_str());
    return identical ? 0 : 1;
}
