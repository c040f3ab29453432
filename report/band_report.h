#pragma once

#include "calc/band_design.h"
#include "calc/network_figures.h"
#include "report/build_report.h"
#include "report/design_report.h"
#include "report/network_choice.h"

#include <optional>
#include <string>
#include <string_view>

namespace velunor::report {

// The texts of a match over a band: the band designs of velunor-calc --band, each beside the
// Bode–Fano limit of the load.

/// What a band run asks for: the band and the topology, none for every band topology ranked.
struct BandRequest
{
    calc::FrequencyBand band;
    /// l, pi, t, ladder2, ladder3 or seed (the seed's own pi over the band, not optimised);
    /// none: "best", every band topology ranked by its worst return loss.
    std::optional<calc::Topology> topology;
};

/// Reads "F1:F2" (MHz, two numbers) into band; the message where the text is not two numbers.
/// The edges are checked against the design later (bandMessage).
std::optional<std::string> readBand(std::string_view text, calc::FrequencyBand &band);

/// Reads the topology of a band run (l, pi, t, ladder2, ladder3, seed, best); the message where
/// it is none of them.
std::optional<std::string> readBandNetwork(
    std::string_view text, std::optional<calc::Topology> &topology);

/// The figures of one band design beside the limit: its worst return loss over the band, where,
/// and its ratio to the bound; for a real build, the build's own.
struct BandFigures
{
    calc::BandDesign design;
    /// The network's figures around f (return loss, bands, loaded Q, harmonics) between the
    /// terminals of the band design.
    calc::NetworkFigures figures;
    calc::BodeFanoLimit limit;
    double ratio = 0; ///< worst return loss / bound; 0 where the bound is infinite
    /// The real build's worst return loss and ratio, where the options are not ideal.
    std::optional<calc::WorstPoint> buildWorst;
    std::optional<double> buildRatio;
    std::optional<calc::RealBuild> build; ///< the real build, where the options ask for one
    calc::CircuitModel terminals; ///< the generator and the load of the band design
};

/// The band designs of a run (one, or every topology ranked) over the terminals of the design
/// of texts (measured where options.measured has them), or the reason there are none: a refused
/// design, a band that is empty, does not hold f or leaves a measured file's range.
using BandFiguresOrReason = std::variant<std::vector<BandFigures>, Reason>;
BandFiguresOrReason bandFigures(
    const input::FieldTexts &texts, const BandRequest &request, const DesignOptions &options);

/// The tab-separated text of a band run: the band, the load's Q and the limit, then for each
/// design (ranked) its topology, its elements, its worst return loss, where, and its ratio to
/// the limit; with a build, the build's worst return loss and ratio.
TextOrReason bandSummary(
    const input::FieldTexts &texts, const BandRequest &request, const DesignOptions &options);

/// The JSON object of a band run: the object of json(texts, evaluation, options), with
/// `network` (the object of networkJsonText: topology, variant, q, elements from the generator
/// with name, position, kind, value in F or H and text, and the network's figures around f) and
/// `band_match` (low_mhz, high_mhz, worst_rl_db, worst_at_mhz, load_q, bode_fano_db, ratio; with a
/// build, `build`: worst_rl_db, worst_at_mhz, ratio, past_limit) of the best design, and
/// `band_designs`, every design ranked, each with its `network` and `band_match`. Where there is no
/// design, `band_error` holds the message. The second member is the reason where the run is
/// refused.
std::pair<std::string, std::optional<Reason>> bandJson(
    const input::FieldTexts &texts, const BandRequest &request, const DesignOptions &options);

/// The SPICE deck of the best band design (networkNetlist), of its real build where the options
/// ask for one.
TextOrReason bandNetlist(
    const input::FieldTexts &texts, const BandRequest &request, const DesignOptions &options);

/// How many evenly spaced frequencies the band's sweep takes.
inline constexpr int bandSweepPoints = 401;

/// The sweep of the best band design: frequency and return loss, tab-separated, after a header
/// line starting with "#", at bandSweepPoints evenly spaced frequencies from F1 − (F2 − F1) to
/// F2 + (F2 − F1) (kept above zero and within the terminals' range); with a build, its return
/// loss as a third column.
TextOrReason bandSweep(
    const input::FieldTexts &texts, const BandRequest &request, const DesignOptions &options);

// The band designs of the network window: the typed generator and load of its design.

/// Reads the window's two band fields (MHz) and checks the band against the design at f; the
/// Italian message where the band is refused (not numbers, empty, not holding f), band left as
/// it was.
std::optional<std::string> readWindowBand(
    std::string_view low, std::string_view high, double designMHz, calc::FrequencyBand &band);

/// The band design of every band topology, ranked by worst return loss, between the typed
/// generator and load of a built circuit, as bandFigures gives them for its texts without
/// options; the reason where there are none.
BandFiguresOrReason bandFiguresOf(const calc::BuiltCircuit &circuit, calc::FrequencyBand band);

/// A band design as the window names it: "Scala a tre sezioni passa-basso sulla banda".
std::string bandDesignName(const calc::Network &network);

/// The headers of the two columns the table of candidates gains after the name while it lists
/// band designs.
std::vector<std::string> bandColumns();

/// A band design's row: its own name, its worst return loss over the band and its ratio to the
/// Bode–Fano limit, then the other cells of candidateCells.
std::vector<CandidateCell> bandCells(const BandFigures &figures);

/// What a band design does over its band, for the window and a screen reader: "Sulla banda da
/// 3.5 a 3.8 MHz: RL minima 12.34 dB a 3.5 MHz; limite di Bode–Fano 20.1 dB (Q del carico
/// 12.345); rapporto al limite 0.614."
std::string bandMatchText(const BandFigures &figures, calc::FrequencyBand band);

} // namespace velunor::report
