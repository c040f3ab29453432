#pragma once

#include "calc/matching_network.h"
#include "calc/network.h"
#include "calc/network_figures.h"
#include "report/band_report.h"
#include "report/evaluation.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace velunor::window {

class NetworkSchematic;

/// "Scegli la rete": every network for the design of the main window (the seed's pi, each L, the
/// pi and the T of the typed loaded Q, low-pass and high-pass) in a sortable table with its
/// figures; the chosen one drawn from its ladder with its values, and its figures below. A
/// window of its own, made the first time it is asked for. It shows only what it is given: the
/// main window gives it each design it designs, or the reason there is none.
class NetworkWindow : public QWidget
{
public:
    explicit NetworkWindow(QWidget *parent = nullptr);
    ~NetworkWindow() override;

    /// The candidates for the design of a run, at the Q of the field where it is accepted (none
    /// of the pi and the T otherwise); the choice of topology and variant is kept where the
    /// design has such a network. A run without a buildable circuit shows its reason.
    void showDesign(const report::Evaluation &run);
    /// Shows no candidates, and the message that says why.
    void showUnavailable(const QString &message);
    /// Shows that there is no current design.
    void showNoDesign();

    /// The seed's design the candidates belong to; none while there is no current design.
    const std::optional<calc::BuiltCircuit> &design() const { return m_seed; }
    /// The chosen network; none while there is no current design.
    std::optional<calc::Network> chosenNetwork() const;

    /// The chosen band design with its band, where a band design is chosen.
    struct BandMatch
    {
        calc::FrequencyBand band;
        report::BandFigures figures;
    };
    std::optional<BandMatch> chosenBandMatch() const;
    /// Whether a band optimisation is running.

    /// Called when the user chooses another network (the topology, the variant, a row of the
    /// table or a new Q); not when a design is given.
    void setOnChoice(std::function<void()> onChoice) { m_onChoice = std::move(onChoice); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    /// What the user chose, kept across designs: the topology, the variant, and which of the
    /// networks of that kind (an L may have two of a variant).
    struct Choice
    {
        calc::Topology topology = calc::Topology::Seed;
        calc::Variant variant = calc::Variant::LowPass;
        int ordinal = 0;
    };
    void setCandidates(std::optional<double> q);
    void fillTable();
    void choose(std::size_t index);
    std::size_t indexOf(const Choice &choice) const;
    Choice choiceOf(std::size_t index) const;
    void topologyOrVariantChosen();
    void rowChosen(int row);
    void qEdited();
    std::optional<double> readQ();
    void announce();
    void optimiseOverBand();
    void bandEdited();
    void abandonBandRun();
    void showBandResult(unsigned run, const report::BandFiguresOrReason &result);
    void showBandMessage(const QString &message);

    QComboBox *m_topology = nullptr;
    QComboBox *m_variant = nullptr;
    QLineEdit *m_q = nullptr;
    QLabel *m_qMessage = nullptr;
    QLabel *m_designName = nullptr;
    QTableWidget *m_table = nullptr;
    NetworkSchematic *m_schematic = nullptr;
    QLabel *m_summary = nullptr;
    QLineEdit *m_bandLow = nullptr;
    QLineEdit *m_bandHigh = nullptr;
    QPushButton *m_bandOptimise = nullptr;
    QPushButton *m_bandCancel = nullptr;
    QProgressBar *m_bandProgress = nullptr;
    QLabel *m_bandMessage = nullptr;

    std::optional<report::Evaluation> m_run;
    std::optional<calc::BuiltCircuit> m_seed;
    std::vector<calc::Network> m_candidates;
    std::vector<calc::NetworkFigures> m_figures;
    std::size_t m_chosen = 0;
    Choice m_choice;
    std::function<void()> m_onChoice;
    /// The band designs listed, in the order of m_candidates; empty while the table lists the
    /// ordinary candidates.
    std::vector<report::BandFigures> m_band;
    calc::FrequencyBand m_bandRange;
    /// The run a band optimisation answers: every change of the design or the band moves it on,
    /// and a result of another run is dropped.
    unsigned m_bandRun = 0;
};

} // namespace velunor::window
