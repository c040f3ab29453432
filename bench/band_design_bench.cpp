// The time of a band design: each topology's design for a few loads, in ms per design on one
// core, with the worst return loss it reaches and the ratio to the Bode–Fano limit.

#include "calc/band_design.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace velunor::calc;

// designMHz is the centre of band in each entry below, such as 7.1 between 7.0 and 7.2.
struct Load
{
    const char *name;
    Complex ZL;
    double designMHz;
    FrequencyBand band;
};

} // namespace

int main()
{
    const std::vector<Load> loads {
        {"whip 160 m", {4, -800}, 1.85, {1.8425, 1.8575}},
        {"whip 80 m", {10, -500}, 3.6, {3.5, 3.7}},
        {"small loop", {0.5, 200}, 7.1, {7.0, 7.2}},
        {"amplifier input", {2.5, 1.5}, 145, {140, 150}},
        {"10:1 over 20 %", {500, -100}, 10, {9, 11}},
    };
    constexpr int repeats = 5;
    std::printf("load\ttopology\tms per design\tworst RL dB\tratio\n");
    double total = 0;
    int designs = 0;
    for (const Load &load : loads) {
        CircuitModel terminals;
        terminals.source = terminalPart({50, 0}, load.designMHz);
        terminals.load = terminalPart(load.ZL, load.designMHz);
        // The limit depends on the load and the band alone, so one value serves every topology and
        // stays outside the timed part.
        const BodeFanoLimit limit = bodeFanoLimit(terminals.load, load.band);
        for (const Topology topology : bandTopologies()) {
            // Outlives the repeats, so the row below reports the last one; it stays empty when
            // that repeat finds no design.
            std::optional<BandDesign> design;
            const auto begin = std::chrono::steady_clock::now();
            for (int i = 0; i < repeats; ++i)
                design = bandDesign(terminals, load.designMHz, load.band, topology);
            // Read before the row is printed, so output is not timed. It spans all the repeats: 40
            // ms here shows as 8.0 ms per design.
            const std::chrono::duration<double, std::milli> spent
                = std::chrono::steady_clock::now() - begin;
            total += spent.count();
            designs += repeats;
            // Without a design the time still counts, and both last columns show 0.000. Otherwise
            // 12 dB against a bound of 16 dB gives 0.750.
            std::printf("%s\t%s\t%.1f\t%.3f\t%.3f\n", load.name,
                std::string(topologyName(topology)).c_str(), spent.count() / repeats,
                design ? design->worst.returnLossDb : 0.0,
                design ? design->worst.returnLossDb / limit.boundDb : 0.0);
        }
    }
    std::printf("mean\t\t%.1f ms per design\n", total / designs);
    return 0;
}
