#include "window/response_window.h"

#include "calc/adaptive_sweep.h"
#include "calc/smith.h"
#include "calc/transmission.h"
#include "report/build_choice_report.h"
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
#include "window/window_place.h"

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
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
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
const QColor realCurveColour(150, 0, 150);
const QString idealCurveName = QStringLiteral("Valori calcolati");
const QString realCurveName = QStringLiteral("Componenti reali");

QString fromStd(const std::string &text)
{
    return QString::fromStdString(text);
}

// Read once in the constructor and written at each hide; under another key the stored geometry
// would no longer be found.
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
    giveEyeIconAfterFirstPaint(*this);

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
    m_figures->horizontalHeader()->setStretchLastSection(true);
    m_figures->setTabKeyNavigation(false);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("ResponseTabs"));
    m_tabs->addTab(m_plot, QStringLiteral("Perdita di ritorno"));
    m_tabs->addTab(m_chart, QStringLiteral("Carta di Smith"));
    m_tabs->addTab(m_figures, QStringLiteral("Tabella delle cifre"));
    m_transmission = new TransmissionPlot(this);
    m_tabs->addTab(m_transmission, QStringLiteral("Trasmissione"));
    // The names' column of the table takes their width once the table is first in sight: in a tab
    // not shown, nothing of it is laid out.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        QHeaderView *header = m_figures->horizontalHeader();
        if (m_tabs->currentWidget() == m_figures
            && header->sectionResizeMode(0) != QHeaderView::ResizeToContents)
            header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    });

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
    m_parts->setOnChange([this] { onPanelChange(); });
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
    // Ctrl+Shift+N: the deck of the network shown, as the transmission's menu copies it; with
    // the seed's network shown, the seed's deck, as in the main window.
    auto *netlist = new QAction(QStringLiteral("Copia la netlist SPICE"), this);
    netlist->setObjectName(QStringLiteral("actionCopyShownNetlist"));
    netlist->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    netlist->setShortcutContext(Qt::WindowShortcut);
    connect(netlist, &QAction::triggered, this, [this] {
        if (copyNetworkNetlist())
            window::announce(*this, QStringLiteral("Netlist SPICE copiata negli appunti."));
        else if (m_seedNetlist)
            m_seedNetlist->trigger();
    });
    addAction(netlist);
    addMenuKey(*this);
    addAnnouncer(*this);

    // A size that fits a 1366 x 768 screen with its title bar and a panel, centred on the
    // screen the first time; then the size and place it was left at.
    restorePlace(*this, geometryKey, QSize(900, 660));
    showNoDesign();
}

ResponseWindow::~ResponseWindow() = default;

void ResponseWindow::showCircuit(const calc::BuiltCircuit &circuit, const QString &note)
{
    showDesign(calc::modelOf(circuit), circuit.frequencyMHz, fromStd(report::designName(circuit)),
        note, circuit, {}, std::nullopt);
}

namespace {

// The design's name from a model: its generator and load at f.
QString nameOf(const calc::CircuitModel &model, double designMHz)
{
    // designName takes a built circuit, so one is filled with just the two impedances at f and the
    // frequency. A model without a source or load function leaves a default value there.
    calc::BuiltCircuit named;
    named.Zs = model.source ? model.source(designMHz) : calc::Complex {};
    named.ZL = model.load ? model.load(designMHz) : calc::Complex {};
    named.frequencyMHz = designMHz;
    return fromStd(report::designName(named));
}

// The plot's marks of a design: f with its return loss, and the two bands.
PlotMarkers markersOf(double designMHz, const calc::Response &response)
{
    // Filled by position: the order must stay that of PlotMarkers' fields. The first two are both
    // doubles, so swapping them would still compile.
    return {designMHz, response.returnLossAtDesignDb, response.band10dB, response.band20dB};
}

// A range is read whole on one line: no break after its dash ("14.19865–14.20147 MHz"), nor
// between a number and its unit ("173 kHz").
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A character that continues a word: a unit followed by one is part of a longer word.
bool continuesWord(QChar c)
{
    return isAsciiDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_');
}

QString unbrokenRanges(QString text)
{
    // The space between a digit and a unit that ends there becomes a no-break space.
    static const std::array units {QStringLiteral("Hz"), QStringLiteral("kHz"),
        QStringLiteral("MHz"), QStringLiteral("GHz"), QStringLiteral("dB")};
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char(' ') || !isAsciiDigit(text[i - 1]))
            continue;
        const QStringView rest = QStringView(text).sliced(i + 1);
        for (const QString &unit : units)
            if (rest.startsWith(unit)
                && (rest.size() == unit.size() || !continuesWord(rest[unit.size()]))) {
                text[i] = QChar(0x00A0);
                break;
            }
    }
    return text.replace(QString::fromUtf8("–"), QString::fromUtf8("–\u2060"));
}

} // namespace

void ResponseWindow::showMeasured(const calc::BuiltCircuit &circuit,
    const report::MeasuredTerminals &terminals, const QString &note)
{
    const calc::CircuitModel model = report::measuredModel(circuit, terminals);
    showDesign(model, circuit.frequencyMHz, nameOf(model, circuit.frequencyMHz), note, circuit,
        terminals, std::nullopt);
}

void ResponseWindow::showDesign(const calc::CircuitModel &model, double designMHz,
    const QString &designName, const QString &note,
    const std::optional<calc::BuiltCircuit> &circuit, const report::MeasuredTerminals &terminals,
    const std::optional<calc::Network> &network)
{
    Shown &s = m_shown;
    s = {};
    s.model = model;
    s.circuit = circuit;
    s.network = network;
    s.terminals = terminals;
    s.designMHz = designMHz;
    s.response = calc::refinedModelResponse(model, designMHz);
    s.title = baseTitle + QStringLiteral(" — ") + designName;
    s.summary = fromStd(report::responseSummary(designMHz, s.response));
    s.note = note;
    updateBuild();
    present(true);
}

void ResponseWindow::updateBuild()
{
    Shown &s = m_shown;
    if (!s.model || !(s.circuit || s.network))
        return;
    const auto buildOf = [&s](const calc::BuildOptions &options) {
        return s.network ? calc::realBuild(*s.network, options)
                         : report::measuredBuild(*s.circuit, options, s.terminals);
    };
    // The parts are bought from the series alone: always the current design's.
    const calc::BuildOptions series = m_parts->seriesOptions();
    s.parts = buildOf(series);
    const std::optional<calc::BuildOptions> options = m_parts->options();
    s.settingRefused = !options;
    if (!options) {
        // A refused setting keeps the last good build while it is of these parts; a build of
        // other parts or of another design is gone.
        if (s.build && (s.build->seriesC != series.seriesC || s.build->seriesL != series.seriesL))
            s.build.reset();
        return;
    }
    const calc::RealBuild build = buildOf(*options);
    // The choices beyond the nearest values, searched on a worker thread; the goal over a band
    // takes the design's 10 dB band.
    std::optional<calc::SweepRange> band;
    if (const auto &b10 = s.response.band10dB; b10 && b10->lowMHz && b10->highMHz)
        band = calc::SweepRange {*b10->lowMHz, *b10->highMHz};
    m_parts->showChoice(build, *options, band);
    if (options->ideal()) {
        s.build.reset();
        return;
    }
    BuildShown b;
    b.seriesC = options->seriesC;
    b.seriesL = options->seriesL;
    b.model = calc::modelOf(build);
    const calc::OperatingPoint point = calc::buildOperatingPoint(build);
    b.figures = {point.returnLossDb, -point.gainDb, std::nullopt, 0};
    if (const std::optional<calc::ToleranceFigures> t = calc::drawBuilds(build, *options)) {
        b.figures.yield20dB = t->yield20dB;
        b.figures.builds = t->builds;
    }
    s.build = std::move(b);
}

void ResponseWindow::onPanelChange()
{
    updateBuild();
    present(false);
}

// Everything the window shows, from what it shows: the title, the summary and its table, the
// parts, the curves, the chart and the descriptions, in no order that matters.
void ResponseWindow::present(bool newDesign)
{
    const Shown &s = m_shown;
    if (!s.model) {
        m_parts->clearParts();
        setNote({});
        m_plot->clear(s.summary);
        m_chart->clear(s.summary);
        m_transmission->clear(s.summary);
        m_summaryText = s.summary;
        m_summary->setText(s.summary);
        m_summary->setAccessibleName(spoken(s.summary));
        m_figures->setRowCount(0);
        setWindowTitle(s.title);
        setAccessibleName(windowTitle());
        setDesignShown(false);
        describe();
        announce();
        return;
    }
    setWindowTitle(s.title);
    setAccessibleName(spoken(windowTitle()));
    setNote(s.note);
    if (s.parts)
        m_parts->showParts(*s.parts);
    else
        m_parts->clearParts();

    std::vector<report::FigureRow> rows = report::responseFigures(s.designMHz, s.response);
    QString summary = s.summary;
    std::vector<PlotCurve> curves;
    if (s.build) {
        const QString line = fromStd(report::buildSummaryText(s.designMHz, s.build->figures));
        summary += QLatin1Char('\n') + line;
        std::vector<report::FigureRow> buildRows = report::buildFigureRows(s.build->figures);
        rows.insert(rows.end(), std::make_move_iterator(buildRows.begin()),
            std::make_move_iterator(buildRows.end()));
        // Both curves over the frequencies either needs: where the ideal curve and where the
        // real build's own curve bends.
        const std::array models {*s.model, s.build->model};
        std::vector<std::vector<calc::ResponsePoint>> both
            = calc::adaptiveModelsResponse(models, s.designMHz, s.response.range, {});
        curves.push_back({idealCurveName, builtCurveColour, std::move(both[0])});
        curves.push_back({realCurveName, realCurveColour, std::move(both[1]), Qt::DashLine});
    } else {
        curves.push_back({idealCurveName, builtCurveColour,
            calc::adaptiveModelResponse(*s.model, s.designMHz, s.response)});
    }
    m_summaryText = summary;
    m_summary->setText(unbrokenRanges(summary));
    m_summary->setAccessibleName(spoken(summary));
    keepTextsWhole();
    showFigures(rows);
    setDesignShown(true);
    if (newDesign) {
        m_plot->setCurves(std::move(curves), s.response.range, markersOf(s.designMHz, s.response));
        // The curve of a tab not in sight is worked out when first shown or asked for.
        m_transmission->setCurve(
            [model = *s.model, f = s.designMHz] { return calc::transmissionCurve(model, f); },
            calc::transmissionRange(*s.model, s.designMHz),
            calc::harmonicMarks(*s.model, s.designMHz));
    } else {
        m_plot->replaceCurves(std::move(curves));
    }
    if (s.build)
        m_transmission->setSecondCurve(
            [model = s.build->model, f = s.designMHz] { return calc::transmissionCurve(model, f); },
            realCurveName);
    else
        m_transmission->clearSecondCurve();
    // A new design's view comes from the plot and draws the chart; a new build leaves the
    // view, and the chart draws its path.
    if (!newDesign)
        updateLocus();
    // A refused setting of the panel is told by the panel alone.
    if (!newDesign && s.settingRefused)
        return;
    announce(s.build ? spoken(QStringLiteral("Componenti reali: ")
                 + fromStd(report::decibelsText(s.build->figures.returnLossDb)))
                     : QString());
}

void ResponseWindow::showNetwork(const calc::Network &network)
{
    const calc::CircuitModel model = calc::modelOf(network);
    showDesign(model, network.frequencyMHz,
        nameOf(model, network.frequencyMHz) + QStringLiteral(" — ")
            + fromStd(report::networkName(network)),
        {}, std::nullopt, {}, network);
}

void ResponseWindow::setBandMatch(std::optional<PlotBandMatch> match)
{
    m_plot->setBandMatch(match);
}

// An empty note hides the label, so it takes no room in the layout.
void ResponseWindow::setNote(const QString &note)
{
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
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

void ResponseWindow::showUnavailable(const QString &message)
{
    m_shown = {};
    m_shown.title = baseTitle + QStringLiteral(" — nessun progetto corrente");
    m_shown.summary = message;
    present(true);
}

void ResponseWindow::showNoDesign()
{
    showUnavailable(noDesignText);
}

// The view buttons work only with a design. The read-out is emptied in both cases, since its
// values belong to what was shown before.
void ResponseWindow::setDesignShown(bool shown)
{
    m_bandView->setEnabled(shown);
    m_fullView->setEnabled(shown);
    m_readout->clear();
}

// The locus of Zin follows the frequencies the plot shows; the paths are at f. Made when the
// chart is first shown or asked for.
void ResponseWindow::updateLocus()
{
    const Shown &s = m_shown;
    if (!s.model) {
        describe();
        return;
    }
    m_chart->setPictureSource([model = *s.model, f = s.designMHz, z0 = m_z0, view = m_plot->view(),
                                  response = s.response,
                                  build = s.build ? std::optional(s.build->model) : std::nullopt] {
        SmithPicture picture;
        picture.z0 = z0;
        const auto pathOf = [&](const calc::CircuitModel &m, std::vector<calc::SmithNode> &nodes,
                                std::vector<std::vector<calc::Complex>> &traces) {
            nodes = calc::modelPath(m, f, z0);
            const std::vector<calc::PathStep> steps = calc::modelSteps(m, f);
            for (std::size_t i = 0; i < steps.size() && i + 1 < nodes.size(); ++i)
                traces.push_back(calc::stepTrace(nodes[i].impedance, steps[i], z0, 200));
        };
        pathOf(model, picture.nodes, picture.steps);
        if (build)
            pathOf(*build, picture.buildNodes, picture.buildSteps);
        const calc::Complex zs = model.source ? model.source(f) : calc::Complex {};
        picture.sourceConjugate = {zs.re, -zs.im};
        picture.circle10dB = calc::returnLossCircle(zs, 10, z0, 120);
        picture.circle20dB = calc::returnLossCircle(zs, 20, z0, 120);
        const auto gammaAt = [&](double mhz) {
            return calc::reflectionCoefficient(calc::operatingPoint(model, mhz).inputImpedance, z0);
        };
        if (view.lowMHz > 0 && view.highMHz > view.lowMHz) {
            const double ratio = view.highMHz / view.lowMHz;
            for (int i = 0; i < locusPoints; ++i) {
                const double mhz = view.lowMHz * std::pow(ratio, double(i) / (locusPoints - 1));
                picture.locusMHz.push_back(mhz);
                picture.locus.push_back(gammaAt(mhz));
            }
        }
        const auto mark = [&](const QString &name, double mhz) {
            if (mhz >= view.lowMHz && mhz <= view.highMHz)
                picture.marks.push_back({name, gammaAt(mhz)});
        };
        mark(QStringLiteral("f"), f);
        for (const auto &[name, band] :
            {std::pair {"10 dB", response.band10dB}, std::pair {"20 dB", response.band20dB}}) {
            if (!band)
                continue;
            if (band->lowMHz)
                mark(QString::fromLatin1(name), *band->lowMHz);
            if (band->highMHz)
                mark(QString::fromLatin1(name), *band->highMHz);
        }
        return picture;
    });
    describe();
}

// The descriptions say what the plot and the chart show, from what the window shows.
void ResponseWindow::describe()
{
    const QString summary = spoken(m_summaryText);
    if (!m_shown.model) {
        m_plot->setAccessibleDescription(summary);
        m_chart->setAccessibleDescription(summary);
        return;
    }
    const calc::SweepRange view = m_plot->view();
    // Given to the ear: the decimal comma, units and ranges in words, the view's edges to the
    // digits of the axis.
    QString plotText = summary + QStringLiteral(". Vista ")
        + fromStd(report::spokenRange(view.lowMHz, view.highMHz, 4)) + QStringLiteral(".");
    for (const ResponsePlot::OutOfViewNote &note : m_plot->outOfViewNotes())
        plotText += QLatin1Char(' ') + spoken(note.text()) + QLatin1Char('.');
    m_plot->setAccessibleDescription(plotText);
    QString path = QStringLiteral("Percorso a f, da ZL a Zi, con Z0 = %1 Ω:").arg(number(m_z0));
    for (const calc::SmithNode &node : calc::modelPath(*m_shown.model, m_shown.designMHz, m_z0))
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
    if (m_shown.model)
        updateLocus();
    else
        m_chart->clear(m_summaryText);
}

void ResponseWindow::announce(const QString &build)
{
    if (!m_shown.model) {
        window::announce(*this, spoken(m_summaryText));
        return;
    }
    QString text = spoken(QStringLiteral("Perdita di ritorno a ")
        + fromStd(report::frequencyText(m_shown.designMHz)) + QStringLiteral(": ")
        + fromStd(report::returnLossText(m_shown.response.returnLossAtDesignDb)));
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
    copyData->setEnabled(m_shown.model.has_value());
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
    QAction *touchstone = menu.addAction(QStringLiteral("Salva come Touchstone…"), this, [this] {
        const QString path
            = QFileDialog::getSaveFileName(this, QStringLiteral("Salva come Touchstone"), {},
                QStringLiteral("Touchstone a due porte (*.s2p)"));
        if (path.isEmpty())
            return;
        const QString named
            = path.contains(QLatin1Char('.')) ? path : path + QStringLiteral(".s2p");
        if (saveTouchstone(named))
            window::announce(*this, QStringLiteral("Rete salvata come Touchstone."));
        else
            m_readout->setText(QStringLiteral("Non è stato possibile scrivere %1.").arg(named));
    });
    touchstone->setObjectName(QStringLiteral("actionSaveTouchstone"));
    touchstone->setEnabled(m_shown.model.has_value());
    // On the transmission, the values of the network shown: the chosen one, or the seed's.
    if (&source != m_transmission)
        return;
    menu.addSeparator();
    QAction *values = menu.addAction(QStringLiteral("Copia i valori della rete"), this, [this] {
        if (m_shown.network)
            QApplication::clipboard()->setText(fromStd(report::networkValues(*m_shown.network)));
        else if (m_shown.circuit)
            QApplication::clipboard()->setText(
                fromStd(report::networkValues(calc::networkOf(*m_shown.circuit))));
    });
    values->setObjectName(QStringLiteral("actionCopyNetworkValues"));
    values->setEnabled(m_shown.model && (m_shown.network || m_shown.circuit));
    // Its deck, of the real build where the panel asks for one; the seed's deck is the main
    // window's "Copia la netlist SPICE".
    QAction *deck = menu.addAction(QStringLiteral("Copia la netlist SPICE della rete"), this,
        [this] { copyNetworkNetlist(); });
    deck->setObjectName(QStringLiteral("actionCopyNetworkNetlist"));
    deck->setEnabled(m_shown.model && m_shown.network);
}

bool ResponseWindow::copyNetworkNetlist()
{
    if (!m_shown.model || !m_shown.network)
        return false;
    const std::optional<calc::BuildOptions> options = m_parts->options();
    std::optional<calc::RealBuild> build;
    if (options && !options->ideal())
        build = calc::realBuild(*m_shown.network, *options);
    const report::TextOrReason result
        = report::networkNetlistText(*m_shown.network, build ? &*build : nullptr);
    if (const auto *text = std::get_if<std::string>(&result))
        QApplication::clipboard()->setText(fromStd(*text));
    else
        m_readout->setText(fromStd(std::get<report::Reason>(result).message));
    return true;
}

void ResponseWindow::setSeedNetlist(QAction *seed)
{
    m_seedNetlist = seed;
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
        const SmithPicture &picture = m_chart->picture();
        for (std::size_t i = 0; i < picture.locus.size() && i < picture.locusMHz.size(); ++i)
            text += number(picture.locusMHz[i]) + sep + number(picture.locus[i].re) + sep
                + number(picture.locus[i].im) + QLatin1Char('\n');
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

bool ResponseWindow::saveTouchstone(const QString &path) const
{
    const Shown &s = m_shown;
    if (!s.model)
        return false;
    // The parts alone make the two-port: the real build's where there is one.
    const calc::CircuitModel &model = s.build ? s.build->model : *s.model;
    // The plot's frequencies: with a build they are sampled with the build's curve, in its dip
    // and at its band edges too.
    std::vector<double> frequencies;
    for (const calc::ResponsePoint &p : m_plot->points())
        if (std::isfinite(p.frequencyMHz) && p.frequencyMHz > 0
            && (frequencies.empty() || p.frequencyMHz > frequencies.back()))
            frequencies.push_back(p.frequencyMHz);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const std::string text = report::touchstoneText(model, frequencies, m_z0);
    return file.write(text.data(), static_cast<qint64>(text.size()))
        == static_cast<qint64>(text.size());
}

// The suffix chooses the format, in upper or lower case; any other name gets PNG data. Returns
// false when the file cannot be opened or written, which the menu reports in the read-out.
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
        // The view box equals the widget's size, so one unit of the drawing is one pixel of the
        // widget.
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

// The wrapped texts take as many lines as their width needs: the window is never made lower
// than its parts then need, so nothing under them is cut off.
void ResponseWindow::keepTextsWhole()
{
    // Laid out once shown, not for each text set before.
    if (!isVisible())
        return;
    // Each runs the window's width inside its margins, laid out or not yet. A window system
    // may offer a width below the window's smallest (X without a window manager does); the
    // window will not be narrower than that, so the texts are never laid out narrower either.
    const QMargins margins = layout()->contentsMargins();
    const int textWidth
        = std::max(width(), layout()->minimumSize().width()) - margins.left() - margins.right();
    const auto extraOf = [&](QLabel *text) {
        if (!text->isVisibleTo(this) || textWidth <= 0)
            return 0;
        // The layout keeps the heights it has worked out for the last widths: a wrapped text is
        // laid out once for a width, not again here.
        const QLayoutItem *item = layout()->itemAt(layout()->indexOf(text));
        const int height = item ? item->heightForWidth(textWidth) : text->heightForWidth(textWidth);
        return std::max(0, height - text->minimumSizeHint().height());
    };
    const int extra = extraOf(m_summary) + extraOf(m_note);
    const int needed = layout()->minimumSize().height() + extra;
    if (minimumHeight() != needed)
        setMinimumHeight(needed);
}

void ResponseWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    keepTextsWhole();
}

void ResponseWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    keepTextsWhole();
    noteWindowShown();
    // The window takes the focus on the plot, whose description states the figures.
    if (!focusWidget() || focusWidget()->window() != this)
        m_plot->setFocus(Qt::ActiveWindowFocusReason);
}

void ResponseWindow::hideEvent(QHideEvent *event)
{
    savePlace(*this, geometryKey);
    QWidget::hideEvent(event);
}

} // namespace velunor::window
