/*
 * Compares the caption, unit and spoken name that quantityTexts gives for each quantity with a
 * second copy of the wording written out here. A text changed in the program therefore fails until
 * its row here changes too. A last test compares the row counts, which the per-row tests cannot
 * do.
 */
#include "input/quantities.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using velunor::input::Quantity;

struct QuantityCase
{
    Quantity quantity;
    const char *caption;
    const char *unit;
    // Names the unit without brackets and partly in other words: [Ω] becomes ohm and [uH] becomes
    // µH, so joining caption and unit would not give it.
    const char *spoken;
};

// The window's captions and unit labels as designed, and what a screen reader says.
const QuantityCase quantityCases[] = {
    {Quantity::ReZs, "Re(Zs)", "[Ω]", "Re(Zs), ohm"},
    {Quantity::ImZs, "Im(Zs)", "[Ω]", "Im(Zs), ohm"},
    {Quantity::ReZL, "Re(ZL)", "[Ω]", "Re(ZL), ohm"},
    {Quantity::ImZL, "Im(ZL)", "[Ω]", "Im(ZL), ohm"},
    {Quantity::Frequency, "f", "[MHz]", "f, MHz"},
    {Quantity::C, "C", "[pF]", "C, pF"},
    {Quantity::L, "L", "[uH]", "L, µH"},
    {Quantity::GeneratorCapacitor, "-Im(Zs) \u00e8 un condensatore di valore:", "[pF]",
        "Condensatore per -Im(Zs), pF"},
    {Quantity::GeneratorInductor, "-Im(Zs) \u00e8 un induttore di valore:", "[uH]",
        "Induttore per -Im(Zs), µH"},
    {Quantity::LoadCapacitor, "-Im(ZL) \u00e8 un condensatore di valore:", "[pF]",
        "Condensatore per -Im(ZL), pF"},
    {Quantity::LoadInductor, "-Im(ZL) \u00e8 un induttore di valore:", "[uH]",
        "Induttore per -Im(ZL), µH"},
    {Quantity::ReZi, "Re(Zi)", "[Ω]", "Re(Zi), ohm"},
    {Quantity::ImZi, "Im(Zi)", "[Ω]", "Im(Zi), ohm"},
    {Quantity::ReZo, "Re(Zo)", "[Ω]", "Re(Zo), ohm"},
    {Quantity::ImZo, "Im(Zo)", "[Ω]", "Im(Zo), ohm"},
};

class QuantityTest : public testing::TestWithParam<QuantityCase>
{
};

TEST_P(QuantityTest, CaptionUnitAndSpokenNameAsDesigned)
{
    const QuantityCase &c = GetParam();
    const velunor::input::QuantityTexts &q = velunor::input::quantityTexts(c.quantity);
    // Catches a lookup that lands on another quantity's row.
    EXPECT_EQ(q.quantity, c.quantity);
    EXPECT_EQ(q.caption, c.caption);
    EXPECT_EQ(q.unit, c.unit);
    EXPECT_EQ(q.spoken, c.spoken);
}

// Rows are named by index because captions such as Re(Zs) hold characters a test name may not
// contain.
INSTANTIATE_TEST_SUITE_P(Table, QuantityTest, testing::ValuesIn(quantityCases),
    [](const auto &row) { return std::to_string(row.index); });

TEST(QuantityTableTest, HasEveryQuantityOnce)
{
    // A quantity added to the program's table without a row here makes its size differ from these
    // 15 rows.
    EXPECT_EQ(velunor::input::quantityTable.size(), std::size(quantityCases));
}

} // namespace
