/*
 * Keeps one file pointer per side; a new file replaces that side's old one, and each query passes
 * both to report::measuredUse() afresh.
 */
#include "window/measured_state.h"

namespace velunor::window {

void MeasuredState::remember(MeasuredSide side, std::shared_ptr<const touchstone::OnePort> file)
{
    (side == MeasuredSide::Source ? m_source : m_load) = std::move(file);
}

MeasuredUse MeasuredState::use(const FieldTextStore &typed) const
{
    return report::measuredUse(
        m_source, m_load, input::FieldTexts {typed[0], typed[1], typed[2], typed[3], typed[4]});
}

} // namespace velunor::window
