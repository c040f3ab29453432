/*
 * Chooses the Italian text for a refused field or for a calculation that reached a limit. Both
 * field messages come from one table row per field: the empty message is stored whole, while the
 * malformed one sets the row's noun phrase into a fixed sentence. Limit messages come from a
 * switch.
 */
#include "input/messages.h"

#include <array>

namespace velunor::input {

namespace {

struct FieldMessages
{
    std::string_view empty;
    std::string_view quantity; ///< how the malformed-field message names the quantity
};

// The rows follow the order of Field, because messagesFor looks them up by index; reordering only
// one of the two would pair a field with another's message.
constexpr std::array<FieldMessages, 5> fieldMessages {{
    {"Hai dimenticato di scrivere la parte reale dell'impedenza interna del generatore Re(Zs)",
        "la parte reale dell'impedenza interna del generatore Re(Zs)"},
    {"Hai dimenticato di scrivere la parte immaginaria dell'impedenza interna del generatore "
     "Im(Zs)",
        "la parte immaginaria dell'impedenza interna del generatore Im(Zs)"},
    {"Hai dimenticato di scrivere la parte reale dell'impedenza di carico Re(ZL)",
        "la parte reale dell'impedenza di carico Re(ZL)"},
    {"Hai dimenticato di scrivere la parte immaginaria dell'impedenza di carico Im(ZL)",
        "la parte immaginaria dell'impedenza di carico Im(ZL)"},
    {"Hai dimenticato di scrivere la frequenza f in MHz ", "la frequenza f in MHz"},
}};

const FieldMessages &messagesFor(Field field)
{
    // at() throws for an index past the last row instead of reading beyond the table.
    return fieldMessages.at(index(field));
}

} // namespace

// The view refers to a string literal, so it stays valid for the whole run.
std::string_view emptyFieldMessage(Field field)
{
    return messagesFor(field).empty;
}

std::string malformedFieldMessage(Field field)
{
    return "Errore di inserimento dati per " + std::string(messagesFor(field).quantity)
        + ". Puoi scrivere soltanto numeri razionali con il punto come separatore decimale, "
          "anche in forma esponenziale e senza spazi vuoti tra i caratteri. Ad es: 1.23 , 1E-5 "
          ", 5E3";
}

std::string_view limitMessage(calc::Limit limit)
{
    switch (limit) {
    case calc::Limit::None:
        return {};
    case calc::Limit::ZeroFrequency:
        return "La frequenza f deve essere diversa da zero.";
    case calc::Limit::NonPositiveResistanceProduct:
        return "Il prodotto Re(Zs) · Re(ZL) deve essere maggiore di zero: le due parti reali "
               "devono essere diverse da zero e dello stesso segno.";
    case calc::Limit::OutOfRange:
        return "I dati inseriti danno valori fuori dall'intervallo dei numeri calcolabili. "
               "Controlla gli ordini di grandezza.";
    }
    // Reached by a value that no case lists, which then gives an empty text.
    return {};
}

} // namespace velunor::input
