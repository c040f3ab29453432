// The design from measured files as both faces use it: the texts a file gives at f, the checks
// of f before a file is asked for, and which files the response uses for the fields as they
// stand, with the note that says so.

#include "report/measured_design.h"
#include "touchstone/reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace velunor;
using report::MeasuredSide;

// S = 0 at 3.5 MHz, 0.2 at 3.7 MHz, 0.5j at 4 MHz against 50 Ω: Z = 50 Ω, 75 Ω (50·1.2/0.8)
// and 30 + j40 Ω (50·(1 + 0.5j)/(1 − 0.5j)).
std::shared_ptr<const touchstone::OnePort> antenna(const char *name = "antenna.s1p")
{
    // The option line sets MHz, S-parameters as real and imaginary parts, and a 50 Ω reference.
    // The text is fixed and well formed, so the parsed file is used below without a check.
    touchstone::ReadResult read
        = touchstone::parse(name, "# MHz S RI R 50\n3.5 0 0\n3.7 0.2 0\n4 0 0.5\n");
    // Moved into a shared pointer to const, the form in which measuredUse takes each side's file.
    return std::make_shared<const touchstone::OnePort>(std::move(*read.file));
}

// At 4 MHz S = 0.5j gives 50·(1 + 0.5j)/(1 − 0.5j) = 30 + j40 Ω, and the texts must be "30" and
// "40" with no trace of rounding. At 5 MHz, past the last point, nothing is extrapolated: the
// message names the file's range.
TEST(MeasuredTexts, AreTheShortestTextsOfTheImpedanceAtF)
{
    const report::SideTexts at4 = report::textsAt(*antenna(), 4);
    ASSERT_TRUE(at4.ok) << at4.message;
    EXPECT_EQ(at4.re, "30");
    EXPECT_EQ(at4.im, "40");
    const report::SideTexts outside = report::textsAt(*antenna(), 5);
    EXPECT_FALSE(outside.ok);
    EXPECT_EQ(outside.message,
        "antenna.s1p: la frequenza 5 MHz è fuori dall'intervallo del file, da 3.5 a 4 MHz");
}

TEST(MeasuredTexts, SideFieldsInFieldOrder)
{
    EXPECT_EQ(
        report::fieldsOf(MeasuredSide::Source), std::pair(input::Field::ReZs, input::Field::ImZs));
    EXPECT_EQ(
        report::fieldsOf(MeasuredSide::Load), std::pair(input::Field::ReZL, input::Field::ImZL));
}

// An empty optional means that f is accepted. 1E999 is too large for a double, and only its
// refusal is checked, not the wording.
TEST(MeasuredFrequency, IsCheckedAsCalcolaChecksIt)
{
    EXPECT_FALSE(report::frequencyRefusal("3.7"));
    EXPECT_EQ(report::frequencyRefusal(""),
        std::optional<std::string>("Hai dimenticato di scrivere la frequenza f in MHz "));
    EXPECT_EQ(report::frequencyRefusal("0"),
        std::optional<std::string>("La frequenza f deve essere diversa da zero."));
    EXPECT_TRUE(report::frequencyRefusal("1E999"));
}

// The unreadable flag is set and there is no file. The message gives only the file's name, without
// its folder.
TEST(MeasuredReading, AMissingFileIsUnreadable)
{
    const report::MeasuredReading reading
        = report::readMeasured("/nonexistent-velunor-folder/antenna.s1p", 4);
    EXPECT_FALSE(reading.file);
    EXPECT_TRUE(reading.unreadable);
    EXPECT_EQ(reading.texts.message, "antenna.s1p: il file non si può aprire: non esiste");
}

input::FieldTexts fields(
    const char *reZs, const char *imZs, const char *reZL, const char *imZL, const char *f)
{
    return {reZs, imZs, reZL, imZL, f};
}

// The typed 30 + j40 Ω is what the file gives at 4 MHz, so the response uses the file for the
// source. The load has no file and stays a typed impedance.
TEST(MeasuredUse, AGeneratorFromAFileIsTheSource)
{
    const report::MeasuredUse use
        = report::measuredUse(antenna("amp.s1p"), nullptr, fields("30", "40", "100", "70", "4"));
    EXPECT_EQ(use.note, "generatore misurato: amp.s1p, 3.5–4 MHz");
    ASSERT_TRUE(use.terminals.source);
    EXPECT_FALSE(use.terminals.load);
    EXPECT_EQ(use.terminals.source->path, "amp.s1p");
    EXPECT_EQ(use.terminals.source->points, 3u);
    EXPECT_EQ(use.terminals.source->atDesign.re, 30);
    // The imaginary part is allowed a rounding error, although the field it is matched with reads
    // exactly "40".
    EXPECT_NEAR(use.terminals.source->atDesign.im, 40, 1e-12);
    // At 3.7 MHz the file's impedance is 75 Ω, whatever the design's f.
    const calc::Complex z = use.terminals.source->impedance(3.7);
    EXPECT_NEAR(z.re, 75, 1e-12);
    EXPECT_NEAR(z.im, 0, 1e-12);
}

// Both files give 75 + j0 Ω at 3.7 MHz. The source differs in its real part and the load only in
// its imaginary part: one changed field is enough to drop that side's file. The note gives a
// reason for each, generator first.
TEST(MeasuredUse, ATypedDesignAfterAMeasuredOneUsesNoFile)
{
    const report::MeasuredUse use
        = report::measuredUse(antenna("amp.s1p"), antenna(), fields("50", "0", "75", "10", "3.7"));
    EXPECT_FALSE(use.terminals.any());
    EXPECT_EQ(use.note,
        "Re(Zs) e Im(Zs) non sono più quelli di amp.s1p a f: la risposta usa il generatore come "
        "resistenza e reattanza a f; Re(ZL) e Im(ZL) non sono più quelli di antenna.s1p a f: la "
        "risposta usa il carico come resistenza e reattanza a f");
}

// Each side is matched with its own file, and the two notes are joined by a semicolon. The
// different file names show that source and load are not swapped.
TEST(MeasuredUse, BothSidesWhileBothMatch)
{
    const report::MeasuredUse use
        = report::measuredUse(antenna("amp.s1p"), antenna(), fields("75", "0", "75", "0", "3.7"));
    EXPECT_EQ(use.note,
        "generatore misurato: amp.s1p, 3.5–4 MHz; carico misurato: antenna.s1p, "
        "3.5–4 MHz");
    ASSERT_TRUE(use.terminals.source && use.terminals.load);
    EXPECT_EQ(use.terminals.source->path, "amp.s1p");
    EXPECT_EQ(use.terminals.load->path, "antenna.s1p");
}

// The load fields still match the file at 3.7 MHz, so the unreadable "3.7x" alone causes the file
// to be dropped.
TEST(MeasuredUse, AnFThatIsNoLongerANumberUsesNoFile)
{
    const report::MeasuredUse use
        = report::measuredUse(nullptr, antenna(), fields("50", "0", "75", "0", "3.7x"));
    EXPECT_FALSE(use.terminals.any());
    EXPECT_TRUE(use.note.starts_with("Re(ZL) e Im(ZL) non sono più quelli di antenna.s1p"));
}

// Without files there is nothing to report, so the note is empty even though the fields hold a
// valid design.
TEST(MeasuredUse, NoFileNoNote)
{
    const report::MeasuredUse use
        = report::measuredUse(nullptr, nullptr, fields("50", "0", "75", "0", "3.7"));
    EXPECT_FALSE(use.terminals.any());
    EXPECT_EQ(use.note, "");
}

} // namespace
