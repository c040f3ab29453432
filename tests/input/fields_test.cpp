/*
 * Checks the step from five typed texts to the numbers of a calculation. The texts go in a fixed
 * order: Re(Zs), Im(Zs), Re(ZL), Im(ZL), frequency. firstRefusal gives the first field that cannot
 * be used and why, refusalMessage turns that pair into the text for the user, and readInputs
 * converts texts that are all well formed.
 */
#include "input/fields.h"

#include <gtest/gtest.h>

namespace velunor::input {
namespace {

TEST(FirstRefusal, DesignTimeTextsPass)
{
    EXPECT_FALSE(firstRefusal({"50", "30", "100", "70", "1"}));
}

struct RefusalCase
{
    const char *name;
    FieldTexts texts;
    Field field;
    FieldCheck reason;
    friend void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }
};

class FirstRefusalTest : public testing::TestWithParam<RefusalCase>
{
};

// Position decides, not the kind of fault: with "5 0" first and an empty third text, the answer is
// the first field as Malformed.
TEST_P(FirstRefusalTest, StopsAtTheFirstRefusedField)
{
    const std::optional<Refusal> refusal = firstRefusal(GetParam().texts);
    // Stops the test when nothing was refused, since the lines below dereference the optional.
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->field, GetParam().field);
    EXPECT_EQ(refusal->reason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstRefusalTest,
    testing::Values(RefusalCase {"AllEmpty", {"", "", "", "", ""}, Field::ReZs, FieldCheck::Empty},
        RefusalCase {"MalformedBeforeEmpty", {"5 0", "30", "", "70", "1"}, Field::ReZs,
            FieldCheck::Malformed},
        RefusalCase {
            "EmptyBeforeMalformed", {"", "x", "100", "70", "1"}, Field::ReZs, FieldCheck::Empty},
        RefusalCase {"OnlyFrequencyEmpty", {"50", "30", "100", "70", ""}, Field::Frequency,
            FieldCheck::Empty},
        RefusalCase {"LoadReactanceMalformed", {"50", "30", "100", "10k", "1"}, Field::ImZL,
            FieldCheck::Malformed}),
    [](const testing::TestParamInfo<RefusalCase> &row) { return std::string(row.param.name); });

TEST(RefusalMessage, NamesTheFieldAndTheReason)
{
    // The space at the end belongs to the expected text.
    EXPECT_EQ(refusalMessage({Field::Frequency, FieldCheck::Empty}),
        "Hai dimenticato di scrivere la frequenza f in MHz ");
    EXPECT_TRUE(refusalMessage({Field::ReZL, FieldCheck::Malformed})
                    .starts_with("Errore di inserimento dati per la parte reale dell'impedenza "
                                 "di carico Re(ZL). Puoi scrivere"));
}

TEST(ReadInputs, EachFieldGivesItsQuantity)
{
    // Five different values, so two swapped fields would show. The comparisons are exact: 14.2
    // must be read as the very double the compiler gives for the literal.
    const calc::Inputs in = readInputs({"50", "-30", "1e2", "70.5", "14.2"});
    EXPECT_EQ(in.reZs, 50);
    EXPECT_EQ(in.imZs, -30);
    EXPECT_EQ(in.reZL, 100);
    EXPECT_EQ(in.imZL, 70.5);
    EXPECT_EQ(in.frequencyMHz, 14.2);
}

} // namespace
} // namespace velunor::input
