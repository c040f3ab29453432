#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace velunor::input {

/// Every quantity the window asks for or shows: the five inputs, then the ten results in the
/// order Reset empties their boxes.
enum class Quantity {
    ReZs,
    ImZs,
    ReZL,
    ImZL,
    Frequency,
    C,
    L,
    GeneratorCapacitor, ///< the capacitor that cancels Im(Zs)
    GeneratorInductor, ///< the inductor that cancels Im(Zs)
    LoadCapacitor, ///< the capacitor that cancels Im(ZL)
    LoadInductor, ///< the inductor that cancels Im(ZL)
    ReZi,
    ImZi,
    ReZo,
    ImZo,
};

/// The texts of one quantity, UTF-8, as the window shows and speaks them.
struct QuantityTexts
{
    Quantity quantity;
    std::string_view caption; ///< "Re(Zs)", "-Im(Zs) è un condensatore di valore:"
    std::string_view unit; ///< "[Ω]", "[pF]", "[uH]", "[MHz]"
    std::string_view spoken; ///< what a screen reader says: "Re(Zs), ohm"
};

/// The one table of the quantities' texts, in the order of Quantity. Each text is a literal, so
/// its data() ends in a NUL.
inline constexpr std::array<QuantityTexts, 15> quantityTable {{
    {Quantity::ReZs, "Re(Zs)", "[Ω]", "Re(Zs), ohm"},
    {Quantity::ImZs, "Im(Zs)", "[Ω]", "Im(Zs), ohm"},
    {Quantity::ReZL, "Re(ZL)", "[Ω]", "Re(ZL), ohm"},
    {Quantity::ImZL, "Im(ZL)", "[Ω]", "Im(ZL), ohm"},
    {Quantity::Frequency, "f", "[MHz]", "f, MHz"},
    {Quantity::C, "C", "[pF]", "C, pF"},
    {Quantity::L, "L", "[uH]", "L, µH"},
    {Quantity::GeneratorCapacitor, "-Im(Zs) è un condensatore di valore:", "[pF]",
        "Condensatore per -Im(Zs), pF"},
    {Quantity::GeneratorInductor, "-Im(Zs) è un induttore di valore:", "[uH]",
        "Induttore per -Im(Zs), µH"},
    {Quantity::LoadCapacitor, "-Im(ZL) è un condensatore di valore:", "[pF]",
        "Condensatore per -Im(ZL), pF"},
    {Quantity::LoadInductor, "-Im(ZL) è un induttore di valore:", "[uH]",
        "Induttore per -Im(ZL), µH"},
    {Quantity::ReZi, "Re(Zi)", "[Ω]", "Re(Zi), ohm"},
    {Quantity::ImZi, "Im(Zi)", "[Ω]", "Im(Zi), ohm"},
    {Quantity::ReZo, "Re(Zo)", "[Ω]", "Re(Zo), ohm"},
    {Quantity::ImZo, "Im(Zo)", "[Ω]", "Im(Zo), ohm"},
}};

/// The texts of a quantity.
constexpr const QuantityTexts &quantityTexts(Quantity quantity)
{
    return quantityTable[static_cast<std::size_t>(quantity)];
}

// Whether the table is in the order of the enumeration, so that a look-up is an index.
constexpr bool quantityTableInOrder()
{
    for (std::size_t i = 0; i < quantityTable.size(); ++i)
        if (static_cast<std::size_t>(quantityTable[i].quantity) != i)
            return false;
    return true;
}

static_assert(quantityTableInOrder());

} // namespace velunor::input
