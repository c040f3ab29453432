// The bands and the sweep over a measured load whose file holds one bad point inside the band:
// the band walk and the sampling see every point of the file, so the band ends where the curve
// first falls below the level and the bad point is a row of the sweep.

#include "report/design_report.h"
#include "report/evaluation.h"
#include "report/measured_terminals.h"
#include "tests/support/text_or_reason.h"
#include "touchstone/one_port.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace velunor;
using Json = nlohmann::ordered_json;

// A 50 ohm load measured from 3.5 to 4 MHz every 10 kHz, S = 0 against 50 ohm but at 3.72 MHz,
// where one bad point reads S = 0.9.
report::MeasuredTerminals loadWithOneBadPoint()
{
    auto file = std::make_shared<touchstone::OnePort>();
    file->name = "carico.s1p";
    for (int i = 0; i <= 50; ++i) {
        const double f = 3.5 + 0.01 * i;
        file->points.push_back({f, {i == 22 ? 0.9 : 0.0, 0.0}});
    }
    std::shared_ptr<const touchstone::OnePort> shared = file;
    report::MeasuredTerminals measured;
    measured.load = report::MeasuredTerminal {"carico.s1p", shared->points.size(),
        shared->lowestMHz(), shared->highestMHz(), {50, 0}, touchstone::impedanceFunction(shared),
        touchstone::frequenciesOf(*shared)};
    return measured;
}

const input::FieldTexts design {"50", "0", "50", "0", "3.7"};

// Between 3.71 MHz (S = 0) and 3.72 MHz (S = 0.9) the file's S is interpolated linearly, and with
// 50 ohm at both ends and wires between them Γ is S itself: |Γ| = 0.9·t at 3.71 + 0.01·t MHz. The
// 10 dB edge is at |Γ| = 1/√10, t = 0.35136418446315328; the 20 dB edge at |Γ| = 0.1, t = 1/9.
constexpr double high10 = 3.71 + 0.01 * 0.35136418446315328;
constexpr double high20 = 3.71 + 0.01 / 9;

TEST(MeasuredBand, EndsBeforeTheBadPoint)
{
    const report::MeasuredTerminals measured = loadWithOneBadPoint();
    const std::optional<calc::Response> r = report::response(report::evaluate(design), measured);
    ASSERT_TRUE(r && r->band10dB && r->band20dB);
    ASSERT_TRUE(r->band10dB->highMHz && r->band20dB->highMHz);
    EXPECT_NEAR(*r->band10dB->highMHz, high10, 1e-6 * high10);
    EXPECT_NEAR(*r->band20dB->highMHz, high20, 1e-6 * high20);
    // Below f the load is perfect down to the file's first point: the band reaches past it.
    EXPECT_FALSE(r->band10dB->lowMHz);

    const Json j = Json::parse(report::json(design, report::evaluate(design), measured));
    ASSERT_TRUE(j["band_10db_mhz"][1].is_number());
    EXPECT_NEAR(j["band_10db_mhz"][1].get<double>(), high10, 1e-12 * high10);
    EXPECT_NEAR(j["band_20db_mhz"][1].get<double>(), high20, 1e-12 * high20);
}

TEST(MeasuredBand, SweepHoldsTheBadPoint)
{
    const report::TextOrReason table = report::sweep(design, loadWithOneBadPoint());
    ASSERT_TRUE(test::hasText(table));
    std::istringstream in(test::textOf(table));
    std::string line;
    bool seen = false;
    while (std::getline(in, line)) {
        if (line.starts_with("3.72\t")) {
            seen = true;
            // −20·log10(0.9)
            EXPECT_NEAR(std::stod(line.substr(5)), 0.91514981121350236, 1e-9);
        }
    }
    EXPECT_TRUE(seen);
}

} // namespace
