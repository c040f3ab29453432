// Reading a 100 MB Touchstone file against its floor: a plain block reader that splits the same
// file into lines and numbers with std::from_chars and keeps the same points. For a file of 1.6
// million ordinary points it prints the time of each (the best of five, taken in turn), their
// ratio, and the reader's peak memory beside the memory the points take; then the same for a file
// whose first half is one comment, and a file whose one comment line is 100 MB long. Each reading
// runs in a process of its own, so that each peak is its own. Usage: bench_touchstone [DIRECTORY]
// (the files are written there, then removed)

#include "touchstone/reader.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace velunor;

constexpr std::size_t target = 100u << 20;
constexpr int rounds = 5;

double peakMB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A VNA's export: frequency in Hz and S in RI, 20 significant digits, about 60 bytes a line.
std::size_t writePoints(const std::filesystem::path &path)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    std::fputs("! Bench file\n# Hz S RI R 50\n", f);
    std::size_t written = 0;
    char line[128];
    for (long i = 0; written < target; ++i) {
        const double fHz = 1e6 + static_cast<double>(i) * 10.0;
        const int n = std::snprintf(line, sizeof line, "%.12e %.15e %.15e\n", fHz,
            0.3 * static_cast<double>(i % 1000) / 1000.0, -0.2 + 1e-7 * static_cast<double>(i % 7));
        std::fwrite(line, 1, static_cast<std::size_t>(n), f);
        written += static_cast<std::size_t>(n);
    }
    std::fclose(f);
    return written;
}

// Half the file one comment, then the points: their density shows only late.
std::size_t writeCommentThenPoints(const std::filesystem::path &path)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    std::fputs("# Hz S RI R 50\n!", f);
    const std::string block(1 << 20, 'x');
    for (std::size_t i = 0; i < target / 2 / block.size(); ++i)
        std::fwrite(block.data(), 1, block.size(), f);
    std::fputs("\n", f);
    std::size_t written = target / 2;
    char line[128];
    for (long i = 0; written < target; ++i) {
        const int n = std::snprintf(line, sizeof line, "%.12e %.15e %.15e\n",
            1e6 + static_cast<double>(i) * 10.0, 0.1, -0.2);
        std::fwrite(line, 1, static_cast<std::size_t>(n), f);
        written += static_cast<std::size_t>(n);
    }
    std::fclose(f);
    return written;
}

std::size_t writeLongComment(const std::filesystem::path &path)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    std::fputs("# MHz S RI\n1 0 0 !", f);
    const std::string block(1 << 20, 'x');
    for (std::size_t i = 0; i < target / block.size(); ++i)
        std::fwrite(block.data(), 1, block.size(), f);
    std::fputs("\n2 0.5 0\n", f);
    std::fclose(f);
    return target;
}

// The floor: 64 KiB blocks, the line carried over a block's end, "!" comments and the "#" line
// passed over, three numbers a line read with from_chars, the frequency turned from Hz into MHz,
// the point kept. No check beyond what from_chars does.
std::size_t floorRead(const std::filesystem::path &path)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    std::vector<touchstone::Point> points;
    std::vector<char> block(std::size_t {1} << 16);
    std::string carried;
    const auto line = [&points](const char *p, const char *end) {
        double numbers[3] {};
        int n = 0;
        while (p < end && n < 3) {
            while (p < end && (*p == ' ' || *p == '\t' || *p == '\r'))
                ++p;
            if (p == end || *p == '!' || *p == '#')
                break;
            const auto [next, error] = std::from_chars(p, end, numbers[n]);
            if (error != std::errc())
                break;
            p = next;
            ++n;
        }
        if (n == 3)
            points.push_back({numbers[0] / 1e6, {numbers[1], numbers[2]}});
    };
    for (;;) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), file);
        if (got == 0)
            break;
        const char *p = block.data();
        const char *end = p + got;
        while (p < end) {
            const char *newline = static_cast<const char *>(
                std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (newline == nullptr) {
                carried.append(p, end);
                break;
            }
            if (!carried.empty()) {
                carried.append(p, newline);
                line(carried.data(), carried.data() + carried.size());
                carried.clear();
            } else {
                line(p, newline);
            }
            p = newline + 1;
        }
    }
    line(carried.data(), carried.data() + carried.size());
    std::fclose(file);
    return points.size();
}

struct Figures
{
    double seconds = 0;
    double peakMB = 0;
    double beforeMB = 0;
    std::size_t points = 0;
};

// One reading in a child process: its time, its peak and the points, through a pipe.
template <typename Read> Figures inChild(Read read)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        Figures figures;
        figures.beforeMB = peakMB();
        const auto start = std::chrono::steady_clock::now();
        figures.points = read();
        figures.seconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        figures.peakMB = peakMB();
        const ssize_t written = write(pipeEnds[1], &figures, sizeof figures);
        _exit(written == sizeof figures ? 0 : 1);
    }
    close(pipeEnds[1]);
    Figures figures;
    if (::read(pipeEnds[0], &figures, sizeof figures) != sizeof figures)
        figures = {};
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
    return figures;
}

// The best of several rounds of each reading, taken in turn, so that both see the same load of
// the machine.
template <typename ReadA, typename ReadB>
std::pair<Figures, Figures> bestInTurn(ReadA readA, ReadB readB)
{
    Figures bestA = inChild(readA);
    Figures bestB = inChild(readB);
    for (int i = 1; i < rounds; ++i) {
        if (const Figures a = inChild(readA); a.seconds < bestA.seconds)
            bestA = a;
        if (const Figures b = inChild(readB); b.seconds < bestB.seconds)
            bestB = b;
    }
    return {bestA, bestB};
}

std::size_t readerRead(const std::filesystem::path &path)
{
    const touchstone::ReadResult result = touchstone::readFile(path);
    if (!result.file) {
        std::fprintf(stderr, "refused: %s\n", result.message.c_str());
        return 0;
    }
    return result.file->points.size();
}

double pointsMB(std::size_t points)
{
    return static_cast<double>(points * sizeof(touchstone::Point)) / (1 << 20);
}

} // namespace

int main(int argc, char **argv)
{
    const std::filesystem::path dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
    const std::filesystem::path comment = dir / "velunor-bench-comment.s1p";
    const std::filesystem::path points = dir / "velunor-bench-points.s1p";

    writePoints(points);
    const double size = static_cast<double>(std::filesystem::file_size(points)) / (1 << 20);
    const auto [reader, floor]
        = bestInTurn([&] { return readerRead(points); }, [&] { return floorRead(points); });
    std::filesystem::remove(points);
    const double readerMB = reader.peakMB - reader.beforeMB;
    std::printf("a VNA export of 64-byte lines, %.1f MB, %zu points (%.1f MB of points):\n", size,
        reader.points, pointsMB(reader.points));
    std::printf("  reader %.3f s (%.0f MB/s), floor %.3f s (%.0f MB/s, %zu points): %.2f x the "
                "floor (at most 1.30)\n",
        reader.seconds, size / reader.seconds, floor.seconds, size / floor.seconds, floor.points,
        reader.seconds / floor.seconds);
    std::printf("  reader's peak memory %.1f MB above the %.1f MB before reading: %.2f x the "
                "points kept (at most 1.15); the floor's %.1f MB\n",
        readerMB, reader.beforeMB, readerMB / pointsMB(reader.points),
        floor.peakMB - floor.beforeMB);

    writeCommentThenPoints(points);
    const Figures late = inChild([&] { return readerRead(points); });
    std::filesystem::remove(points);
    std::printf("a comment of 50 MB, then 50 MB of points: %zu points, %.3f s, peak memory %.1f "
                "MB above the %.1f MB before reading: %.2f x the points kept\n",
        late.points, late.seconds, late.peakMB - late.beforeMB, late.beforeMB,
        (late.peakMB - late.beforeMB) / pointsMB(late.points));

    writeLongComment(comment);
    const Figures longComment = inChild([&] { return readerRead(comment); });
    std::filesystem::remove(comment);
    std::printf("one comment line of 100 MB: %zu points, %.3f s (%.0f MB/s), peak memory %.1f MB "
                "above the %.1f MB before reading\n",
        longComment.points, longComment.seconds, 100.0 / longComment.seconds,
        longComment.peakMB - longComment.beforeMB, longComment.beforeMB);
    std::fflush(stdout);
    return 0;
}
