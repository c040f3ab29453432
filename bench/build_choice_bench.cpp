// The choice of standard values for the start example in E24: the return loss goal over every
// combination of the four nearest values (target: under 10 ms), and the yield goal with 10⁴ draws
// (target: well under a second); the trim of a part over the same draws.

#include "calc/build_choice.h"

#include "bench/start_example.h"

#include <benchmark/benchmark.h>

using namespace velunor;

namespace {

using bench::startExample;

calc::BuildOptions e24(double tolerance)
{
    calc::BuildOptions o;
    o.seriesC = calc::Series::E24;
    o.seriesL = calc::Series::E24;
    o.qL = 100;
    o.qC = 1000;
    o.toleranceCPercent = tolerance;
    o.toleranceLPercent = tolerance;
    o.builds = 10000;
    return o;
}

void optimiseReturnLoss(benchmark::State &state)
{
    const calc::BuildOptions o = e24(0);
    const calc::RealBuild nearest = calc::realBuild(startExample(), o);
    for (auto _ : state) // NOLINT(clang-analyzer-deadcode.DeadStores)
        benchmark::DoNotOptimize(calc::optimiseBuild(nearest, o, calc::BuildGoal::ReturnLoss));
}

void optimiseYield(benchmark::State &state)
{
    const calc::BuildOptions o = e24(5);
    const calc::RealBuild nearest = calc::realBuild(startExample(), o);
    for (auto _ : state) // NOLINT(clang-analyzer-deadcode.DeadStores)
        benchmark::DoNotOptimize(calc::optimiseBuild(nearest, o, calc::BuildGoal::Yield));
}

void trimInductor(benchmark::State &state)
{
    const calc::BuildOptions o = e24(5);
    const calc::RealBuild nearest = calc::realBuild(startExample(), o);
    for (auto _ : state) // NOLINT(clang-analyzer-deadcode.DeadStores)
        benchmark::DoNotOptimize(calc::trimPart(nearest, o, 1));
}

} // namespace

BENCHMARK(optimiseReturnLoss)->Unit(benchmark::kMillisecond);
BENCHMARK(optimiseYield)->Unit(benchmark::kMillisecond);
BENCHMARK(trimInductor)->Unit(benchmark::kMillisecond);
