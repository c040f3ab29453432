#pragma once

#include "input/fields.h"
#include "report/evaluation.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace velunor::report {

/// A text for the clipboard or standard output, or the reason there is none.
using TextOrReason = std::variant<std::string, Reason>;

/// The tab-separated summary: the five inputs as typed with captions and units, then every
/// value Calcola shows with its caption and unit, one per line; at equal resistances the
/// no-network message as the last line.
TextOrReason summary(const input::FieldTexts &texts);

/// A SPICE deck that ngspice runs as it is, around the subcircuit velunor_match (gen, load).
TextOrReason netlist(const input::FieldTexts &texts);

/// The object of `velunor-calc --json`, with a final newline: the inputs and the message, then
/// for a designed evaluation the shown texts, the values at full precision, the return loss, the
/// bands, their widths in Hz (`band_10db_width_hz`, `band_20db_width_hz`), the loaded Q
/// (`loaded_q`) and `smith`: {`z0`: 50, `path`: [re, im] of the reflection coefficient at each
/// node of the design at f, from the load to the generator}; null where unknown or unbuildable.
std::string json(const input::FieldTexts &texts, const Evaluation &evaluation);

/// The header line of `velunor-calc --batch`, tab-separated, with its newline.
std::string_view batchHeader();

/// Appends to out the row of one line of `velunor-calc --batch` (the line without its line end):
/// the five tab-separated fields as given, then the texts and numbers of their evaluation, or a
/// message where the line does not have five fields. With its newline. True when the line gave a
/// design; false when it was refused, reached a limit or does not have five fields.
bool appendBatchRow(std::string &out, std::string_view line);

/// The same, then hands the line's evaluation, once its row is written, to then: null where the
/// line does not have five fields. The build's and the chosen network's columns follow from it.
bool appendBatchRow(
    std::string &out, std::string_view line, const std::function<void(const Evaluation *)> &then);

/// The message of a batch line with `fields` tab-separated fields instead of five.
std::string fieldCountMessage(std::size_t fields);

/// How many evenly spaced frequencies a plain sweep takes.
inline constexpr int sweepPoints = 201;

/// The table of `velunor-calc --sweep`: frequency in MHz and return loss in dB, tab-separated,
/// after a header line starting with "#": the points the response window draws, sampled where
/// the curve bends over the range it is shown over, f and the band edges among them.
TextOrReason sweep(const input::FieldTexts &texts);

} // namespace velunor::report
