/*
 * Fixes the exact Italian wording shown to the user. Each field has one message for an empty text
 * and one for a malformed text, both checked from a single table row. The remaining tests cover
 * the notice that no network is needed and the message for each limit of the calculation, where no
 * limit means an empty text. Comparisons are of whole texts, so a changed accent, space or full
 * stop fails.
 */
#include "input/messages.h"

#include <gtest/gtest.h>

#include <ostream>

namespace velunor::input {
namespace {

/// The two messages of one field, written out whole.
struct FieldMessages
{
    // Used as the test's name by the generator below, so it must be unique and hold only letters,
    // digits and underscores.
    const char *name;
    Field field;
    // What the user reads when nothing was typed in the field. It has no full stop at the end,
    // unlike the limit messages.
    const char *empty;
    // Names the field, then gives the same rule and the same three examples in each row; only the
    // field's description changes.
    const char *malformed;
    friend void PrintTo(const FieldMessages &m, std::ostream *os) { *os << m.name; }
};

// Shared by the two tests below, so each row runs twice: five fields give ten tests.
class FieldMessagesTest : public testing::TestWithParam<FieldMessages>
{
};

TEST_P(FieldMessagesTest, EmptyFieldMessage)
{
    // The frequency's closing space is part of the comparison. The command-line tests expect it as
    // well, just before the line end, so removing it means changing them too.
    EXPECT_EQ(emptyFieldMessage(GetParam().field), GetParam().empty);
}

TEST_P(FieldMessagesTest, MalformedFieldMessage)
{
    // The command-line tests repeat the text for Re(Zs) in full, so a new wording has to be
    // changed there as well.
    EXPECT_EQ(malformedFieldMessage(GetParam().field), GetParam().malformed);
}

// Only the frequency's empty-field message ends with a space.
INSTANTIATE_TEST_SUITE_P(Fields, FieldMessagesTest,
    testing::Values(
        FieldMessages {"ReZs", Field::ReZs,
            "Hai dimenticato di scrivere la parte reale dell'impedenza interna del generatore "
            "Re(Zs)",
            "Errore di inserimento dati per la parte reale dell'impedenza interna del "
            "generatore Re(Zs). Puoi scrivere soltanto numeri razionali con il punto come "
            "separatore decimale, anche in forma esponenziale e senza spazi vuoti tra i "
            "caratteri. Ad es: 1.23 , 1E-5 , 5E3"},
        FieldMessages {"ImZs", Field::ImZs,
            "Hai dimenticato di scrivere la parte immaginaria dell'impedenza interna del "
            "generatore Im(Zs)",
            "Errore di inserimento dati per la parte immaginaria dell'impedenza interna del "
            "generatore Im(Zs). Puoi scrivere soltanto numeri razionali con il punto come "
            "separatore decimale, anche in forma esponenziale e senza spazi vuoti tra i "
            "caratteri. Ad es: 1.23 , 1E-5 , 5E3"},
        FieldMessages {"ReZL", Field::ReZL,
            "Hai dimenticato di scrivere la parte reale dell'impedenza di carico Re(ZL)",
            "Errore di inserimento dati per la parte reale dell'impedenza di carico Re(ZL). "
            "Puoi scrivere soltanto numeri razionali con il punto come separatore decimale, "
            "anche in forma esponenziale e senza spazi vuoti tra i caratteri. Ad es: 1.23 , "
            "1E-5 , 5E3"},
        FieldMessages {"ImZL", Field::ImZL,
            "Hai dimenticato di scrivere la parte immaginaria dell'impedenza di carico Im(ZL)",
            "Errore di inserimento dati per la parte immaginaria dell'impedenza di carico "
            "Im(ZL). Puoi scrivere soltanto numeri razionali con il punto come separatore "
            "decimale, anche in forma esponenziale e senza spazi vuoti tra i caratteri. Ad es: "
            "1.23 , 1E-5 , 5E3"},
        FieldMessages {"Frequency", Field::Frequency,
            "Hai dimenticato di scrivere la frequenza f in MHz ",
            "Errore di inserimento dati per la frequenza f in MHz. Puoi scrivere soltanto "
            "numeri razionali con il punto come separatore decimale, anche in forma "
            "esponenziale e senza spazi vuoti tra i caratteri. Ad es: 1.23 , 1E-5 , 5E3"}),
    [](const testing::TestParamInfo<FieldMessages> &row) { return std::string(row.param.name); });

TEST(Messages, NoNetworkNeeded)
{
    // The text contains accented letters and is compared as bytes, so this file and the one that
    // defines the message must use the same encoding.
    EXPECT_EQ(noNetworkNeededMessage,
        "Non è necessaria la rete adattatrice, basta collegare direttamente il generatore al "
        "carico compensando solo le parti immaginarie");
}

TEST(Messages, EveryLimitButNoneHasAMessage)
{
    // Limit::None is the case without an error: its empty text lets a caller tell "nothing to
    // report" from a real message.
    EXPECT_TRUE(limitMessage(calc::Limit::None).empty());
    EXPECT_EQ(
        limitMessage(calc::Limit::ZeroFrequency), "La frequenza f deve essere diversa da zero.");
    // The condition is on the product, so two negative resistances pass it: (-50) · (-75) = 3750
    // is above zero, while -50 with 75 gives -3750 and is refused.
    EXPECT_EQ(limitMessage(calc::Limit::NonPositiveResistanceProduct),
        "Il prodotto Re(Zs) · Re(ZL) deve essere maggiore di zero: le due parti reali devono "
        "essere diverse da zero e dello stesso segno.");
    // Names no field, unlike the two messages above: the values may each be valid and still lead
    // to a result out of range.
    EXPECT_EQ(limitMessage(calc::Limit::OutOfRange),
        "I dati inseriti danno valori fuori dall'intervallo dei numeri calcolabili. Controlla "
        "gli ordini di grandezza.");
}

} // namespace
} // namespace velunor::input
