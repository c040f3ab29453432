// The real build's tolerance figures: 10⁴ drawn builds with their return loss at f, the median,
// the 5th percentile, the 2ᵏ corners and the costliest part, as the response window computes
// them on every change of a setting. The window needs this well under 10 ms.

#include "calc/real_build.h"

#include <benchmark/benchmark.h>

using namespace velunor;

namespace {

// The start example 50 + j30 → 100 + j70 at 1 MHz as shown: five parts.
calc::BuiltCircuit startExample()
{
    calc::BuiltCircuit c;
    c.Zs = {50, 30};
    c.ZL = {100, 70};
    c.frequencyMHz = 1;
    c.generatorCanceller = {calc::ElementKind::Capacitor, 5305.2};
    c.loadCanceller = {calc::ElementKind::Capacitor, 2273.6};
    c.capacitancePF = 2250.8;
    c.inductanceUH = 11.254;
    return c;
}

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
