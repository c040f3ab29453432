#include "window/response_window.h"

#include "calc/adaptive_sweep.h"
#include "calc/smith.h"
#include "calc/transmission.h"
#include "report/build_report.h"
#include "report/network_choice.h"
#include "report/number_text.h"
#include "report/response_summary.h"
#include "report/spoken_text.h"
#include "window/accessible.h"
#include "window/eye_icon.h"
#include "window/real_parts_panel.h"
#include "window/response_plot.h"
#include "window/smith_chart.h"
#include "window/transmission_plot.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSvgGenerator>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <iterator>
#include <variant>

namespace velunor::window {

namespace {

const QString baseTitle = QStringLiteral("Risposta in frequenza");
const QString noDesignText = QString::fromUtf8(
    "Nessun progetto corrente: premi Calcola nella finestra principale per vederne la risposta.");
const QColor builtCurveColour(0, 60, 170);

QString fromStd(const std::string &text)
{
    return QString::fromStdString(text);
}

QSettings settings()
{
    return QSettings(QStringLiteral("Velunor"), QStringLiteral("Velunor"));
}

const QString geometryKey = QStringLiteral("ResponseWindow/geometry");

QString number(double value)
{
    std::string out;
    report::appendShortest(out, value);
    return fromStd(out);
}

// How many points the locus of Zin takes over the view: plenty for a smooth line.
constexpr int locusPoints = 241;

} // namespace

ResponseWindow::ResponseWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    installAccessibleRoles();
    setObjectName(QStringLiteral("ResponseWindow"));
    setWindowTitle(baseTitle);
    setWindowIcon(eyeIcon());

    m_bandView = new QPushButton(QStringLiteral("Vista sulla banda"), this);
    m_bandView->setObjectName(QStringLiteral("ResponseBandView"));
    m_bandView->setToolTip(
        QStringLiteral("La vista in cui la banda a 10 dB occupa almeno un quarto "
                       "del grafico (Home, o doppio clic sul grafico)"));
    m_fullView = new QPushButton(QStringLiteral("Vista intera"), this);
    m_fullView->setObjectName(QStringLiteral("ResponseFullView"));
    m_fullView->setToolTip(QStringLiteral("Tutto l'intervallo analizzato (Fine)"));
    auto *z0Label = new QLabel(QStringLiteral("Z0 della carta di Smith [Ω]:"), this);
    m_z0Field = new QLineEdit(QStringLiteral("50"), this);
    m_z0Field->setObjectName(QStringLiteral("SmithZ0"));
    m_z0Field->setAccessibleName(
        QStringLiteral("Impedenza di riferimento Z0 della carta di Smith, ohm"));
    m_z0Field->setMaximumWidth(90);
    z0Label->setBuddy(m_z0Field);
    // A screen reader names the field by its label: the label says the same.
    z0Label->setAccessibleName(m_z0Field->accessibleName());
    tellFocusFirst(*m_z0Field);

    m_plot = new ResponsePlot(this);
    m_chart = new SmithChart(this);
    m_figures = new QTableWidget(0, 2, this);
    m_figures->setObjectName(QStringLiteral("ResponseFigures"));
    m_figures->setAccessibleName(QStringLiteral("Tabella delle cifre della risposta"));
    m_figures->setHorizontalHeaderLabels({QStringLiteral("Grandezza"), QStringLiteral("Valore")});
    m_figures->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_figures->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_figures->verticalHeader()->hide();
    m_figures->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_figures->horizontalHeader()->setStretchLastSection(true);
    m_figures->setTabKeyNavigation(false);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("ResponseTabs"));
    m_tabs->addTab(m_plot, QStringLiteral("Perdita di ritorno"));
    m_tabs->addTab(m_chart, QStringLiteral("Carta di Smith"));
    m_tabs->addTab(m_figures, QStringLiteral("Tabella delle cifre"));
    m_transmission = new TransmissionPlot(this);
    m_tabs->addTab(m_transmission, QStringLiteral("Trasmissione"));

    m_readout = new QLabel(this);
    m_readout->setObjectName(QStringLiteral("ResponseReadout"));
    m_readout->setTextFormat(Qt::PlainText);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("ResponseSummary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    // Reached by Tab, so a screen reader reads the figures; selectable to copy them.
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_summary->setFocusPolicy(Qt::StrongFocus);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("ResponseNote"));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->hide();
    m_parts = new RealPartsPanel(this);
    m_parts->setOnChange([this] { showBuild(); });
    // Tab leaves the parts list instead of walking its cells, so it reaches every control.
    // The list takes the height of its rows, and the plot and the chart the rest.
    if (auto *parts = m_parts->findChild<QTableWidget *>(QStringLiteral("PartsTable"))) {
        parts->setTabKeyNavigation(false);
        parts->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
        parts->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    }

    auto *controls = new QHBoxLayout;
    controls->addWidget(m_bandView);
    controls->addWidget(m_fullView);
    controls->addStretch(1);
    controls->addWidget(z0Label);
    controls->addWidget(m_z0Field);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(m_readout);
    layout->addWidget(m_summary);
    layout->addWidget(m_note);
    layout->addWidget(m_parts);

    setTabOrder(m_bandView, m_fullView);
    setTabOrder(m_fullView, m_z0Field);
    setTabOrder(m_z0Field, m_tabs);
    setTabOrder(m_tabs, m_plot);
    setTabOrder(m_plot, m_summary);

    connect(m_bandView, &QPushButton::clicked, m_plot, &ResponsePlot::showBandView);
    connect(m_fullView, &QPushButton::clicked, m_plot, &ResponsePlot::showFullView);
    connect(m_plot, &ResponsePlot::viewChanged, this, &ResponseWindow::updateLocus);
    connect(m_plot, &ResponsePlot::readoutChanged, m_readout, &QLabel::setText);
    m_chart->setOnReadout([this](const QString &text) { m_readout->setText(text); });
    connect(m_z0Field, &QLineEdit::editingFinished, this, &ResponseWindow::applyReference);

    for (QWidget *source : {static_cast<QWidget *>(m_plot), static_cast<QWidget *>(m_chart),
             static_cast<QWidget *>(m_transmission)}) {
        source->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(source, &QWidget::customContextMenuRequested, this, [this, source](QPoint at) {
            QMenu menu(source);
            fillContextMenu(menu, *source);
            menu.exec(source->mapToGlobal(at));
        });
    }

    // Esc and Ctrl+W close the window.
    auto *close = new QAction(QStringLiteral("Chiudi"), this);
    close->setObjectName(QStringLiteral("actionCloseResponse"));
    close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
    close->setShortcutContext(Qt::WindowShortcut);
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);

    // Ctrl+PgDown and Ctrl+PgUp, Ctrl+Tab and Ctrl+Shift+Tab switch the tabs from anywhere.
    auto *next = new QAction(QStringLiteral("Scheda successiva"), this);
    next->setObjectName(QStringLiteral("actionNextTab"));
    next->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), QKeySequence(Qt::CTRL | Qt::Key_Tab)});
    next->setShortcutContext(Qt::WindowShortcut);
    connect(next, &QAction::triggered, this, [this] { switchTab(1); });
    addAction(next);
    auto *previous = new QAction(QStringLiteral("Scheda precedente"), this);
    previous->setObjectName(QStringLiteral("actionPreviousTab"));
    previous->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_PageUp),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)});
    previous->setShortcutContext(Qt::WindowShortcut);
    connect(previous, &QAction::triggered, this, [this] { switchTab(-1); });
    addAction(previous);
    addMenuKey(*this);
    addAnnouncer(*this);

    resize(900, 800);
    restoreGeometry(settings().value(geometryKey).toByteArray());
    showNoDesign();
}

ResponseWindow::~ResponseWindow() = default;

void ResponseWindow::showCircuit(const calc::BuiltCircuit &circuit, const QString &note)
{
    m_network.reset();
    m_circuit = circuit;
    m_terminals = {};
    showDesign(calc::modelOf(circuit), circuit.frequencyMHz, fromStd(report::designName(circuit)));
    setNote(note);
    showBuild();
}

namespace {

// The design's name from a model: its generator and load at f.
QString nameOf(const calc::CircuitModel &model, double designMHz)
{
    calc::BuiltCircuit named;
    named.Zs = model.source ? model.source(designMHz) : calc::Complex {};
    named.ZL = model.load ? model.load(designMHz) : calc::Complex {};
    named.frequencyMHz = designMHz;
    return fromStd(report::designName(named));
}

// The plot's marks of a design: f with its return loss, and the two bands.
PlotMarkers markersOf(double designMHz, const calc::Response &response)
{
    return {designMHz, response.returnLossAtDesignDb, response.band10dB, response.band20dB};
}

} // namespace

void ResponseWindow::showMeasured(const calc::BuiltCircuit &circuit,
    const report::MeasuredTerminals &terminals, const QString &note)
{
    m_network.reset();
    m_circuit = circuit;
    m_terminals = terminals;
    const calc::CircuitModel model = report::measuredModel(circuit, terminals);
    showDesign(model, circuit.frequencyMHz, nameOf(model, circuit.frequencyMHz));
    setNote(note);
    showBuild();
}

void ResponseWindow::showModel(
    const calc::CircuitModel &model, double designMHz, const QString &note)
{
    // A measured generator or load is not a circuit of parts: the panel has nothing to build.
    m_network.reset();
    m_circuit.reset();
    m_terminals = {};
    m_parts->clearParts();
    showDesign(model, designMHz, nameOf(model, designMHz));
    setNote(note);
}

void ResponseWindow::showNetwork(const calc::Network &network)
{
    m_circuit.reset();
    m_terminals = {};
    m_network = network;
    const calc::CircuitModel model = calc::modelOf(network);
    showDesign(model, network.frequencyMHz,
        nameOf(model, network.frequencyMHz) + QStringLiteral(" — ")
            + fromStd(report::networkName(network)));
    setNote({});
    showBuild();
}

void ResponseWindow::setBandMatch(std::optional<PlotBandMatch> match)
{
    m_plot->setBandMatch(match);
}

void ResponseWindow::setNote(const QString &note)
{
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

void ResponseWindow::showBuild()
{
    const std::optional<calc::BuildOptions> options = m_parts->options();
    if (!options || !(m_circuit || m_network) || !m_model)
        return;
    const calc::RealBuild build = m_network
        ? calc::realBuild(*m_network, *options)
        : report::measuredBuild(*m_circuit, *options, m_terminals);
    m_parts->showParts(build);
    // The choices beyond the nearest values, searched on a worker thread; the goal over a band
    // takes the design's 10 dB band.
    std::optional<calc::SweepRange> band;
    if (const auto &b = m_response.band10dB; b && b->lowMHz && b->highMHz)
        band = calc::SweepRange {*b->lowMHz, *b->highMHz};
    m_parts->showChoice(build, *options, band);
    const QString ideal = fromStd(report::responseSummary(m_designMHz, m_response));
    if (options->ideal()) {
        m_plot->setSecondCurve({}, {});
        m_transmission->setSecondCurve({}, {});
        m_summary->setText(ideal);
        showFigures(report::responseFigures(m_designMHz, m_response));
        describe();
        announce();
        return;
    }
    // Both curves over the frequencies either needs: where the ideal curve and where the real
    // build's own curve bends.
    const calc::CircuitModel real = calc::modelOf(build);
    const std::array models {*m_model, real};
    std::vector<std::vector<calc::ResponsePoint>> both
        = calc::adaptiveModelsResponse(models, m_designMHz, m_response.range, {});
    std::vector<calc::ResponsePoint> idealCurve = std::move(both[0]);
    std::vector<calc::ResponsePoint> realCurve = std::move(both[1]);
    const calc::SweepRange view = m_plot->view();
    std::vector<PlotCurve> curves;
    curves.push_back({QStringLiteral("Valori calcolati"), builtCurveColour, std::move(idealCurve)});
    m_plot->setCurves(std::move(curves), m_response.range, markersOf(m_designMHz, m_response));
    m_plot->setView(view);
    m_plot->setSecondCurve(std::move(realCurve), QStringLiteral("Componenti reali"));
    m_transmission->setSecondCurve(
        calc::transmissionCurve(real, m_designMHz), QStringLiteral("Componenti reali"));

    const calc::OperatingPoint point = calc::buildOperatingPoint(build);
    report::BuildSummary figures {point.returnLossDb, -point.gainDb, std::nullopt, 0};
    if (const std::optional<calc::ToleranceFigures> t = calc::drawBuilds(build, *options)) {
        figures.yield20dB = t->yield20dB;
        figures.builds = t->builds;
    }
    const QString text = fromStd(report::buildSummaryText(m_designMHz, figures));
    std::vector<report::FigureRow> rows = report::responseFigures(m_designMHz, m_response);
    std::vector<report::FigureRow> buildRows = report::buildFigureRows(figures);
    rows.insert(rows.end(), std::make_move_iterator(buildRows.begin()),
        std::make_move_iterator(buildRows.end()));
    showFigures(rows);
    m_summary->setText(ideal + QLatin1Char('\n') + text);
    describe();
    announce(spoken(
        QStringLiteral("Componenti reali: ") + fromStd(report::decibelsText(point.returnLossDb))));
}

void ResponseWindow::showFigures(const std::vector<report::FigureRow> &rows)
{
    m_figures->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < m_figures->rowCount(); ++i) {
        const report::FigureRow &row = rows[static_cast<std::size_t>(i)];
        m_figures->setItem(i, 0, new QTableWidgetItem(fromStd(row.name)));
        auto *value = new QTableWidgetItem(fromStd(row.value));
        value->setData(Qt::AccessibleTextRole, spoken(value->text()));
        m_figures->setItem(i, 1, value);
    }
}

void ResponseWindow::showDesign(
    const calc::CircuitModel &model, double designMHz, const QString &designName)
{
    m_model = model;
    m_designMHz = designMHz;
    m_response = calc::refinedModelResponse(model, designMHz);
    std::vector<calc::ResponsePoint> points
        = calc::adaptiveModelResponse(model, designMHz, m_response);
    setWindowTitle(baseTitle + QStringLiteral(" — ") + designName);
    setAccessibleName(spoken(windowTitle()));
    m_summary->setText(fromStd(report::responseSummary(designMHz, m_response)));

    showFigures(report::responseFigures(designMHz, m_response));

    std::vector<PlotCurve> curves;
    curves.push_back({QStringLiteral("Valori calcolati"), builtCurveColour, std::move(points)});
    setDesignShown(true);
    m_plot->setCurves(std::move(curves), m_response.range, markersOf(designMHz, m_response));
    m_transmission->setCurve(calc::transmissionCurve(model, designMHz),
        calc::transmissionRange(model, designMHz), calc::harmonicMarks(model, designMHz));
    announce();
}

void ResponseWindow::showUnavailable(const QString &message)
{
    m_model.reset();
    m_circuit.reset();
    m_network.reset();
    m_parts->clearParts();
    setNote({});
    m_plot->clear(message);
    m_chart->clear(message);
    m_transmission->clear(message);
    m_summary->setText(message);
    m_figures->setRowCount(0);
    setWindowTitle(baseTitle + QStringLiteral(" — nessun progetto corrente"));
    setAccessibleName(windowTitle());
    setDesignShown(false);
    announce();
}

void ResponseWindow::showNoDesign()
{
    showUnavailable(noDesignText);
}

void ResponseWindow::setDesignShown(bool shown)
{
    m_bandView->setEnabled(shown);
    m_fullView->setEnabled(shown);
    m_readout->clear();
}

// The locus of Zin follows the frequencies the plot shows; the path is at f.
void ResponseWindow::updateLocus()
{
    if (!m_model) {
        m_locusMHz.clear();
        return;
    }
    const calc::CircuitModel &model = *m_model;
    SmithPicture picture;
    picture.z0 = m_z0;
    picture.nodes = calc::modelPath(model, m_designMHz, m_z0);
    const std::vector<calc::PathStep> steps = calc::modelSteps(model, m_designMHz);
    for (std::size_t i = 0; i < steps.size() && i + 1 < picture.nodes.size(); ++i)
        picture.steps.push_back(calc::stepTrace(picture.nodes[i].impedance, steps[i], m_z0, 200));
    const calc::Complex zs = model.source ? model.source(m_designMHz) : calc::Complex {};
    picture.sourceConjugate = {zs.re, -zs.im};
    picture.circle10dB = calc::returnLossCircle(zs, 10, m_z0, 120);
    picture.circle20dB = calc::returnLossCircle(zs, 20, m_z0, 120);

    const calc::SweepRange view = m_plot->view();
    m_locusMHz.clear();
    const auto gammaAt = [&](double f) {
        return calc::reflectionCoefficient(calc::operatingPoint(model, f).inputImpedance, m_z0);
    };
    if (view.lowMHz > 0 && view.highMHz > view.lowMHz) {
        const double ratio = view.highMHz / view.lowMHz;
        for (int i = 0; i < locusPoints; ++i) {
            const double f = view.lowMHz * std::pow(ratio, double(i) / (locusPoints - 1));
            m_locusMHz.push_back(f);
            picture.locus.push_back(gammaAt(f));
        }
    }
    const auto mark = [&](const QString &name, double f) {
        if (f >= view.lowMHz && f <= view.highMHz)
            picture.marks.push_back({name, gammaAt(f)});
    };
    mark(QStringLiteral("f"), m_designMHz);
    for (const auto &[name, band] :
        {std::pair {"10 dB", m_response.band10dB}, std::pair {"20 dB", m_response.band20dB}}) {
        if (!band)
            continue;
        if (band->lowMHz)
            mark(QString::fromLatin1(name), *band->lowMHz);
        if (band->highMHz)
            mark(QString::fromLatin1(name), *band->highMHz);
    }
    m_chart->setPicture(std::move(picture));

    describe();
}

// The descriptions say what the plot and the chart show.
void ResponseWindow::describe()
{
    const calc::SweepRange view = m_plot->view();
    // Given to the ear: the decimal comma, units and ranges in words, the view's edges to the
    // digits of the axis.
    const QString summary = spoken(m_summary->text());
    m_plot->setAccessibleDescription(summary + QStringLiteral(". Vista ")
        + fromStd(report::spokenRange(view.lowMHz, view.highMHz, 4)) + QStringLiteral("."));
    QString path = QStringLiteral("Percorso a f, da ZL a Zi, con Z0 = %1 Ω:").arg(number(m_z0));
    for (const calc::SmithNode &node : m_chart->picture().nodes)
        path += QStringLiteral(" %1, %2 %3 j%4 Ω;")
                    .arg(fromStd(node.name), QString::number(node.impedance.re, 'g', 4),
                        node.impedance.im < 0 ? QStringLiteral("−") : QStringLiteral("+"),
                        QString::number(std::fabs(node.impedance.im), 'g', 4));
    m_chart->setAccessibleDescription(spoken(path) + QStringLiteral(" ") + summary);
}

void ResponseWindow::applyReference()
{
    // From a milliohm to a megohm: beyond, the chart's numbers lose their meaning (at 1e300 the
    // grid's values overflow) and no line is built of such an impedance.
    constexpr double lowestZ0 = 1e-3;
    constexpr double highestZ0 = 1e6;
    const QString typed = m_z0Field->text();
    bool read = false;
    const double z0 = typed.trimmed().toDouble(&read);
    if (!read || !(z0 >= lowestZ0 && z0 <= highestZ0)) {
        m_readout->setText(QStringLiteral("Z0 deve essere un numero da 0.001 a 1000000 (ohm); "
                                          "\"%1\" non lo è: la carta resta a %2 Ω.")
                               .arg(typed, number(m_z0)));
        // Tied to the field and told, as a refused value of the panel is.
        m_z0Field->setAccessibleDescription(spoken(m_readout->text()));
        window::announce(*m_z0Field, m_z0Field->accessibleDescription());
        return;
    }
    m_z0Field->setAccessibleDescription({});
    m_z0 = z0;
    m_readout->clear();
    updateLocus();
    if (!m_model)
        m_chart->clear(m_summary->text());
}

void ResponseWindow::announce(const QString &build)
{
    const QString summary = spoken(m_summary->text());
    m_summary->setAccessibleName(summary);
    if (!m_model) {
        m_plot->setAccessibleDescription(summary);
        m_chart->setAccessibleDescription(summary);
        window::announce(*this, summary);
        return;
    }
    QString text = spoken(QStringLiteral("Perdita di ritorno a ")
        + fromStd(report::frequencyText(m_designMHz)) + QStringLiteral(": ")
        + fromStd(report::returnLossText(m_response.returnLossAtDesignDb)));
    if (!build.isEmpty())
        text += QStringLiteral("; ") + build;
    window::announce(*this, text + QLatin1Char('.'));
}

void ResponseWindow::switchTab(int step)
{
    const int count = m_tabs->count();
    m_tabs->setCurrentIndex((m_tabs->currentIndex() + step + count) % count);
    // Within the tabs the focus goes to the new page, which a screen reader names; elsewhere
    // the focus stays, and the new tab is told.
    const QWidget *focus = QApplication::focusWidget();
    if (!focus || !m_tabs->isAncestorOf(focus))
        window::announce(
            *m_tabs, QStringLiteral("Scheda %1").arg(m_tabs->tabText(m_tabs->currentIndex())));
}

void ResponseWindow::fillContextMenu(QMenu &menu, QWidget &source)
{
    QAction *image = menu.addAction(QStringLiteral("Copia immagine"), this, [this, &source] {
        QApplication::clipboard()->setImage(source.grab().toImage());
        window::announce(*this, QStringLiteral("Immagine copiata negli appunti."));
    });
    image->setObjectName(QStringLiteral("actionCopyImage"));
    QAction *copyData = menu.addAction(QStringLiteral("Copia dati"), this, [this, &source] {
        QApplication::clipboard()->setText(dataText(source));
        window::announce(*this, QStringLiteral("Dati copiati negli appunti."));
    });
    copyData->setObjectName(QStringLiteral("actionCopyData"));
    copyData->setEnabled(m_model.has_value());
    QAction *save = menu.addAction(QStringLiteral("Salva…"), this, [this, &source] {
        QString filter;
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Salva"), {},
            QStringLiteral("Immagine PNG (*.png);;Immagine SVG (*.svg);;Dati CSV (*.csv)"),
            &filter);
        if (path.isEmpty())
            return;
        QString named = path;
        if (!named.contains(QLatin1Char('.')))
            named += filter.contains(QLatin1String("svg")) ? QStringLiteral(".svg")
                : filter.contains(QLatin1String("csv"))    ? QStringLiteral(".csv")
                                                           : QStringLiteral(".png");
        if (!saveTo(source, named))
            m_readout->setText(QStringLiteral("Non è stato possibile scrivere %1.").arg(named));
    });
    save->setObjectName(QStringLiteral("actionSave"));
    // On the transmission, the values of the network shown: the chosen one, or the seed's.
    if (&source != m_transmission)
        return;
    menu.addSeparator();
    QAction *values = menu.addAction(QStringLiteral("Copia i valori della rete"), this, [this] {
        if (m_network)
            QApplication::clipboard()->setText(fromStd(report::networkValues(*m_network)));
        else if (m_circuit)
            QApplication::clipboard()->setText(
                fromStd(report::networkValues(calc::networkOf(*m_circuit))));
    });
    values->setObjectName(QStringLiteral("actionCopyNetworkValues"));
    values->setEnabled(m_model && (m_network || m_circuit));
    // Its deck, of the real build where the panel asks for one; the seed's deck is the main
    // window's "Copia la netlist SPICE".
    QAction *deck
        = menu.addAction(QStringLiteral("Copia la netlist SPICE della rete"), this, [this] {
              if (!m_network)
                  return;
              const std::optional<calc::BuildOptions> options = m_parts->options();
              std::optional<calc::RealBuild> build;
              if (options && !options->ideal())
                  build = calc::realBuild(*m_network, *options);
              const report::TextOrReason result
                  = report::networkNetlistText(*m_network, build ? &*build : nullptr);
              if (const auto *text = std::get_if<std::string>(&result))
                  QApplication::clipboard()->setText(fromStd(*text));
              else
                  m_readout->setText(fromStd(std::get<report::Reason>(result).message));
          });
    deck->setObjectName(QStringLiteral("actionCopyNetworkNetlist"));
    deck->setEnabled(m_model && m_network);
}

QString ResponseWindow::dataText(const QWidget &source, QChar separator) const
{
    QString text;
    const QString sep(separator);
    if (&source == m_chart) {
        text += QStringLiteral("Nodo") + sep + QStringLiteral("Re(Gamma)") + sep
            + QStringLiteral("Im(Gamma)") + sep + QStringLiteral("Re(Z) [ohm]") + sep
            + QStringLiteral("Im(Z) [ohm]") + QLatin1Char('\n');
        for (const calc::SmithNode &node : m_chart->picture().nodes)
            text += fromStd(node.name) + sep + number(node.reflection.re) + sep
                + number(node.reflection.im) + sep + number(node.impedance.re) + sep
                + number(node.impedance.im) + QLatin1Char('\n');
        text += QLatin1Char('\n') + QStringLiteral("Frequenza [MHz]") + sep
            + QStringLiteral("Re(Gamma)") + sep + QStringLiteral("Im(Gamma)") + QLatin1Char('\n');
        const std::vector<calc::Complex> &locus = m_chart->picture().locus;
        for (std::size_t i = 0; i < locus.size() && i < m_locusMHz.size(); ++i)
            text += number(m_locusMHz[i]) + sep + number(locus[i].re) + sep + number(locus[i].im)
                + QLatin1Char('\n');
        return text;
    }
    if (&source == m_transmission) {
        text += QStringLiteral("Frequenza [MHz]") + sep
            + QStringLiteral("Guadagno di trasduttore [dB]") + QLatin1Char('\n');
        for (const calc::GainPoint &p : m_transmission->points())
            if (std::isfinite(p.gainDb))
                text += number(p.frequencyMHz) + sep + number(p.gainDb) + QLatin1Char('\n');
        return text;
    }
    for (const PlotCurve &curve : m_plot->curves()) {
        text += QStringLiteral("Frequenza [MHz]") + sep + curve.name
            + QStringLiteral(": perdita di ritorno [dB]") + QLatin1Char('\n');
        // A perfect match has no finite return loss to write.
        for (const calc::ResponsePoint &p : curve.points)
            if (std::isfinite(p.returnLossDb))
                text += number(p.frequencyMHz) + sep + number(p.returnLossDb) + QLatin1Char('\n');
    }
    return text;
}

bool ResponseWindow::saveTo(QWidget &source, const QString &path) const
{
    if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const QByteArray bytes = dataText(source, QLatin1Char(',')).toUtf8();
        return file.write(bytes) == bytes.size();
    }
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setFileName(path);
        svg.setSize(source.size());
        svg.setViewBox(QRect(QPoint(0, 0), source.size()));
        svg.setTitle(windowTitle());
        QPainter painter;
        if (!painter.begin(&svg))
            return false;
        source.render(&painter);
        return painter.end();
    }
    return source.grab().save(path, "PNG");
}

void ResponseWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    noteWindowShown();
    // The window takes the focus on the plot, whose description states the figures.
    if (!focusWidget() || focusWidget()->window() != this)
        m_plot->setFocus(Qt::ActiveWindowFocusReason);
}

void ResponseWindow::hideEvent(QHideEvent *event)
{
    saveGeometrySetting();
    QWidget::hideEvent(event);
}

void ResponseWindow::saveGeometrySetting() const
{
    settings().setValue(geometryKey, saveGeometry());
}

} // namespace velunor::window
