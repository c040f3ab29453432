// The pure work of one press of Calcola, without the window: the five readings, the design and
// the eight result texts a run writes; and the field check of the five design-time texts.

#include "calc/matching_network.h"
#include "calc/result_format.h"
#include "input/fields.h"
#include "input/numeric_field.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>

using namespace velunor;

namespace {

void designRun(benchmark::State &state, input::FieldTexts texts)
{
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores)
        const calc::Inputs in = input::readInputs(texts);
        const calc::DesignOutcome outcome = calc::designMatchingNetwork(in);
        const calc::Design &d = outcome.design;
        std::array<std::string, 8> shown; // a run writes eight of the ten boxes
        const double values[] = {d.generatorSide.value, d.loadSide.value, d.C, d.L, d.match->Zi.re,
            d.match->Zi.im, d.match->Zo.re, d.match->Zo.im};
        for (std::size_t i = 0; i < std::size(values); ++i)
            shown[i] = calc::withDecimalPoint(calc::FormatResult(values[i], "."), values[i]);
        benchmark::DoNotOptimize(shown);
    }
}

void checkFields(benchmark::State &state)
{
    const std::array<std::string_view, 5> texts {"50", "30", "100", "70", "1"};
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores)
        for (std::string_view text : texts)
            benchmark::DoNotOptimize(input::CheckNumericField(text));
    }
}

// The notation alone, to see its share of a run.
void formatResult(benchmark::State &state)
{
    for (auto _ : state) // NOLINT(clang-analyzer-deadcode.DeadStores)
        benchmark::DoNotOptimize(calc::FormatResult(-2250.7907903927, ","));
}

// The readings and the design alone.
void designOnly(benchmark::State &state)
{
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores)
        benchmark::DoNotOptimize(
            calc::designMatchingNetwork(input::readInputs({"50", "30", "100", "70", "1"})));
    }
}

} // namespace

BENCHMARK_CAPTURE(designRun, design_time, {"50", "30", "100", "70", "1"});
BENCHMARK_CAPTURE(designRun, inductor_branches, {"50", "-30", "100", "-70", "1"});
BENCHMARK_CAPTURE(designRun, mixed_14MHz, {"75", "-20", "300", "45", "14.2"});
BENCHMARK(checkFields);
BENCHMARK(formatResult);
BENCHMARK(designOnly);
