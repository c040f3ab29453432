#pragma once

// The texts of the networks beside the seed's design: the one chosen by its topology, variant
// and Q, and the comparison of every candidate; as plain lines, JSON, a SPICE deck and a sweep.

#include "calc/network.h"
#include "calc/network_design.h"
#include "calc/network_figures.h"
#include "report/build_choice_report.h"
#include "report/build_report.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velunor::report {

/// The loaded Q of a pi or a T where none is asked for: 10, or the network's least Q where that
/// is higher.
inline constexpr double defaultNetworkQ = 10;

/// Which network is asked for. The seed's design has no variant and no Q; an L network has the
/// Q its two resistances give.
struct NetworkChoice
{
    calc::Topology topology = calc::Topology::Seed;
    calc::Variant variant = calc::Variant::LowPass;
    std::optional<double> q; ///< pi and T only; absent: defaultQ
};

/// The least Q of a network as the messages write it: the minimum rounded up to two decimals,
/// so that the number written is itself accepted (√3 = 1.7320… is written 1.74).
std::string minimumQText(double minimum);

/// The refusal of a Q below a network's least: "Q deve essere almeno 1.74 per questa rete".
std::string minimumQMessage(double minimum);

/// Reads the Q of --q: a finite number above zero; the Italian message where it is not.
std::optional<std::string> readNetworkQ(std::string_view text, double &q);

/// Reads a topology of --network: seed, l, pi or t.
std::optional<std::string> readTopology(std::string_view text, calc::Topology &topology);

/// How the candidates are ordered.
enum class NetworkRank {
    Bandwidth, ///< the widest 3 dB band first
    Harmonics, ///< the lowest gain at 2f first, then at 3f
    Parts, ///< the fewest parts first, then the lowest gain at 2f
};

/// Reads a rank of --rank: bandwidth, harmonics or parts.
std::optional<std::string> readRank(std::string_view text, NetworkRank &rank);

/// The name of a rank as --rank takes it.
std::string_view rankName(NetworkRank rank);

/// The terminals of a designed evaluation, as the designs take them.
calc::Terminals terminalsOf(const Evaluation &evaluation);

/// The Q a pi or a T is designed at: the one asked, or defaultNetworkQ raised to the least Q
/// the terminals allow (as minimumQText writes it).
double designQ(calc::Topology topology, const calc::Terminals &terminals, std::optional<double> q);

/// The network chosen, or why there is none: the evaluation's reason (a refusal, a limit, a
/// circuit that cannot be built), a Q below the least (minimumQMessage), or no design. For the
/// seed, its built circuit; for L, the solution of the asked variant of lowest Q, the shunt at
/// the load side where two have the same Q.
std::variant<calc::Network, Reason> chosenNetwork(
    const Evaluation &evaluation, const NetworkChoice &choice);

/// The network's name as the texts write it: "pi passa-basso, Q 10", "L passa-alto, Q 1.73",
/// "pi del progetto".
std::string networkTitle(const calc::Network &network);

/// One candidate of a comparison: the network with its figures, or the reason it cannot be made
/// (a Q below its least), its topology and variant kept.
struct Candidate
{
    calc::Network network;
    calc::NetworkFigures figures;
    std::optional<std::string> reason;
};

/// Every network for the design, in rank order: the seed's, each L solution, pi and T low-pass
/// and high-pass at q (or each at designQ). Those that cannot be made come last.
std::variant<std::vector<Candidate>, Reason> candidates(
    const Evaluation &evaluation, std::optional<double> q, NetworkRank rank);

/// Orders candidates by rank, stably; those with a reason last.
void rankCandidates(std::vector<Candidate> &list, NetworkRank rank);

/// The lines of a network's figures, tab-separated (caption, value, unit): the return loss at
/// f, the 3, 10 and 20 dB bands, the loaded Q (f over the 3 dB width), the gains at 2f to 5f and
/// the number of parts.
std::string figureLines(const calc::NetworkFigures &figures);

/// The plain text of velunor-calc for a chosen network: for the seed, its plain text (with the
/// build's lines) then its figure lines; for another network, the five inputs, the network's
/// name, one line per element (its name and position, its value as a parts list writes it),
/// the figure lines, then the build's lines where the options ask for a build.
/// With choices, the build's lines are those of choiceLines for the chosen network's build.
TextOrReason networkSummary(const input::FieldTexts &texts, const NetworkChoice &choice,
    const calc::BuildOptions &options, const ChoiceOptions &extra = ChoiceOptions {});

/// The "network" object of the JSON text, with a final newline where printed alone.
std::string networkJsonText(const calc::Network &network, const calc::NetworkFigures &figures);

/// The JSON object of velunor-calc for a chosen network: the plain object (the seed's design, as
/// without a network) with "network" after it, and "build" of the chosen network where the
/// options ask for one. Where no network can be made the "network" object holds topology,
/// variant, q and "reason". True in `made` when the network was made.
/// With choices, "build" and "stress" as addChoiceJson writes them.
std::string networkJson(const input::FieldTexts &texts, const Evaluation &evaluation,
    const NetworkChoice &choice, const calc::BuildOptions &options, bool &made,
    const ChoiceOptions &extra = ChoiceOptions {});

/// The lines of --compare: a header, then one tab-separated line per candidate in rank order.
TextOrReason compareText(const input::FieldTexts &texts, std::optional<double> q, NetworkRank rank);

/// The JSON object of --compare --json: inputs, message, rank, q (as asked, or null) and
/// "networks", the candidates' objects in rank order. True in `made` when the design has
/// candidates.
std::string compareJson(const input::FieldTexts &texts, const Evaluation &evaluation,
    std::optional<double> q, NetworkRank rank, bool &made);

/// The SPICE deck of any network: its elements from gen to load at full precision (or the real
/// build's parts, each lossy one with its series resistance |X|/Q at f), the load fed through
/// VLOADI; at f it prints real(zin), imag(zin), rl_db and gain_db, then gain_2f_db and
/// gain_3f_db from two more analyses at 2f and 3f.
TextOrReason networkNetlist(
    const input::FieldTexts &texts, const calc::Network &network, const calc::RealBuild *build);

/// The deck of velunor-calc for a chosen network; its build is the one the goal chooses.
TextOrReason networkNetlist(const input::FieldTexts &texts, const NetworkChoice &choice,
    const calc::BuildOptions &options, const ChoiceOptions &extra = ChoiceOptions {});

/// The sweep of a chosen network: frequency, return loss and transducer gain (dB) at the points
/// the response window draws; with harmonics from f/2 to 5f, 2f to 5f among the points; with a
/// build, its return loss and gain as two more columns.
TextOrReason networkSweep(const input::FieldTexts &texts, const NetworkChoice &choice,
    const calc::BuildOptions &options, bool harmonics,
    const ChoiceOptions &extra = ChoiceOptions {});

/// The nearest build of the chosen network (the seed's design as its own build), or why there
/// is none.
std::variant<calc::RealBuild, Reason> nearestBuild(
    const Evaluation &evaluation, const NetworkChoice &choice, const calc::BuildOptions &options);

/// Why the choices cannot serve the chosen network's build (a part to trim it does not have, a
/// band that does not hold f); nothing where they can, or where there is no build to judge.
std::optional<std::string> choiceRefusal(const Evaluation &evaluation, const NetworkChoice &choice,
    const calc::BuildOptions &options, const ChoiceOptions &extra);

/// The chosen network as a Touchstone two-port (touchstoneText) against z0 ohms: the ideal
/// network, or its chosen build with the parts' losses where the options ask for a build; at
/// the frequencies of the sweep of the same options, or at 201 evenly spaced over the band.
TextOrReason networkTouchstone(const input::FieldTexts &texts, const NetworkChoice &choice,
    const calc::BuildOptions &options, const ChoiceOptions &extra, double z0);

/// The header of velunor-calc --batch --network: the batch header (with the build's columns
/// where the options ask for a build), then the chosen network's columns.
std::string networkBatchHeader(const calc::BuildOptions &options);

/// The batch row of a line for a chosen network: the plain row, the build's cells of the chosen
/// network where the options ask for a build, then its topology, variant, Q, number of parts,
/// return loss at f, 3 dB band, loaded Q, gains at 2f to 5f and elements
/// (position:kind:value in F or H, space-separated); empty cells where no network is made. True
/// when the line gave a design and the network was made.
bool appendNetworkBatchRow(std::string &out, std::string_view line, const NetworkChoice &choice,
    const calc::BuildOptions &options);

} // namespace velunor::report
