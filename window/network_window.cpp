/*
 * Lists the matching networks of one design in a sortable table, draws the chosen one and shows
 * its figures. showDesign stores the run and its seed circuit, setCandidates rebuilds the parallel
 * lists of networks and figures, fillTable writes them, and choose brings combo boxes, table,
 * schematic and summary to one index. That index, not the row, identifies a network, since sorting
 * moves rows. The user's changes arrive through slots that call m_onChoice after a new choice; a
 * design given from outside does not call it. A band optimisation runs on a worker thread, and its
 * answer replaces the candidates only while its number still equals m_bandRun.
 */
#include "window/network_window.h"

#include "report/network_choice.h"
#include "report/response_summary.h"
#include "window/accessible.h"
#include "window/eye_icon.h"
#include "window/network_schematic.h"
#include "window/result_display.h"
#include "window/window_place.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>

namespace velunor::window {

namespace {

const QString baseTitle = QStringLiteral("Scegli la rete");
// savePlace and restorePlace must be given the same key, or the window would not find the place it
// was left at.
const QString geometryKey = QStringLiteral("NetworkWindow/geometry");
// A prefix: the figures, or the message that says why there are none, are appended to it, hence
// the colon and space at its end.
const QString summaryName = QStringLiteral("Cifre della rete scelta: ");
const QString noDesignText = QString::fromUtf8(
    "Nessun progetto corrente: premi Calcola nella finestra principale per vederne le reti.");

QString fromStd(const std::string &text)
{
    return QString::fromStdString(text);
}

// A cell that sorts by its number, the cells without one after every number.
class FigureItem : public QTableWidgetItem
{
public:
    // Text and sort key are kept apart, so rounding or units in the text have no effect on the
    // order.
    explicit FigureItem(const report::CandidateCell &cell)
        : QTableWidgetItem(fromStd(cell.text))
        , m_key(cell.key)
    { }
    // The table sorts through this operator. The key counts only when both cells are of this
    // class; against another kind of item the base class compares.
    bool operator<(const QTableWidgetItem &other) const override
    {
        const auto *figure = dynamic_cast<const FigureItem *>(&other);
        if (!figure)
            return QTableWidgetItem::operator<(other);
        // NaN compares false with every number, which would break the consistent order a sort
        // needs, so it is settled first. 3 against NaN gives true, NaN against 3 gives false, and
        // two NaN cells are ordered by their texts.
        if (std::isnan(m_key) || std::isnan(figure->m_key)) {
            if (std::isnan(m_key) != std::isnan(figure->m_key))
                return !std::isnan(m_key);
            return text() < other.text();
        }
        return m_key < figure->m_key;
    }

private:
    // NaN marks a cell that has no number to sort by.
    double m_key;
};

struct TopologyEntry
{
    calc::Topology topology;
    const char *text;
};

// The order here is the order in the combo box. The code reads and finds entries by the enum value
// stored as item data, not by position, so entries can be moved freely.
constexpr std::array topologies {
    TopologyEntry {calc::Topology::Seed, "Pi di partenza (condensatori uguali)"},
    TopologyEntry {calc::Topology::L, "L"},
    TopologyEntry {calc::Topology::Pi, "Pi greco"},
    TopologyEntry {calc::Topology::T, "T"},
};

} // namespace

// Creates the widgets, lays them out, and connects them only after the boxes are filled, so that
// filling them reaches no slot. The window's first state comes last, because showNoDesign writes
// to nearly all of these widgets.
NetworkWindow::NetworkWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    installAccessibleRoles();
    setObjectName(QStringLiteral("NetworkWindow"));
    setWindowTitle(baseTitle);
    giveEyeIconAfterFirstPaint(*this);
    // What its combo boxes tell is heard while this window has the focus.
    addAnnouncer(*this);

    m_topology = new QComboBox(this);
    m_topology->setObjectName(QStringLiteral("NetworkTopology"));
    // The topology travels as item data; choose looks it up with findData and
    // topologyOrVariantChosen casts it back.
    for (const TopologyEntry &entry : topologies)
        m_topology->addItem(QString::fromUtf8(entry.text), static_cast<int>(entry.topology));
    m_variant = new QComboBox(this);
    m_variant->setObjectName(QStringLiteral("NetworkVariant"));
    m_variant->addItem(QStringLiteral("passa-basso"), static_cast<int>(calc::Variant::LowPass));
    m_variant->addItem(QStringLiteral("passa-alto"), static_cast<int>(calc::Variant::HighPass));
    m_q = new QLineEdit(fromStd(report::plainNumber(report::defaultNetworkQ)), this);
    m_q->setObjectName(QStringLiteral("NetworkQ"));
    m_q->setMaximumWidth(90);
    m_qMessage = new QLabel(this);
    m_qMessage->setObjectName(QStringLiteral("NetworkQMessage"));
    m_qMessage->setTextFormat(Qt::PlainText);
    m_qMessage->setWordWrap(true);
    colourAsMessage(*m_qMessage);
    m_qMessage->hide();

    m_bandLow = new QLineEdit(this);
    m_bandLow->setObjectName(QStringLiteral("BandLow"));
    m_bandLow->setMaximumWidth(90);
    m_bandHigh = new QLineEdit(this);
    m_bandHigh->setObjectName(QStringLiteral("BandHigh"));
    m_bandHigh->setMaximumWidth(90);
    m_bandOptimise = new QPushButton(QStringLiteral("&Ottimizza sulla banda"), this);
    m_bandOptimise->setObjectName(QStringLiteral("BandOptimise"));
    m_bandOptimise->setAccessibleName(QStringLiteral("Ottimizza la rete sulla banda"));
    m_bandCancel = new QPushButton(QStringLiteral("&Annulla"), this);
    m_bandCancel->setObjectName(QStringLiteral("BandCancel"));
    m_bandCancel->setAccessibleName(QStringLiteral("Annulla l'ottimizzazione sulla banda"));
    m_bandCancel->hide();
    m_bandProgress = new QProgressBar(this);
    m_bandProgress->setObjectName(QStringLiteral("BandProgress"));
    // A range of 0 to 0 makes the bar a busy indicator, as the optimisation reports no progress
    // steps.
    m_bandProgress->setRange(0, 0);
    m_bandProgress->setFormat(QString::fromUtf8("Ottimizzazione in corso…"));
    m_bandProgress->setTextVisible(true);
    m_bandProgress->setAccessibleName(QString::fromUtf8("Ottimizzazione in corso…"));
    m_bandProgress->setMaximumWidth(200);
    m_bandProgress->hide();
    m_bandMessage = new QLabel(this);
    m_bandMessage->setObjectName(QStringLiteral("BandMessage"));
    m_bandMessage->setTextFormat(Qt::PlainText);
    m_bandMessage->setWordWrap(true);
    colourAsMessage(*m_bandMessage);
    m_bandMessage->hide();
    auto *bandLowLabel = new QLabel(QStringLiteral("&Banda da:"), this);
    bandLowLabel->setBuddy(m_bandLow);
    auto *bandHighLabel = new QLabel(QStringLiteral("a:"), this);
    bandHighLabel->setBuddy(m_bandHigh);
    auto *bandUnit = new QLabel(QStringLiteral("MHz"), this);

    auto *topologyLabel = new QLabel(QStringLiteral("&Rete:"), this);
    topologyLabel->setBuddy(m_topology);
    auto *variantLabel = new QLabel(QStringLiteral("&Variante:"), this);
    variantLabel->setBuddy(m_variant);
    auto *qLabel = new QLabel(QStringLiteral("&Q caricato (pi greco e T):"), this);
    qLabel->setBuddy(m_q);
    // Each heard by what it is for, each combo box with its value.
    nameLabelledField(*topologyLabel, *m_topology, QStringLiteral("Topologia della rete"));
    nameLabelledField(
        *variantLabel, *m_variant, QStringLiteral("Variante della rete: passa-basso o passa-alto"));
    nameLabelledField(
        *qLabel, *m_q, QStringLiteral("Fattore di merito caricato Q del pi greco e del T"));
    nameLabelledField(
        *bandLowLabel, *m_bandLow, QStringLiteral("Banda, frequenza inferiore in megahertz"));
    nameLabelledField(
        *bandHighLabel, *m_bandHigh, QStringLiteral("Banda, frequenza superiore in megahertz"));
    tellComboValue(*m_topology);
    tellComboValue(*m_variant);
    for (QLineEdit *field : {m_q, m_bandLow, m_bandHigh})
        tellFocusFirst(*field);

    m_designName = new QLabel(this);
    m_designName->setObjectName(QStringLiteral("NetworkDesign"));
    m_designName->setTextFormat(Qt::PlainText);
    m_designName->setWordWrap(true);

    const std::vector<std::string> columns = report::candidateColumns();
    // Starts without rows and with the ordinary columns; fillTable sets both counts again each
    // time, since band designs bring extra columns.
    m_table = new QTableWidget(0, static_cast<int>(columns.size()), this);
    m_table->setObjectName(QStringLiteral("NetworkTable"));
    m_table->setAccessibleName(QStringLiteral("Tabella delle reti candidate con le loro cifre"));
    QStringList headers;
    for (const std::string &column : columns)
        headers << fromStd(column);
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must come before sorting is enabled, because enabling it sorts at once by the indicated
    // column. With -1 the candidates stay in the order they were listed until a header is clicked.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->setSortingEnabled(true);
    // Tab then leaves the table for the next widget instead of walking through its cells, which
    // the tab order set below relies on.
    m_table->setTabKeyNavigation(false);

    m_schematic = new NetworkSchematic(this);
    auto *schematicArea = new QScrollArea(this);
    schematicArea->setObjectName(QStringLiteral("NetworkSchematicArea"));
    schematicArea->setWidget(m_schematic);
    schematicArea->setFocusPolicy(Qt::NoFocus);
    schematicArea->setFrameShape(QFrame::NoFrame);
    schematicArea->setMinimumHeight(m_schematic->height() + 24);
    // The height is fixed so that spare room goes to the table, the one widget given a stretch in
    // the vertical layout.
    schematicArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("NetworkSummary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Must follow setTextInteractionFlags, which gives a label with keyboard selection the
    // ClickFocus policy; StrongFocus lets Tab reach the summary too.
    m_summary->setFocusPolicy(Qt::StrongFocus);
    // Heard with its figures, as a label's description is not read.
    m_summary->setAccessibleName(summaryName);

    auto *controls = new QHBoxLayout;
    controls->addWidget(topologyLabel);
    controls->addWidget(m_topology);
    controls->addSpacing(12);
    controls->addWidget(variantLabel);
    controls->addWidget(m_variant);
    controls->addSpacing(12);
    controls->addWidget(qLabel);
    controls->addWidget(m_q);
    controls->addWidget(m_qMessage);
    controls->addStretch(1);
    auto *bandControls = new QHBoxLayout;
    bandControls->addWidget(bandLowLabel);
    bandControls->addWidget(m_bandLow);
    bandControls->addWidget(bandHighLabel);
    bandControls->addWidget(m_bandHigh);
    bandControls->addWidget(bandUnit);
    bandControls->addSpacing(12);
    bandControls->addWidget(m_bandOptimise);
    bandControls->addWidget(m_bandProgress);
    bandControls->addWidget(m_bandCancel);
    bandControls->addWidget(m_bandMessage, 1);
    bandControls->addStretch(0);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addLayout(bandControls);
    layout->addWidget(m_designName);
    layout->addWidget(m_table, 1);
    layout->addWidget(schematicArea);
    layout->addWidget(m_summary);

    // Each call puts its second widget right behind its first, so the chain has to be built from
    // front to back.
    setTabOrder(m_topology, m_variant);
    setTabOrder(m_variant, m_q);
    setTabOrder(m_q, m_bandLow);
    setTabOrder(m_bandLow, m_bandHigh);
    setTabOrder(m_bandHigh, m_bandOptimise);
    setTabOrder(m_bandOptimise, m_bandCancel);
    setTabOrder(m_bandCancel, m_table);
    setTabOrder(m_table, m_schematic);
    setTabOrder(m_schematic, m_summary);

    connect(
        m_topology, &QComboBox::currentIndexChanged, this, &NetworkWindow::topologyOrVariantChosen);
    connect(
        m_variant, &QComboBox::currentIndexChanged, this, &NetworkWindow::topologyOrVariantChosen);
    connect(m_q, &QLineEdit::textChanged, this, &NetworkWindow::qEdited);
    // textEdited reports only what the user types, so text set by code would not drop the band
    // designs. The Q field uses textChanged, which reports both.
    connect(m_bandLow, &QLineEdit::textEdited, this, &NetworkWindow::bandEdited);
    connect(m_bandHigh, &QLineEdit::textEdited, this, &NetworkWindow::bandEdited);
    connect(m_bandOptimise, &QPushButton::clicked, this, &NetworkWindow::optimiseOverBand);
    connect(m_bandCancel, &QPushButton::clicked, this, &NetworkWindow::abandonBandRun);
    // Moving along a row also emits this signal; rowChosen ignores it when the network stays the
    // same.
    connect(m_table, &QTableWidget::currentCellChanged, this,
        [this](int row, int, int, int) { rowChosen(row); });

    // The values of the chosen network, from the table's and the schematic's menu.
    auto *copy = new QAction(QStringLiteral("Copia i valori della rete"), this);
    copy->setObjectName(QStringLiteral("actionCopyNetworkValues"));
    // The network is looked up when the action is triggered, not when it is created, so the copy
    // matches the current choice; without a design the clipboard keeps its content.
    connect(copy, &QAction::triggered, this, [this] {
        if (const std::optional<calc::Network> chosen = chosenNetwork())
            QApplication::clipboard()->setText(fromStd(report::networkValues(*chosen)));
    });
    auto *netlist = new QAction(QStringLiteral("Copia la netlist SPICE della rete"), this);
    netlist->setObjectName(QStringLiteral("actionCopyNetworkNetlist"));
    connect(netlist, &QAction::triggered, this, [this] {
        const std::optional<calc::Network> chosen = chosenNetwork();
        if (!chosen)
            return;
        const report::TextOrReason deck = report::networkNetlistText(*chosen, nullptr);
        // The deck holds either the text or the reason for its refusal; a refusal is shown and
        // leaves the clipboard as it was.
        if (const auto *reason = std::get_if<report::Reason>(&deck))
            ShowMessage(this, fromStd(reason->message));
        else
            QApplication::clipboard()->setText(fromStd(std::get<std::string>(deck)));
    });
    // Both widgets share the same two actions, and the ActionsContextMenu policy builds each menu
    // from the widget's own action list.
    for (QWidget *w : {static_cast<QWidget *>(m_table), static_cast<QWidget *>(m_schematic)}) {
        w->addAction(copy);
        w->addAction(netlist);
        w->setContextMenuPolicy(Qt::ActionsContextMenu);
    }

    // Esc and Ctrl+W close the window.
    auto *close = new QAction(QStringLiteral("Chiudi"), this);
    close->setObjectName(QStringLiteral("actionCloseNetwork"));
    close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
    // The shortcuts work wherever the focus is in this window, but only because the action is also
    // added to the window itself. Closing hides the window, which leads to hideEvent saving its
    // place.
    close->setShortcutContext(Qt::WindowShortcut);
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);

    // Its first size fits a 1366 x 768 screen; then the size and place it was left at.
    restorePlace(*this, geometryKey, QSize(1240, 660));
    showNoDesign();
}

NetworkWindow::~NetworkWindow() = default;

void NetworkWindow::hideEvent(QHideEvent *event)
{
    savePlace(*this, geometryKey);
    QWidget::hideEvent(event);
}

// focusWidget gives the child that last had the focus in this window, so a window shown again
// returns to the field used before; the table gets the focus only when there is none.
void NetworkWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window takes the focus on the table, whose current row is the chosen network.
    if (!focusWidget() || focusWidget()->window() != this)
        m_table->setFocus(Qt::ActiveWindowFocusReason);
}

// Returns a copy, so the caller's network stays valid when the candidates are rebuilt. With an
// empty list m_chosen is 0 and the size is 0, so the range test alone already yields nothing.
std::optional<calc::Network> NetworkWindow::chosenNetwork() const
{
    if (!m_seed || m_chosen >= m_candidates.size())
        return std::nullopt;
    return m_candidates[m_chosen];
}

// The circuit is checked before anything changes, and a refusal goes to showUnavailable, which
// empties the window. A refused Q is no obstacle here: setCandidates then gets no Q, while qEdited
// would stop.
void NetworkWindow::showDesign(const report::Evaluation &run)
{
    const report::CircuitOrReason built = report::buildableCircuit(run);
    if (const auto *reason = std::get_if<report::Reason>(&built)) {
        showUnavailable(fromStd(reason->message));
        return;
    }
    abandonBandRun();
    // Both are needed before the calls below: readQ takes the terminals from m_seed, and
    // setCandidates dereferences m_run.
    m_run = run;
    m_seed = std::get<calc::BuiltCircuit>(built);
    const QString name = fromStd(report::designName(*m_seed));
    setWindowTitle(baseTitle + QStringLiteral(" — ") + name);
    setAccessibleName(spoken(windowTitle()));
    m_designName->setText(name);
    setCandidates(readQ());
    // m_choice outlives the candidates it was taken from, so the same kind of network is looked
    // for in the new design.
    choose(indexOf(m_choice));
}

// Emptying m_seed is what marks the absence of a design: the slots for topology, Q and band test
// it before they act. m_choice is left alone, so the next design returns to the same kind of
// network.
void NetworkWindow::showUnavailable(const QString &message)
{
    abandonBandRun();
    // Cleared before fillTable, which takes its columns and cells from m_band whenever that is not
    // empty.
    m_band.clear();
    m_run.reset();
    m_seed.reset();
    m_candidates.clear();
    m_figures.clear();
    m_chosen = 0;
    fillTable();
    setWindowTitle(baseTitle + QStringLiteral(" — nessun progetto corrente"));
    setAccessibleName(windowTitle());
    m_designName->setText(message);
    m_schematic->clear(message);
    m_summary->setText(message);
    m_summary->setAccessibleName(summaryName + message);
    // Without a seed readQ returns before it touches this label, so an old refusal has to be
    // hidden here.
    m_qMessage->hide();
    announce();
}

void NetworkWindow::showNoDesign()
{
    showUnavailable(noDesignText);
}

// Returns nothing both without a design and for a refused Q; only the second leaves a message. The
// limits are checked against the seed's terminals and frequency, so the same text can be accepted
// for one design and refused for another.
std::optional<double> NetworkWindow::readQ()
{
    if (!m_seed)
        return std::nullopt;
    double q = 0;
    const std::optional<std::string> message
        = report::readNetworkQ(m_q->text().trimmed().toStdString(),
            calc::Terminals {m_seed->Zs, m_seed->ZL, m_seed->frequencyMHz}, q);
    m_qMessage->setText(message ? fromStd(*message) : QString());
    m_qMessage->setVisible(message.has_value());
    // The event is sent only when the text differs, so further typing that gives the same refusal
    // does not announce it again.
    if (m_q->accessibleDescription() != m_qMessage->text()) {
        m_q->setAccessibleDescription(m_qMessage->text());
        QAccessibleEvent changed(m_q, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
    if (message)
        return std::nullopt;
    return q;
}

void NetworkWindow::qEdited()
{
    if (!m_seed)
        return;
    const std::optional<double> q = readQ();
    // A refused Q leaves the last good candidates and the choice as they are.
    if (!q)
        return;
    // This also ends a listing of band designs, as setCandidates clears them. A band run in flight
    // goes on, since it works from the circuit and the band alone.
    setCandidates(q);
    choose(indexOf(m_choice));
    if (m_onChoice)
        m_onChoice();
}

// Needs m_run. The index 0 set here is provisional: every caller goes on to choose, which brings
// the other widgets into line.
void NetworkWindow::setCandidates(std::optional<double> q)
{
    m_band.clear();
    m_candidates.clear();
    m_figures.clear();
    for (report::Candidate &c : report::windowCandidates(*m_run, q)) {
        // Both lists grow in the same pass, so one index means the same network in each.
        m_candidates.push_back(std::move(c.network));
        m_figures.push_back(c.figures);
    }
    m_chosen = 0;
    fillTable();
}

void NetworkWindow::fillTable()
{
    // Changing the row count can move the current cell, which would call rowChosen while the table
    // is only partly filled.
    const QSignalBlocker blocker(m_table);
    // With sorting on, setting a cell in the sorted column moves its row at once, and the
    // remaining cells of that network would land in another row.
    m_table->setSortingEnabled(false);
    // The band designs add their worst return loss over the band and their ratio to the limit.
    QStringList headers;
    for (const std::string &column : report::candidateColumns())
        headers << fromStd(column);
    // The counter is raised before use, so the first band column goes to position 1, behind the
    // leading column: A, B, C with X, Y becomes A, X, Y, B, C. The cells from bandCells have to
    // come in that same order.
    if (!m_band.empty())
        for (int i = 0; const std::string &column : report::bandColumns())
            headers.insert(++i, fromStd(column));
    // The count comes before the labels, because labels beyond the current column count are
    // ignored.
    m_table->setColumnCount(static_cast<int>(headers.size()));
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setRowCount(static_cast<int>(m_candidates.size()));
    for (std::size_t i = 0; i < m_candidates.size(); ++i) {
        const std::vector<report::CandidateCell> cells = m_band.empty()
            ? report::candidateCells(m_candidates[i], m_figures[i])
            : report::bandCells(m_band[i]);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            auto *item = new FigureItem(cells[c]);
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The candidate's index goes with the item when sorting moves the row; choose and
            // rowChosen read it back from column 0.
            item->setData(Qt::UserRole, static_cast<qulonglong>(i));
            // Heard with numbers and units as an Italian voice reads them.
            item->setData(Qt::AccessibleTextRole, spoken(item->text()));
            m_table->setItem(static_cast<int>(i), static_cast<int>(c), item);
        }
    }
    // Sorts at once by the indicated column, so an order picked by the user survives a refill.
    m_table->setSortingEnabled(true);
}

// The ordinal counts the earlier candidates of the same topology and variant. In the list seed, L
// low-pass, L low-pass, L high-pass, index 2 has ordinal 1 and index 3 has ordinal 0. An index out
// of range throws.
NetworkWindow::Choice NetworkWindow::choiceOf(std::size_t index) const
{
    const calc::Network &n = m_candidates.at(index);
    int ordinal = 0;
    for (std::size_t i = 0; i < index; ++i)
        ordinal += m_candidates[i].topology == n.topology && m_candidates[i].variant == n.variant;
    return {n.topology, n.variant, ordinal};
}

std::size_t NetworkWindow::indexOf(const Choice &choice) const
{
    // The same network where the design has it, else the first of its kind and variant, else
    // the first of its kind, else the seed's.
    std::optional<std::size_t> sameVariant;
    std::optional<std::size_t> sameTopology;
    for (std::size_t i = 0; i < m_candidates.size(); ++i) {
        const Choice c = choiceOf(i);
        if (c.topology != choice.topology)
            continue;
        if (c.variant == choice.variant && c.ordinal == choice.ordinal)
            return i;
        if (c.variant == choice.variant && !sameVariant)
            sameVariant = i;
        if (!sameTopology)
            sameTopology = i;
    }
    // Asked for the second high-pass L where there is only one, this gives that one. An empty list
    // gives 0, which choose rejects by its range test.
    return sameVariant.value_or(sameTopology.value_or(0));
}

// The one place where a candidate becomes current. It does not call m_onChoice; the slots do that
// after it, so showDesign can use it silently.
void NetworkWindow::choose(std::size_t index)
{
    if (index >= m_candidates.size())
        return;
    m_chosen = index;
    // Takes the network really found, so after a fallback later designs look for that one and not
    // for what was first asked.
    m_choice = choiceOf(index);
    const calc::Network &network = m_candidates[index];
    {
        // Unblocked, a changed box would call topologyOrVariantChosen, which asks for ordinal 0:
        // choosing the second L of a variant could jump back to the first.
        const QSignalBlocker topologyBlocker(m_topology);
        const QSignalBlocker variantBlocker(m_variant);
        m_topology->setCurrentIndex(m_topology->findData(static_cast<int>(network.topology)));
        m_variant->setCurrentIndex(m_variant->findData(static_cast<int>(network.variant)));
        // The seed's pi is low-pass by construction.
        m_variant->setEnabled(network.topology != calc::Topology::Seed);
    }
    // Set without their signals: their values for a screen reader follow here.
    for (QComboBox *box : {m_topology, m_variant})
        box->setAccessibleDescription(box->currentText());
    {
        const QSignalBlocker blocker(m_table);
        // The row is searched by the stored index, since after sorting candidate 2 may stand in
        // any row.
        for (int row = 0; row < m_table->rowCount(); ++row)
            if (m_table->item(row, 0)->data(Qt::UserRole).toULongLong() == index)
                m_table->setCurrentCell(row, 0);
    }
    m_schematic->setNetwork(network);
    std::string summary = report::networkFiguresText(network, m_figures[index]);
    // m_band has the order of m_candidates and is empty for ordinary candidates, so this test
    // tells the two listings apart.
    if (index < m_band.size())
        summary += " " + report::bandMatchText(m_band[index], m_bandRange);
    m_summary->setText(fromStd(summary));
    m_summary->setAccessibleName(summaryName + spoken(m_summary->text()));
    announce();
}

void NetworkWindow::topologyOrVariantChosen()
{
    if (!m_seed)
        return;
    // The boxes cannot tell two networks of one kind and variant apart, so the first is asked for.
    // Going from a high-pass T to the seed finds no exact match; indexOf returns the seed and
    // choose sets the variant box to match it.
    const Choice wanted {static_cast<calc::Topology>(m_topology->currentData().toInt()),
        static_cast<calc::Variant>(m_variant->currentData().toInt()), 0};
    choose(indexOf(wanted));
    if (m_onChoice)
        m_onChoice();
}

void NetworkWindow::rowChosen(int row)
{
    // The row is -1 when the table has no current cell.
    if (row < 0 || !m_table->item(row, 0))
        return;
    const auto index
        = static_cast<std::size_t>(m_table->item(row, 0)->data(Qt::UserRole).toULongLong());
    // Moving to another column of the same row ends here, so m_onChoice is called only for a
    // different network.
    if (index == m_chosen)
        return;
    choose(index);
    if (m_onChoice)
        m_onChoice();
}

std::optional<NetworkWindow::BandMatch> NetworkWindow::chosenBandMatch() const
{
    if (!m_seed || m_chosen >= m_band.size())
        return std::nullopt;
    return BandMatch {m_bandRange, m_band[m_chosen]};
}

// An empty message hides the label and clears the description of both fields; the range is refused
// as a whole, so both carry the same text.
void NetworkWindow::showBandMessage(const QString &message)
{
    m_bandMessage->setText(message);
    m_bandMessage->setVisible(!message.isEmpty());
    for (QLineEdit *field : {m_bandLow, m_bandHigh})
        if (field->accessibleDescription() != message) {
            field->setAccessibleDescription(message);
            QAccessibleEvent changed(field, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&changed);
        }
}

void NetworkWindow::optimiseOverBand()
{
    if (!m_seed)
        return;
    calc::FrequencyBand band;
    if (const std::optional<std::string> message
        = report::readWindowBand(m_bandLow->text().trimmed().toStdString(),
            m_bandHigh->text().trimmed().toStdString(), m_seed->frequencyMHz, band)) {
        // A refused band keeps the table as it is.
        showBandMessage(fromStd(*message));
        return;
    }
    showBandMessage({});
    // The number is captured by the handler below; any later change to m_bandRun makes this run's
    // answer stale.
    const unsigned run = ++m_bandRun;
    m_bandOptimise->setEnabled(false);
    m_bandProgress->show();
    m_bandCancel->show();
    auto *watcher = new QFutureWatcher<report::BandFiguresOrReason>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, run, band] {
        // Deletion is only queued, so the watcher can still give its result below, and a stale run
        // is cleaned up as well.
        watcher->deleteLater();
        if (run != m_bandRun)
            return;
        // Set before showBandResult, whose call to choose puts this range into the summary text.
        m_bandRange = band;
        showBandResult(run, watcher->result());
    });
    // Started after the connection is made, so a quick finish is not missed. The task holds copies
    // of circuit and band and reads no member of the window from the worker thread.
    watcher->setFuture(QtConcurrent::run(
        [circuit = *m_seed, band] { return report::bandFiguresOf(circuit, band); }));
}

// The worker is not stopped; only its answer is made stale. If run 4 is in flight, the counter
// goes to 5, and 4 no longer matches when it ends. Calling it with nothing running just resets the
// controls.
void NetworkWindow::abandonBandRun()
{
    // The result of a run in flight is dropped when it comes.
    ++m_bandRun;
    m_bandOptimise->setEnabled(true);
    m_bandProgress->hide();
    m_bandCancel->hide();
}

void NetworkWindow::bandEdited()
{
    abandonBandRun();
    showBandMessage({});
    // Band designs of another band are no longer current: the ordinary candidates come back.
    if (m_band.empty() || !m_seed)
        return;
    // The rebuild clears m_band, so further typing returns above and does not calculate the
    // candidates again.
    setCandidates(readQ());
    choose(indexOf(m_choice));
    if (m_onChoice)
        m_onChoice();
}

void NetworkWindow::showBandResult(unsigned run, const report::BandFiguresOrReason &result)
{
    if (run != m_bandRun || !m_seed)
        return;
    // Called here to put the controls back. It also raises m_bandRun, so it has to come after the
    // comparison above. A result that is only a reason then leaves the table unchanged.
    abandonBandRun();
    if (const auto *reason = std::get_if<report::Reason>(&result)) {
        showBandMessage(fromStd(reason->message));
        return;
    }
    m_band = std::get<std::vector<report::BandFigures>>(result);
    m_candidates.clear();
    m_figures.clear();
    for (const report::BandFigures &entry : m_band) {
        m_candidates.push_back(entry.design.network);
        m_figures.push_back(entry.figures);
    }
    m_chosen = 0;
    fillTable();
    // A band result starts from its first design, whatever was chosen before, and that design
    // becomes the new m_choice.
    choose(0);
    if (m_onChoice)
        m_onChoice();
}

// Has to be called after the texts and names are set, since a screen reader may ask for them as
// soon as the event arrives.
void NetworkWindow::announce()
{
    for (QObject *changed :
        {static_cast<QObject *>(m_summary), static_cast<QObject *>(m_schematic)}) {
        QAccessibleEvent description(changed, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&description);
    }
    QAccessibleEvent name(m_summary, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
}

} // namespace velunor::window
