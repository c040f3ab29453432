#pragma once

#include "calc/circuit_model.h"
#include "calc/network.h"
#include "calc/real_build.h"
#include "calc/response.h"
#include "report/build_report.h"
#include "report/measured_terminals.h"
#include "report/response_summary.h"
#include "window/response_plot.h"

#include <QAction>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace velunor::window {

class RealPartsPanel;
class ResponsePlot;
class SmithChart;
class TransmissionPlot;

/// "Risposta in frequenza": the return loss of the circuit built from the shown values over
/// frequency, sampled where it bends, and its Smith chart, with a summary of the figures and a
/// table of them. The title names the design; with no current design (after Reset, or a Calcola
/// that was refused or stopped at a limit) it shows no curve and says so. A window of its own,
/// made the first time it is asked for; its size and place are kept between runs.
class ResponseWindow : public QWidget
{
public:
    explicit ResponseWindow(QWidget *parent = nullptr);
    ~ResponseWindow() override;

    /// Analyses the circuit as built and shows its curve, chart, summary and figures, with the
    /// real build of the panel "Componenti reali"; note, when not empty, is a line under the
    /// summary (what the generator and the load are).
    void showCircuit(const calc::BuiltCircuit &circuit, const QString &note = {});
    /// The same with a measured generator or load in place of its one-element model, over the
    /// range the files cover; the panel builds the circuit's parts between the same terminals.
    void showMeasured(const calc::BuiltCircuit &circuit, const report::MeasuredTerminals &terminals,
        const QString &note);
    /// The same for a network chosen in "Scegli la rete": its lossless model between the
    /// terminals at f, the title naming the design and the network, the panel building its
    /// elements.
    void showNetwork(const calc::Network &network);
    /// Marks a band design's band, worst point and Bode–Fano limit on the return-loss plot, until
    /// the next design shown; none removes them.
    void setBandMatch(std::optional<PlotBandMatch> match);
    /// Shows no curve, and the message that says why.
    void showUnavailable(const QString &message);
    /// Shows that there is no current design: the last one is gone from the window.
    void showNoDesign();

    /// Fills a right-click menu for the plot or the chart: "Copia immagine", "Copia dati",
    /// "Salva…".
    void fillContextMenu(QMenu &menu, QWidget &source);
    /// The data behind the plot or the chart, tab-separated, with a header line.
    QString dataText(const QWidget &source, QChar separator = QLatin1Char('\t')) const;
    /// Saves the plot or the chart: a PNG or SVG picture, or the data as CSV, by the file's
    /// suffix. False where the file cannot be written.
    bool saveTo(QWidget &source, const QString &path) const;
    /// Writes the network shown (the chosen one, or the first design; its real build with the
    /// parts' losses where the panel asks for one) as a Touchstone 1.1 two-port against the
    /// chart's Z0, port 1 at the generator, at the frequencies of the plot's curve. False where
    /// there is no design or the file cannot be written.
    bool saveTouchstone(const QString &path) const;
    /// The action that copies the seed's deck, which Ctrl+Shift+N here takes while the seed's
    /// network is shown; the window shares the other actions of the main window as they are.
    void setSeedNetlist(QAction *seed);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    /// The real build of the panel's settings, as the window shows it.
    struct BuildShown
    {
        std::optional<calc::Series> seriesC; ///< the parts it was built of
        std::optional<calc::Series> seriesL;
        calc::CircuitModel model;
        report::BuildSummary figures;
    };
    /// What the window shows: the design, or no design and why; everything drawn or written
    /// comes from it.
    struct Shown
    {
        std::optional<calc::CircuitModel> model; ///< none: no current design
        std::optional<calc::BuiltCircuit> circuit; ///< the circuit built from the shown values
        std::optional<calc::Network> network; ///< the network chosen, in place of the circuit
        report::MeasuredTerminals terminals; ///< the measured generator or load, if any
        double designMHz = 0;
        calc::Response response;
        QString title;
        QString summary; ///< the ideal design's figures, or why there is no design
        QString note;
        std::optional<calc::RealBuild> parts; ///< the parts bought for the design
        std::optional<BuildShown> build; ///< the real build, where it differs from the ideal
        bool settingRefused = false; ///< a panel setting is refused; the panel tells it
    };

    void showDesign(const calc::CircuitModel &model, double designMHz, const QString &designName,
        const QString &note, const std::optional<calc::BuiltCircuit> &circuit,
        const report::MeasuredTerminals &terminals, const std::optional<calc::Network> &network);
    /// The parts and the real build of the shown circuit with the panel's settings; a refused
    /// setting leaves the last good build while it is of the same parts.
    void updateBuild();
    void onPanelChange();
    /// Shows what m_shown holds; a new design gets the view that fits its band, a new build
    /// keeps the view.
    void present(bool newDesign);
    /// Fills the table of figures with one row each.
    void showFigures(const std::vector<report::FigureRow> &rows);
    void setNote(const QString &note);
    void setDesignShown(bool shown);
    void updateLocus();
    void describe();
    void applyReference();
    /// Tells a screen reader the return loss at f, with the real build's (`build`, already
    /// spoken) where it is drawn, or why there is no curve.
    void announce(const QString &build = {});
    /// The next tab, or the one before for a step of −1, round.
    void switchTab(int step);
    /// Copies the deck of the chosen network shown, of its real build where the panel asks for
    /// one; false, copying nothing, where the window shows no chosen network.
    bool copyNetworkNetlist();
    void keepTextsWhole();

    ResponsePlot *m_plot = nullptr;
    SmithChart *m_chart = nullptr;
    QTabWidget *m_tabs = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_readout = nullptr;
    QLabel *m_note = nullptr;
    RealPartsPanel *m_parts = nullptr;
    QTableWidget *m_figures = nullptr;
    TransmissionPlot *m_transmission = nullptr;
    QLineEdit *m_z0Field = nullptr;
    QPushButton *m_bandView = nullptr;
    QPushButton *m_fullView = nullptr;
    QPointer<QAction> m_seedNetlist;

    Shown m_shown;
    QString m_summaryText; ///< the summary as it reads, without the marks that keep ranges whole
    double m_z0 = 50;
};

} // namespace velunor::window
