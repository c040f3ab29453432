#pragma once

#include "report/design_report.h"

#include <string>
#include <variant>

namespace velunor::test {

/// Whether a text was given rather than a reason.
inline bool hasText(const report::TextOrReason &result)
{
    return std::holds_alternative<std::string>(result);
}

/// The text given, or an empty text where there is a reason.
inline std::string textOf(const report::TextOrReason &result)
{
    const auto *text = std::get_if<std::string>(&result);
    return text ? *text : std::string();
}

/// The reason's message, or an empty text where a text was given.
inline std::string reasonOf(const report::TextOrReason &result)
{
    const auto *reason = std::get_if<report::Reason>(&result);
    return reason ? reason->message : std::string();
}

/// The reason's message, or an empty text where there is a circuit.
inline std::string reasonOf(const report::CircuitOrReason &result)
{
    const auto *reason = std::get_if<report::Reason>(&result);
    return reason ? reason->message : std::string();
}

/// The circuit of five field texts that must give one.
inline calc::BuiltCircuit builtCircuitOf(const input::FieldTexts &texts)
{
    return std::get<calc::BuiltCircuit>(report::buildableCircuit(report::evaluate(texts)));
}

} // namespace velunor::test
