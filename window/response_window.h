#pragma once

#include "calc/circuit_model.h"
#include "calc/real_build.h"
#include "calc/response.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace velunor::window {

class ResponsePlot;
class RealPartsPanel;

/// The line under the plot: the return loss at f and the 10 dB and 20 dB bands, in MHz.
QString responseSummary(double designMHz, const calc::Response &response);

/// "Risposta in frequenza": the return loss of the circuit built from the shown values, over
/// frequency, with a line that gives it at f and the two bands. A window of its own, made the
/// first time it is asked for.
class ResponseWindow : public QWidget
{
public:
    explicit ResponseWindow(QWidget *parent = nullptr);

    /// Analyses the circuit and shows its curve and summary; note, when not empty, is a line
    /// under the summary (what the generator and the load are).
    void showCircuit(const calc::BuiltCircuit &circuit, const QString &note = {});
    /// Analyses any model over its own range (a measured load's), with its curve, summary and
    /// note.
    void showModel(const calc::CircuitModel &model, double designMHz, const QString &note);
    /// Shows no curve, and the message that says why.
    void showUnavailable(const QString &message);

private:
    // The real build of the shown circuit with the panel's settings: its curve, its figures in
    // the summary and its parts list; a refused setting leaves the last good ones shown.
    void showBuild();
    void setNote(const QString &note);

    ResponsePlot *m_plot = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_note = nullptr;
    RealPartsPanel *m_parts = nullptr;
    std::optional<calc::BuiltCircuit> m_circuit;
    calc::Response m_response;
    calc::BuildOptions m_options;
};

} // namespace velunor::window
