#include "window/response_window.h"

#include "window/eye_icon.h"
#include "window/real_parts_panel.h"
#include "window/response_plot.h"

#include "report/build_report.h"

#include <QLabel>
#include <QVBoxLayout>

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace velunor::window {

namespace {

// Enough points for a smooth curve at any window width.
constexpr int sweepPoints = 601;

// A frequency as a reader writes it: the shortest digits that give the value back, without an
// exponent unless the value is very large or very small.
QString plainNumber(double value)
{
    std::array<char, 64> buffer {};
    const double size = std::fabs(value);
    const auto format
        = size >= 1e-6 && size < 1e15 ? std::chars_format::fixed : std::chars_format::general;
    const auto [end, error]
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format);
    if (error != std::errc())
        return QString::number(value, 'g', 17);
    return QString::fromLatin1(buffer.data(), static_cast<qsizetype>(end - buffer.data()));
}

// A band edge to the four significant digits it is known to.
QString edgeText(const std::optional<double> &edgeMHz)
{
    if (!edgeMHz)
        return QStringLiteral("oltre l'intervallo");
    return plainNumber(QString::number(*edgeMHz, 'g', 4).toDouble());
}

QString bandText(const char *name, const std::optional<calc::Band> &band)
{
    QString text = QString::fromUtf8(name) + QStringLiteral(": ");
    if (!band)
        return text + QStringLiteral("non raggiunta");
    if (!band->lowMHz && !band->highMHz)
        return text + QStringLiteral("oltre l'intervallo da entrambi i lati");
    // Digits meet at a plain dash; words need room around it.
    const QString dash
        = band->lowMHz && band->highMHz ? QStringLiteral("–") : QStringLiteral(" – ");
    return text + edgeText(band->lowMHz) + dash + edgeText(band->highMHz) + QStringLiteral(" MHz");
}

} // namespace

QString responseSummary(double designMHz, const calc::Response &response)
{
    const double rl = response.returnLossAtDesignDb;
    const QString atDesign = std::isinf(rl) && rl > 0
        ? QStringLiteral("adattamento perfetto")
        : QString::number(rl, 'f', 1) + QStringLiteral(" dB");
    return QStringLiteral("Perdita di ritorno a %1 MHz: %2; ").arg(plainNumber(designMHz), atDesign)
        + bandText("banda a 10 dB", response.band10dB) + QStringLiteral("; ")
        + bandText("banda a 20 dB", response.band20dB);
}

ResponseWindow::ResponseWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ResponseWindow"));
    setWindowTitle(QStringLiteral("Risposta in frequenza"));
    setWindowIcon(eyeIcon());

    m_plot = new ResponsePlot(this);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("ResponseSummary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("ResponseNote"));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->hide();

    m_parts = new RealPartsPanel(this);
    m_parts->setOnChange([this] { showBuild(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_plot, 1);
    layout->addWidget(m_summary);
    layout->addWidget(m_note);
    layout->addWidget(m_parts);
    resize(760, 720);
}

void ResponseWindow::showCircuit(const calc::BuiltCircuit &circuit, const QString &note)
{
    const calc::Response response = calc::analyseResponse(circuit);
    m_plot->setResponse(calc::sweepResponse(circuit, response.range, sweepPoints), response.range,
        circuit.frequencyMHz);
    m_summary->setText(responseSummary(circuit.frequencyMHz, response));
    setNote(note);
    m_circuit = circuit;
    m_response = response;
    showBuild();
}

void ResponseWindow::showBuild()
{
    if (const std::optional<calc::BuildOptions> options = m_parts->options())
        m_options = *options;
    else
        return;
    if (!m_circuit)
        return;
    const calc::RealBuild build = calc::realBuild(*m_circuit, m_options);
    m_parts->showParts(build);
    const QString ideal = responseSummary(m_circuit->frequencyMHz, m_response);
    if (m_options.ideal()) {
        m_plot->setSecondCurve({}, {});
        m_summary->setText(ideal);
        return;
    }
    m_plot->setSecondCurve(calc::sweepModel(calc::modelOf(build), m_response.range, sweepPoints),
        QStringLiteral("Componenti reali"));
    const calc::OperatingPoint point = calc::buildOperatingPoint(build);
    QString text = QStringLiteral("Componenti reali: perdita di ritorno a %1 MHz: %2 dB; "
                                  "perdita di inserzione: %3 dB")
                       .arg(plainNumber(m_circuit->frequencyMHz),
                           QString::fromStdString(report::decibelText(point.returnLossDb)),
                           QString::fromStdString(report::decibelText(-point.gainDb)));
    if (const std::optional<calc::ToleranceFigures> t = calc::drawBuilds(build, m_options))
        text += QStringLiteral("; resa a 20 dB: %1 %").arg(100 * t->yield20dB, 0, 'f', 1);
    m_summary->setText(ideal + QLatin1Char('\n') + text);
}

void ResponseWindow::showModel(
    const calc::CircuitModel &model, double designMHz, const QString &note)
{
    const calc::Response response = calc::analyseModel(model, designMHz);
    m_plot->setResponse(
        calc::sweepModel(model, response.range, sweepPoints), response.range, designMHz);
    m_summary->setText(responseSummary(designMHz, response));
    setNote(note);
    // A measured generator or load is not a circuit of parts: the panel has nothing to build.
    m_circuit.reset();
    m_parts->clearParts();
    m_plot->setSecondCurve({}, {});
}

void ResponseWindow::setNote(const QString &note)
{
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

void ResponseWindow::showUnavailable(const QString &message)
{
    m_plot->clear();
    m_summary->setText(message);
    setNote({});
    m_circuit.reset();
    m_parts->clearParts();
}

} // namespace velunor::window
