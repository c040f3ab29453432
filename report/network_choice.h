#pragma once

#include "calc/network.h"
#include "calc/network_design.h"
#include "calc/network_figures.h"
#include "calc/transmission.h"
#include "report/network_report.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velunor::report {

// The texts of the choice of network: the candidates of a design, their names, the cells of
// their table, the reading of the loaded Q asked of the pi and the T, and the values of a network
// for the clipboard. Plain C++; the window only shows them.

/// The terminals of a network at its design frequency.
calc::Terminals terminalsOf(const calc::Network &network);

/// The networks the window lists for a designed evaluation: every candidate of --compare at
/// loaded Q q, ranked as --compare ranks them by default (the lowest gain at 2f first), those
/// that cannot be made left out; without a q (a refused one), the seed's and the L networks
/// alone. None where the evaluation gives no buildable circuit.
std::vector<Candidate> windowCandidates(const Evaluation &evaluation, std::optional<double> q);

/// The least loaded Q both the pi and the T can have between these terminals.
double leastNetworkQ(const calc::Terminals &terminals);

/// The least Q as the refusal writes it: rounded up to two decimals, so that the value written
/// is itself accepted ("1.74" for √3).
std::string leastQText(const calc::Terminals &terminals);

/// Reads the loaded Q asked of the pi and the T: a number above zero as readNetworkQ(text, q)
/// reads it, at least leastNetworkQ; the Italian message that refuses it, where it is refused,
/// and q is then left as it was: "Q deve essere almeno 1.74 per questa rete".
std::optional<std::string> readNetworkQ(
    std::string_view text, const calc::Terminals &terminals, double &q);

/// A network as the window names it: "Pi di partenza (condensatori uguali)", "L passa-basso,
/// parallelo lato carico, Q 1.73", "Pi greco passa-alto, Q 10", "T passa-basso, Q 10".
std::string networkName(const calc::Network &network);

/// An element's value as the schematic writes it at its part: five significant digits with an
/// SI prefix, "2.2508 nF", "11 µH".
std::string elementValueText(const calc::NetworkElement &element);

/// "in serie" or "in parallelo".
std::string_view positionText(calc::Position position);

/// One cell of the table of candidates: its text and the number it sorts by (NaN where there is
/// none: such cells sort after every number).
struct CandidateCell
{
    std::string text;
    double key = 0;
};

/// The headers of the table of candidates, in the order of candidateCells.
std::vector<std::string> candidateColumns();

/// A candidate's row: its name, the return loss at f, the 3, 10 and 20 dB bandwidths, the loaded
/// Q, the gains at 2f to 5f and the number of parts.
std::vector<CandidateCell> candidateCells(
    const calc::Network &network, const calc::NetworkFigures &figures);

/// What a network does, in one paragraph for the window and a screen reader: its name and parts,
/// the return loss at f, the three bands with the loaded Q, and the gain at each harmonic.
std::string networkFiguresText(const calc::Network &network, const calc::NetworkFigures &figures);

/// The schematic told from the generator to the load, for a screen reader: each element with its
/// position, kind, name and value.
std::string networkDescription(const calc::Network &network);

/// The values of a network for the clipboard: a line naming the network and the design, a
/// header, then one tab-separated line per element from the generator (name, position, value as
/// a parts list writes it, value in F or H with the same digits).
std::string networkValues(const calc::Network &network);

/// The SPICE deck of a network (networkNetlist), its heading giving the terminals as the
/// shortest numbers of their values; of the real build where one is given.
TextOrReason networkNetlistText(const calc::Network &network, const calc::RealBuild *build);

/// A mark's name on the transmission plot: "f", "2f" … "5f".
std::string harmonicName(int n);

/// What the transmission plot shows, for a screen reader: the gain at f and at each harmonic
/// marked, "Guadagno di trasduttore da f/2 a 5f. A f (14 MHz): 0.00 dB; a 2f (28 MHz): -32.82 dB…".
std::string transmissionText(const std::vector<calc::HarmonicMark> &marks);

} // namespace velunor::report
