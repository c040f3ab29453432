#include "window/main_window.h"

#include "calc/matching_network.h"
#include "report/design_report.h"
#include "report/measured_terminals.h"
#include "window/accessible.h"
#include "window/controls.h"
#include "window/design_actions.h"
#include "window/eye_icon.h"
#include "window/network_window.h"
#include "window/response_window.h"
#include "window/result_display.h"
#include "window/touchstone_actions.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <utility>
#include <variant>

namespace velunor::window {

namespace {

using input::Field;

constexpr std::array<std::pair<Field, const char *>, 5> inputFieldNames {{
    {Field::ReZs, "Text1"},
    {Field::ImZs, "Text2"},
    {Field::ReZL, "Text3"},
    {Field::ImZL, "Text4"},
    {Field::Frequency, "Text5"},
}};

constexpr std::array tabOrder {
    "Text1", "Text2", "Text3", "Text4", "Text5", "Command1", "Command2", "Command3"};

// The names of one cancelling element's caption, result box and unit label.
struct ElementNames
{
    const char *caption;
    const char *box;
    const char *unit;
};

// Every control is made from the control table; a name that is not there is a fault of the
// program, caught as soon as the window is built.
template <typename T> T *control(const QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    if (!found)
        qFatal("Form1 has no control %s of the expected kind", name);
    return found;
}

ElementGroup group(const QWidget &window, ElementNames names)
{
    return {control<QWidget>(window, names.caption), control<QLabel>(window, names.box),
        control<QWidget>(window, names.unit)};
}

void setGroupVisible(const ElementGroup &group, bool visible)
{
    group.box->setVisible(visible);
    group.caption->setVisible(visible);
    group.unit->setVisible(visible);
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent)
{
    installAccessibleRoles();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(applicationTitle));
    giveEyeIconAfterFirstPaint(*this);
    setFont(windowFont());
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(192, 192, 0));
    setPalette(background);
    setAutoFillBackground(true);
    // The client area: 13335 × 5610 twips, its corner 870 and 2760 twips from the screen's.
    setGeometry(pixels(870), pixels(2760), pixels(13335), pixels(5610));

    for (const ControlRow &row : controlRows())
        createControl(row, this);
    linkCaptions(*this);

    for (const auto &[field, name] : inputFieldNames)
        m_fields.at(input::index(field)) = control<QLineEdit>(*this, name);
    m_capacitance = control<QLabel>(*this, "Label8");
    m_inductance = control<QLabel>(*this, "Label10");
    m_generatorGroups = {group(*this, {"Label12", "Label6", "Label32"}),
        group(*this, {"Label14", "Label7", "Label30"})};
    m_loadGroups = {group(*this, {"Label16", "Label13", "Label34"}),
        group(*this, {"Label18", "Label15", "Label31"})};
    m_reZi = control<QLabel>(*this, "Label24");
    m_imZi = control<QLabel>(*this, "Label25");
    m_reZo = control<QLabel>(*this, "Label36");
    m_imZo = control<QLabel>(*this, "Label37");

    // A shown value can be selected with the mouse and copied (Ctrl+C, or the box's menu).
    // A click gives the box the focus for Ctrl+C; the Tab key still passes it by.
    for (QLabel *box : resultBoxes()) {
        box->setTextInteractionFlags(Qt::TextSelectableByMouse);
        selectWholeValueOnDoubleClick(*box);
        addCopyMenu(*box);
    }

    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(
            control<QWidget>(*this, tabOrder.at(i - 1)), control<QWidget>(*this, tabOrder.at(i)));

    connect(control<QPushButton>(*this, "Command1"), &QPushButton::clicked, this,
        &MainWindow::calculate);
    connect(
        control<QPushButton>(*this, "Command2"), &QPushButton::clicked, this, &MainWindow::reset);
    connect(control<QPushButton>(*this, "Command3"), &QPushButton::clicked, this, &QWidget::close);
    addDesignActions(*this, *control<QWidget>(*this, "Image1"));
    m_touchstone = new TouchstoneActions(*this, *control<QWidget>(*this, "Image1"));
    addMenuKey(*this);
    // Within the schematic: the window has no other controls than its own.
    addAnnouncer(*control<QWidget>(*this, "Image1"));
    makeLabelsReadable(*this);

    // The Load event: the cancelling elements stay hidden until a run shows one per side.
    for (const char *name : controlsHiddenAtStart())
        control<QWidget>(*this, name)->hide();
    m_fields.at(input::index(Field::ReZs))->setFocus();
}

MainWindow::~MainWindow() = default;

FieldTextStore MainWindow::fieldTexts() const
{
    FieldTextStore typed;
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        typed.at(i) = m_fields.at(i)->text().toStdString();
    return typed;
}

std::array<QLabel *, 10> MainWindow::resultBoxes() const
{
    return {m_capacitance, m_inductance, m_generatorGroups.capacitor.box,
        m_generatorGroups.inductor.box, m_loadGroups.capacitor.box, m_loadGroups.inductor.box,
        m_reZi, m_imZi, m_reZo, m_imZo};
}

void MainWindow::calculate()
{
    const FieldTextStore typed = fieldTexts();
    const report::Evaluation run = report::evaluate(viewOf(typed));
    if (!run.designed()) {
        // The response window no longer shows a current design.
        if (m_response)
            m_response->showNoDesign();
        if (m_networks)
            m_networks->showNoDesign();
        ShowMessage(this, QString::fromStdString(run.message));
        return;
    }
    const calc::Design &design = run.design;

    showCancellingElement(m_generatorGroups, design.generatorSide.kind, run.generatorSideText);
    showCancellingElement(m_loadGroups, design.loadSide.kind, run.loadSideText);
    // "0" for both at equal resistances.
    ShowResult(m_capacitance, run.C);
    ShowResult(m_inductance, run.L);
    if (run.Zi && run.Zo) {
        ShowResult(m_reZi, run.Zi->re);
        ShowResult(m_imZi, run.Zi->im);
        ShowResult(m_reZo, run.Zo->re);
        ShowResult(m_imZo, run.Zo->im);
    } else if (!run.reliable) {
        // Values that cannot be shown to five digits are not shown at all; the message says why.
        for (QLabel *box : {m_reZi, m_imZi, m_reZo, m_imZo})
            ClearResult(box);
    }
    updateNetworks(run);
    announce(*this, QStringLiteral("Risultati scritti."));
    updateResponse(run);
    if (!run.message.empty())
        ShowMessage(this, QString::fromStdString(run.message));
}

void MainWindow::reset()
{
    for (QLineEdit *field : m_fields)
        field->clear();
    // The ten result boxes, in this order, whether shown or hidden.
    for (QLabel *box : resultBoxes())
        ClearResult(box);
    if (m_response)
        m_response->showNoDesign();
    if (m_networks)
        m_networks->showNoDesign();
}

void MainWindow::showResponse()
{
    const FieldTextStore typed = fieldTexts();
    const report::CircuitOrReason built = report::buildableCircuit(report::evaluate(viewOf(typed)));
    if (const auto *reason = std::get_if<report::Reason>(&built)) {
        ShowMessage(this, QString::fromStdString(reason->message));
        return;
    }
    if (!m_response) {
        m_response = std::make_unique<ResponseWindow>();
        // The window's shortcuts (Ctrl+R, Ctrl+Shift+C) work from it too; Ctrl+Shift+N is the
        // response window's own, which copies the seed's deck through this window's action
        // while the seed's network is shown.
        auto *seedNetlist = findChild<QAction *>(QStringLiteral("actionCopyNetlist"));
        for (QAction *action : actions())
            if (action != seedNetlist)
                m_response->addAction(action);
        m_response->setSeedNetlist(seedNetlist);
    }
    // The network window's candidates are of the same design.
    if (m_networks)
        m_networks->showDesign(report::evaluate(viewOf(typed)));
    showOnResponse(std::get<calc::BuiltCircuit>(built));
    m_response->show();
    m_response->raise();
    m_response->activateWindow();
}

// A completed Calcola redraws an open response window for the design it has just shown.
void MainWindow::updateResponse(const report::Evaluation &run)
{
    if (!m_response || !m_response->isVisible())
        return;
    const report::CircuitOrReason built = report::buildableCircuit(run);
    if (const auto *reason = std::get_if<report::Reason>(&built))
        m_response->showUnavailable(QString::fromStdString(reason->message));
    else
        showOnResponse(std::get<calc::BuiltCircuit>(built));
}

void MainWindow::chooseNetwork()
{
    const FieldTextStore typed = fieldTexts();
    const report::Evaluation run = report::evaluate(viewOf(typed));
    const report::CircuitOrReason built = report::buildableCircuit(run);
    if (const auto *reason = std::get_if<report::Reason>(&built)) {
        if (m_networks)
            m_networks->showUnavailable(QString::fromStdString(reason->message));
        ShowMessage(this, QString::fromStdString(reason->message));
        return;
    }
    if (!m_networks) {
        m_networks = std::make_unique<NetworkWindow>();
        // The window's shortcuts work from it too.
        m_networks->addActions(actions());
        m_networks->setOnChoice([this] { followChoice(); });
    }
    const auto &circuit = std::get<calc::BuiltCircuit>(built);
    m_networks->showDesign(run);
    // An open response window shows the chosen network of this same design.
    if (m_response && m_response->isVisible())
        showOnResponse(circuit);
    m_networks->show();
    m_networks->raise();
    m_networks->activateWindow();
}

void MainWindow::updateNetworks(const report::Evaluation &run)
{
    if (m_networks)
        m_networks->showDesign(run);
}

void MainWindow::followChoice()
{
    if (m_response && m_response->isVisible() && m_networks->design())
        showOnResponse(*m_networks->design());
}

void MainWindow::showOnResponse(const calc::BuiltCircuit &circuit)
{
    // A network other than the seed's chosen for this design is shown in its place.
    if (m_networks && m_networks->design()) {
        const std::optional<calc::Network> chosen = m_networks->chosenNetwork();
        if (chosen && chosen->topology != calc::Topology::Seed) {
            m_response->showNetwork(*chosen);
            // A band design shows its band, its worst point and the limit of the load.
            if (const auto match = m_networks->chosenBandMatch()) {
                const calc::WorstPoint &worst = match->figures.design.worst;
                m_response->setBandMatch(PlotBandMatch {match->band.lowMHz, match->band.highMHz,
                    worst.atMHz, worst.returnLossDb, match->figures.limit.boundDb});
            }
            return;
        }
    }
    const MeasuredUse use = m_touchstone->state().use(fieldTexts());
    const QString note = QString::fromStdString(use.note);
    if (use.terminals.any())
        m_response->showMeasured(circuit, use.terminals, note);
    else
        m_response->showCircuit(circuit, note);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_response)
        m_response->close();
    if (m_networks)
        m_networks->close();
    QWidget::closeEvent(event);
}

void MainWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange
        || event->type() == QEvent::ApplicationPaletteChange) {
        makeLabelsReadable(*this);
        // Once every control has taken the new palette too.
        QTimer::singleShot(0, this, [this] { makeLabelsReadable(*this); });
    }
}

void MainWindow::showCancellingElement(
    const SideGroups &side, calc::ElementKind kind, const std::string &text)
{
    const bool capacitor = kind == calc::ElementKind::Capacitor;
    const ElementGroup &shown = capacitor ? side.capacitor : side.inductor;
    const ElementGroup &hidden = capacitor ? side.inductor : side.capacitor;
    setGroupVisible(shown, true);
    ShowResult(shown.box, text);
    setGroupVisible(hidden, false);
}

} // namespace velunor::window
