// Start-up of the program against the minimal Qt window: time from process start to first paint
// and peak resident memory, median of alternating starts (each first in every other pair), and
// the median of the pairs' ratios, on a Qt platform: offscreen (the
// default) or xcb, a real X server such as Xvfb named by DISPLAY.
// usage: bench_startup PROGRAM MINIMAL [STARTS] [PLATFORM]

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

struct Start
{
    double millis;
    double peakMiB;
};

// The monotonic clock is shared by the processes of one machine, so a time printed by the child
// can be subtracted from one taken here.
long long monotonicNanos()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Runs the program once with its standard output in a pipe and takes the number it prints as the
// time of its first paint. A run that fails or prints nothing ends the whole benchmark, so no
// partial figure reaches the medians.
Start startOnce(const char *program, const char *platform)
{
    int out[2];
    if (pipe(out) != 0)
        std::exit(1);
    // Taken before the fork, so process creation, exec and library loading count as start-up.
    const long long before = monotonicNanos();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        setenv("QT_QPA_PLATFORM", platform, 1);
        execl(program, program, static_cast<char *>(nullptr));
        // Reached only when exec fails; _exit leaves the stdio buffers copied from the parent
        // unflushed, and the status 127 is caught below.
        _exit(127);
    }
    // The parent's write end must be closed, or the read loop would never see the end of the
    // output.
    close(out[1]);
    std::string line;
    char buffer[64];
    ssize_t n = 0;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        line.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage {};
    // Reaps the child after its output has ended; the usage is that of this child alone, not a
    // maximum over earlier starts.
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || line.empty()) {
        std::fprintf(stderr, "%s did not report its first paint\n", program);
        std::exit(1);
    }
    // Nanoseconds become milliseconds, and ru_maxrss, in KiB on Linux, becomes MiB: 51200 gives
    // 50.
    const long long painted = std::atoll(line.c_str());
    return {
        static_cast<double>(painted - before) / 1e6, static_cast<double>(usage.ru_maxrss) / 1024};
}

// Sorts its own copy, which must not be empty; 15 values give the eighth, and an even count gives
// the upper of the two middle ones.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PROGRAM MINIMAL [STARTS] [PLATFORM]\n", argv[0]);
        return 2;
    }
    const int starts = argc > 3 ? std::atoi(argv[3]) : 15;
    const char *platform = argc > 4 ? argv[4] : "offscreen";
    std::vector<double> programMs;
    std::vector<double> programMiB;
    std::vector<double> minimalMs;
    std::vector<double> minimalMiB;
    startOnce(argv[1], platform); // warm the file cache for both
    startOnce(argv[2], platform);
    std::vector<double> pairRatios;
    for (int i = 0; i < starts; ++i) {
        // Each goes first in every other pair, so that neither gains from the caches the other
        // has just warmed; a pair's two starts are close in time, so their ratio is little
        // moved by the machine's load, which changes over seconds.
        const bool programFirst = i % 2 == 0;
        const Start first = startOnce(programFirst ? argv[1] : argv[2], platform);
        const Start second = startOnce(programFirst ? argv[2] : argv[1], platform);
        const Start &p = programFirst ? first : second;
        const Start &m = programFirst ? second : first;
        pairRatios.push_back(p.millis / m.millis);
        programMs.push_back(p.millis);
        programMiB.push_back(p.peakMiB);
        minimalMs.push_back(m.millis);
        minimalMiB.push_back(m.peakMiB);
    }
    const double programTime = median(programMs);
    const double minimalTime = median(minimalMs);
    const double programMemory = median(programMiB);
    const double minimalMemory = median(minimalMiB);
    std::printf("start to first paint (%s): program %.1f ms, minimal Qt %.1f ms, ratio %.2f (%d "
                "starts each)\n",
        platform, programTime, minimalTime, programTime / minimalTime, starts);
    std::printf("the same, median of the ratios of the %d pairs of starts: %.2f\n", starts,
        median(pairRatios));
    std::printf("peak resident memory: program %.1f MiB, minimal Qt %.1f MiB, ratio %.2f\n",
        programMemory, minimalMemory, programMemory / minimalMemory);
    return 0;
}
