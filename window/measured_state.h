#pragma once

#include "report/measured_terminals.h"
#include "touchstone/one_port.h"
#include "window/main_window.h"

#include <memory>
#include <optional>
#include <string>

namespace velunor::window {

/// Which side of the network a file measures.
enum class MeasuredSide { Source, Load };

/// What the response uses for the fields as they stand: the measured terminals whose fields
/// still hold the texts their file gives at the f of Text5, and a line that names the files or
/// says that the fields no longer match them (empty when no file was loaded).
struct MeasuredUse
{
    report::MeasuredTerminals terminals;
    std::string note;
};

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

    /// The two texts a file gives at fMHz, Re and Im; absent outside its range or where the
    /// impedance is not finite.
    static std::optional<std::pair<std::string, std::string>> textsAt(
        const touchstone::OnePort &file, double fMHz);

private:
    std::shared_ptr<const touchstone::OnePort> m_source;
    std::shared_ptr<const touchstone::OnePort> m_load;
};

} // namespace velunor::window
