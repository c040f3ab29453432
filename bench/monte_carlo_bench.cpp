// The real build's tolerance figures: 10⁴ drawn builds with their return loss at f, the median,
// the 5th percentile, the 2ᵏ corners and the costliest part, as the response window computes
// them on every change of a setting. The window needs this well under 10 ms.

#include "calc/real_build.h"

#include "bench/start_example.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

using namespace velunor;

namespace {

using bench::startExample;

void drawBuilds(benchmark::State &state)
{
    calc::BuildOptions options;
    options.seriesC = calc::Series::E24;
    options.seriesL = calc::Series::E24;
    options.qL = 100;
    options.qC = 1000;
    options.toleranceCPercent = 5;
    options.toleranceLPercent = 5;
    options.builds = static_cast<int>(state.range(0));
    const calc::RealBuild build = calc::realBuild(startExample(), options);
    for (auto _ : state) // NOLINT(clang-analyzer-deadcode.DeadStores)
        benchmark::DoNotOptimize(calc::drawBuilds(build, options));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

calc::BuildOptions tolerancedE24()
{
    calc::BuildOptions options;
    options.seriesC = calc::Series::E24;
    options.seriesL = calc::Series::E24;
    options.qL = 100;
    options.qC = 1000;
    options.toleranceCPercent = 5;
    options.toleranceLPercent = 5;
    options.builds = 10000;
    return options;
}

// The drawn builds' return losses alone.
void drawnReturnLosses(benchmark::State &state)
{
    const calc::BuildOptions options = tolerancedE24();
    const calc::RealBuild build = calc::realBuild(startExample(), options);
    for (auto _ : state) // NOLINT(clang-analyzer-deadcode.DeadStores)
        benchmark::DoNotOptimize(calc::drawnReturnLosses(build, options));
    state.SetItemsProcessed(state.iterations() * options.builds);
}

// The floor: the same draws through a plain std::complex ladder written out for this circuit,
// generator-side canceller, shunt C, series L, shunt C, load-side canceller, lossy parts. The
// target: drawnReturnLosses within 1.1 × this.
void plainLadderFloor(benchmark::State &state)
{
    using Z = std::complex<double>;
    const calc::BuildOptions options = tolerancedE24();
    const calc::RealBuild build = calc::realBuild(startExample(), options);
    const double f = build.frequencyMHz;
    const Z zs(50, 30 * 1.0);
    const Z zl(100, 70);
    std::vector<double> losses(static_cast<std::size_t>(options.builds));
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores)
        std::mt19937_64 engine(options.seed);
        for (double &rl : losses) {
            double v[5];
            for (std::size_t i = 0; i < 5; ++i) {
                const double u = static_cast<double>(engine() >> 11) * 0x1p-53;
                v[i] = build.parts[i].value * (1 + 0.05 * (2 * u - 1));
            }
            // Parts in draw order: C at the generator, L, C at the load, the two cancellers.
            // Each reactance in the program's order of operations: the part's coefficient, then
            // the frequency.
            const auto cap = [&](double pF) {
                const double x = -1000000 / (calc::angularPerMHz * pF) / f;
                return Z(-x / 1000, x);
            };
            const auto ind = [&](double uH) {
                const double x = calc::angularPerMHz * uH * f;
                return Z(x / 100, x);
            };
            Z a = 1, b = 0, c = 0, d = 1;
            const auto series = [&](Z z) {
                b += a * z;
                d += c * z;
            };
            const auto shunt = [&](Z z) {
                a += b / z;
                c += d / z;
            };
            series(cap(v[3]));
            shunt(cap(v[0]));
            series(ind(v[1]));
            shunt(cap(v[2]));
            series(cap(v[4]));
            const Z zin = (a * zl + b) / (c * zl + d);
            rl = -20 * std::log10(std::abs((zin - std::conj(zs)) / (zin + zs)));
        }
        benchmark::DoNotOptimize(losses.data());
    }
    state.SetItemsProcessed(state.iterations() * options.builds);
}

// Everything the panel computes on a change besides the curve: the parts, the operating point.
void realBuild(benchmark::State &state)
{
    calc::BuildOptions options;
    options.seriesC = calc::Series::E192;
    options.seriesL = calc::Series::E192;
    options.qL = 100;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores)
        const calc::RealBuild build = calc::realBuild(startExample(), options);
        benchmark::DoNotOptimize(calc::buildOperatingPoint(build));
    }
}

} // namespace

BENCHMARK(drawBuilds)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(realBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(drawnReturnLosses)->Unit(benchmark::kMillisecond);
BENCHMARK(plainLadderFloor)->Unit(benchmark::kMillisecond);
