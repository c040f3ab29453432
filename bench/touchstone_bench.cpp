// Reading a 100 MB Touchstone file: throughput in MB/s and the peak memory of the process, for
// a file of 1.6 million ordinary points and for a file whose one comment line is 100 MB long.
// Usage: bench_touchstone [DIRECTORY]  (the files are written there, then removed)

#include "touchstone/reader.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace velunor;

constexpr std::size_t target = 100u << 20;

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

void measure(const char *what, const std::filesystem::path &path)
{
    const double size = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
    const double before = peakMB();
    const auto start = std::chrono::steady_clock::now();
    const touchstone::ReadResult result = touchstone::readFile(path);
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::size_t points = result.file ? result.file->points.size() : 0;
    std::printf("%s: %.1f MB, %zu points, %.3f s, %.0f MB/s, peak memory %.1f MB (%.1f MB before "
                "reading; the points take %.1f MB)%s%s\n",
        what, size, points, seconds, size / seconds, peakMB(), before,
        static_cast<double>(points * sizeof(touchstone::Point)) / (1 << 20),
        result.file ? "" : ", refused: ", result.message.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    const std::filesystem::path dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
    const std::filesystem::path comment = dir / "velunor-bench-comment.s1p";
    const std::filesystem::path points = dir / "velunor-bench-points.s1p";
    // The long comment first, while the peak is still that of an empty process.
    writeLongComment(comment);
    measure("one comment line of 100 MB", comment);
    std::filesystem::remove(comment);
    writePoints(points);
    measure("a VNA export of 64-byte lines", points);
    std::filesystem::remove(points);
    return 0;
}
