/*
 * Feeds a table of texts to CheckNumericField and compares each returned FieldCheck with the one
 * in its row. Every row becomes a test of its own, so one wrong answer does not hide the others.
 * The rows fix what is judged: the characters a text holds, not whether they form a number.
 */
#include "input/numeric_field.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace velunor::input {
namespace {

struct CheckCase
{
    // Becomes the test's name, so it must be unique in the table and hold only letters, digits and
    // underscores.
    const char *name;
    // A std::string carries its length, so both characters of the TrailingNul row reach the check;
    // a plain C string would end at the 5.
    std::string text;
    FieldCheck expected;
    // The name alone: the texts hold tabs, NULs and non-ASCII digits, unfit for a test's name.
    friend void PrintTo(const CheckCase &c, std::ostream *os) { *os << c.name; }
};

class CheckNumericFieldTest : public testing::TestWithParam<CheckCase>
{
};

TEST_P(CheckNumericFieldTest, ClassifiesText)
{
    EXPECT_EQ(CheckNumericField(GetParam().text), GetParam().expected);
}

// One foreign character is enough to refuse a text wherever it stands: first in " 50", last in
// "12345x".
INSTANTIATE_TEST_SUITE_P(Cases, CheckNumericFieldTest,
    testing::Values(CheckCase {"Empty", "", FieldCheck::Empty},
        CheckCase {"DesignTime", "50", FieldCheck::Accepted},
        CheckCase {"Decimal", "1.23", FieldCheck::Accepted},
        CheckCase {"Exponent", "1E-5", FieldCheck::Accepted},
        CheckCase {"LowerExponent", "5e+3", FieldCheck::Accepted},
        CheckCase {"Negative", "-50", FieldCheck::Accepted},
        CheckCase {"ArrangementIsNotChecked", "1.2.3", FieldCheck::Accepted},
        CheckCase {"LoneSign", "-", FieldCheck::Accepted},
        CheckCase {"SingleSpace", " ", FieldCheck::Malformed},
        CheckCase {"LeadingSpace", " 50", FieldCheck::Malformed},
        CheckCase {"TrailingSpace", "50 ", FieldCheck::Malformed},
        CheckCase {"Comma", "1,5", FieldCheck::Malformed},
        CheckCase {"Grouping", "1 000", FieldCheck::Malformed},
        CheckCase {"Suffix", "10k", FieldCheck::Malformed},
        CheckCase {"FortranExponent", "2d3", FieldCheck::Malformed},
        CheckCase {"TrailingTab", "5\t", FieldCheck::Malformed},
        CheckCase {"TrailingNul", std::string("5\0", 2), FieldCheck::Malformed},
        CheckCase {"ArabicIndicDigit", "\u0665", FieldCheck::Malformed},
        CheckCase {"FullwidthDigit", "1\uff10", FieldCheck::Malformed},
        CheckCase {"RejectLaterInText", "12345x", FieldCheck::Malformed}),
    [](const testing::TestParamInfo<CheckCase> &row) { return std::string(row.param.name); });

} // namespace
} // namespace velunor::input
