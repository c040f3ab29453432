#pragma once

#include "report/measured_design.h"
#include "touchstone/one_port.h"
#include "window/main_window.h"

#include <memory>

namespace velunor::window {

/// Which side of the network a file measures.
using MeasuredSide = report::MeasuredSide;

/// What the response uses for the fields as they stand (report::measuredUse).
using MeasuredUse = report::MeasuredUse;

/// The files last loaded into the generator's and the load's fields. A file stays remembered,
/// but it is used only while its side's two fields hold exactly the shortest texts of its
/// impedance at the f that Text5 holds.
class MeasuredState
{
public:
    /// Remembers a file loaded into a side, replacing the one before.
    void remember(MeasuredSide side, std::shared_ptr<const touchstone::OnePort> file);

    /// The measured terminals for these field texts.
    MeasuredUse use(const FieldTextStore &typed) const;

private:
    std::shared_ptr<const touchstone::OnePort> m_source;
    std::shared_ptr<const touchstone::OnePort> m_load;
};

} // namespace velunor::window
