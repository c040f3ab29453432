// The texts of the choice of the build: the band's reading, the refusals that need the design,
// the trim's and stress's lines as a user reads them, and without choices every text exactly
// as the build's own.

#include "report/build_choice_report.h"
#include "report/build_json.h"
#include "tests/support/text_or_reason.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

using namespace velunor;

namespace {

report::BuildFigures figuresOf(const input::FieldTexts &texts, const calc::BuildOptions &options)
{
    report::BuildFigures figures;
    figures.build = calc::realBuild(test::builtCircuitOf(texts), options);
    figures.point = calc::buildOperatingPoint(figures.build);
    figures.tolerance = calc::drawBuilds(figures.build, options);
    return figures;
}

calc::BuildOptions e24(double tolerancePercent = 0)
{
    calc::BuildOptions options;
    options.seriesC = calc::Series::E24;
    options.seriesL = calc::Series::E24;
    options.toleranceCPercent = tolerancePercent;
    options.toleranceLPercent = tolerancePercent;
    options.builds = 200;
    return options;
}

TEST(ReadBand, TwoIncreasingPositiveFrequencies)
{
    calc::SweepRange band {1, 2};
    EXPECT_FALSE(report::readBand("13.5:14.5", band));
    EXPECT_EQ(band.lowMHz, 13.5);
    EXPECT_EQ(band.highMHz, 14.5);
    for (const char *bad : {"", "14", ":14", "13:", "0:14", "-1:14", "14:14", "15:14", "a:b",
             "13:14:15", "13 :14", "inf:1e400"}) {
        calc::SweepRange kept {1, 2};
        EXPECT_TRUE(report::readBand(bad, kept)) << bad;
        EXPECT_EQ(kept.lowMHz, 1) << bad; // a refused text leaves the band as it was
    }
    EXPECT_FALSE(report::bandRefusal({13, 15}, 13));
    EXPECT_FALSE(report::bandRefusal({13, 15}, 15));
    EXPECT_EQ(report::bandRefusal({13, 15}, 12.99),
        "La banda 13:15 MHz deve contenere la frequenza di progetto, 12.99 MHz.");
}

// Without choices the lines and the object are the build's own, byte for byte.
TEST(ChoiceTexts, WithoutChoicesTheBuildsOwn)
{
    const report::BuildFigures nearest = figuresOf({"50", "30", "100", "70", "1"}, e24(5));
    const report::TextOrReason lines = report::choiceLines(nearest, e24(5), {}, true);
    EXPECT_EQ(std::get<std::string>(lines), report::buildLines(nearest));
    nlohmann::ordered_json object;
    report::addChoiceJson(object, nearest, e24(5), {}, true);
    EXPECT_EQ(object.at("build"), report::buildJson(nearest, e24(5)));
    EXPECT_FALSE(object.contains("stress"));
}

TEST(ChoiceTexts, UnknownPartAndBandWithoutFAreRefused)
{
    const report::BuildFigures nearest = figuresOf({"50", "30", "100", "70", "1"}, e24());
    report::ChoiceOptions choice;
    choice.trim = report::TrimChoice {false, "element_1"};
    const auto refused = report::choiceFigures(nearest, e24(), choice);
    ASSERT_TRUE(std::holds_alternative<report::Reason>(refused));
    EXPECT_EQ(std::get<report::Reason>(refused).message,
        "Il componente da regolare deve essere uno di: c_generator, l, c_load, generator_side, "
        "load_side o auto; \"element_1\" non è fra questi.");
    choice.trim.reset();
    choice.band = calc::SweepRange {1.5, 2};
    EXPECT_TRUE(
        std::holds_alternative<report::Reason>(report::choiceLines(nearest, e24(), choice, true)));
}

// The stress lines name each part by its caption, in the ladder's order from the generator
// (the canceller of Im(Zs) first, although it is drawn fourth); the trim's values to four
// digits as one sets a variable part.
TEST(ChoiceTexts, StressAndTrimLines)
{
    const report::BuildFigures nearest = figuresOf({"50", "30", "100", "70", "1"}, e24());
    report::ChoiceOptions choice;
    choice.powerW = 10;
    choice.trim = report::TrimChoice {false, "l"};
    const std::string text
        = std::get<std::string>(report::choiceLines(nearest, e24(), choice, true));
    const std::size_t stress = text.find("Potenza disponibile\t10\t[W]\n");
    ASSERT_NE(stress, std::string::npos) << text;
    const std::string after = text.substr(stress);
    std::vector<std::string> captions;
    for (std::size_t at = after.find('\n') + 1; at < after.size(); at = after.find('\n', at) + 1)
        captions.push_back(after.substr(at, after.find('\t', at) - at));
    EXPECT_EQ(captions,
        (std::vector<std::string> {
            "Potenza al carico", "-Im(Zs)", "C lato generatore", "L", "C lato carico", "-Im(ZL)"}));
    EXPECT_NE(text.find("\nComponente da regolare\tL\nValore di regolazione\t"), std::string::npos);
    const std::size_t value = text.find("Valore di regolazione\t") + 22;
    const std::string shown = text.substr(value, text.find('\n', value) - value);
    // Four significant digits and a unit: "11.25 µH" and no more digits.
    EXPECT_EQ(shown.size(), std::string("11.25 µH").size()) << shown;
}

} // namespace
