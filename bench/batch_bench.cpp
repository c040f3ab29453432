// velunor-calc --batch on a file of designs that this benchmark writes first: seeded random
// impedances and frequencies, one tab-separated line each. The program reads the file on its
// standard input and writes its rows to /dev/null; the best of three runs gives the designs per
// second, with the processor time the program used (it runs on one core).
//
// Usage: bench_batch VELUNOR_CALC [LINES] [FILE]

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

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

struct Timing
{
    double wallSeconds = 0;
    double cpuSeconds = 0;
    bool ok = false;
};

Timing runBatch(const char *program, const std::string &input)
{
    Timing t;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int in = open(input.c_str(), O_RDONLY);
        const int out = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0)
            _exit(127);
        execl(program, program, "--batch", static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return t;
    t.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds = [](timeval v) { return double(v.tv_sec) + double(v.tv_usec) / 1e6; };
    t.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    t.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s VELUNOR_CALC [LINES] [FILE]\n", argv[0]);
        return 2;
    }
    const long lines = argc > 2 ? std::atol(argv[2]) : 1000000;
    const std::string path = argc > 3 ? argv[3] : "bench_batch_designs.tsv";
    if (lines <= 0 || !writeDesigns(path, lines)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }

    Timing best;
    for (int run = 0; run < 3; ++run) {
        const Timing t = runBatch(argv[1], path);
        if (!t.ok) {
            std::fprintf(stderr, "%s --batch failed\n", argv[1]);
            return 1;
        }
        if (run == 0 || t.wallSeconds < best.wallSeconds)
            best = t;
    }
    std::printf("velunor-calc --batch: %ld lines in %.3f s (processor %.3f s), %.3g designs/s\n",
        lines, best.wallSeconds, best.cpuSeconds, double(lines) / best.wallSeconds);
    std::remove(path.c_str());
    return 0;
}
