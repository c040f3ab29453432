#include "input/messages.h"

#include <gtest/gtest.h>

namespace velunor::input {
namespace {

TEST(Messages, EmptyFieldMessagesNameTheirQuantity)
{
    EXPECT_EQ(emptyFieldMessage(Field::ReZs),
        "Hai dimenticato di scrivere la parte reale dell'impedenza interna del generatore "
        "Re(Zs)");
    EXPECT_EQ(emptyFieldMessage(Field::ImZL),
        "Hai dimenticato di scrivere la parte immaginaria dell'impedenza di carico Im(ZL)");
    // The frequency's message alone ends with a space.
    EXPECT_EQ(
        emptyFieldMessage(Field::Frequency), "Hai dimenticato di scrivere la frequenza f in MHz ");
}

TEST(Messages, MalformedFieldMessagesShareTheirAdvice)
{
    EXPECT_EQ(malformedFieldMessage(Field::ImZs),
        "Errore di inserimento dati per la parte immaginaria dell'impedenza interna del "
        "generatore Im(Zs). Puoi scrivere soltanto numeri razionali con il punto come "
        "separatore decimale, anche in forma esponenziale e senza spazi vuoti tra i "
        "caratteri. Ad es: 1.23 , 1E-5 , 5E3");
    EXPECT_EQ(malformedFieldMessage(Field::Frequency),
        "Errore di inserimento dati per la frequenza f in MHz. Puoi scrivere soltanto "
        "numeri razionali con il punto come separatore decimale, anche in forma "
        "esponenziale e senza spazi vuoti tra i caratteri. Ad es: 1.23 , 1E-5 , 5E3");
}

TEST(Messages, EveryLimitButNoneHasAMessage)
{
    EXPECT_TRUE(limitMessage(calc::Limit::None).empty());
    EXPECT_EQ(
        limitMessage(calc::Limit::ZeroFrequency), "La frequenza f deve essere diversa da zero.");
    EXPECT_FALSE(limitMessage(calc::Limit::NonPositiveResistanceProduct).empty());
    EXPECT_FALSE(limitMessage(calc::Limit::OutOfRange).empty());
}

} // namespace
} // namespace velunor::input
