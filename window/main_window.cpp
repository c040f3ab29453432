#include "window/main_window.h"

#include "calc/matching_network.h"
#include "input/fields.h"
#include "input/messages.h"
#include "window/controls.h"
#include "window/eye_icon.h"
#include "window/result_display.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <string>
#include <utility>

namespace velunor::window {

namespace {

using input::Field;

constexpr std::array<std::pair<Field, const char *>, 5> inputFields {{
    {Field::ReZs, "Text1"},
    {Field::ImZs, "Text2"},
    {Field::ReZL, "Text3"},
    {Field::ImZL, "Text4"},
    {Field::Frequency, "Text5"},
}};

constexpr std::array tabOrder {
    "Text1", "Text2", "Text3", "Text4", "Text5", "Command1", "Command2", "Command3"};

constexpr std::array resultBoxes {"Label8", "Label10", "Label6", "Label7", "Label13", "Label15",
    "Label24", "Label25", "Label36", "Label37"};

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(applicationTitle));
    setWindowIcon(eyeIcon());
    setFont(windowFont());
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(192, 192, 0));
    setPalette(background);
    setAutoFillBackground(true);
    // The client area: 13335 × 5610 twips, its corner 870 and 2760 twips from the screen's.
    setGeometry(pixels(870), pixels(2760), pixels(13335), pixels(5610));

    for (const ControlRow &row : controlRows())
        createControl(row, this);
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(findChild<QWidget *>(tabOrder[i - 1]), findChild<QWidget *>(tabOrder[i]));

    connect(
        findChild<QPushButton *>("Command1"), &QPushButton::clicked, this, &MainWindow::calculate);
    connect(findChild<QPushButton *>("Command2"), &QPushButton::clicked, this, &MainWindow::reset);
    connect(findChild<QPushButton *>("Command3"), &QPushButton::clicked, this, &QWidget::close);

    hideCancellingElements();
    findChild<QWidget *>("Text1")->setFocus();
}

void MainWindow::hideCancellingElements()
{
    for (const SideRows &side : {generatorSideRows, loadSideRows}) {
        setRowVisible(side.capacitor, false);
        setRowVisible(side.inductor, false);
    }
}

void MainWindow::calculate()
{
    std::array<std::string, inputFields.size()> typed;
    input::FieldTexts texts;
    for (const auto &[field, name] : inputFields) {
        typed.at(input::index(field)) = fieldText(name).toStdString();
        texts.at(input::index(field)) = typed.at(input::index(field));
    }
    if (const auto refusal = input::firstRefusal(texts)) {
        ShowMessage(this, QString::fromStdString(input::refusalMessage(*refusal)));
        return;
    }

    const calc::DesignOutcome outcome = calc::designMatchingNetwork(input::readInputs(texts));
    if (outcome.limit != calc::Limit::None) {
        ShowMessage(this, QString::fromUtf8(input::limitMessage(outcome.limit)));
        return;
    }
    const calc::Design &design = outcome.design;

    showCancellingElement(generatorSideRows, design.generatorSide);
    showCancellingElement(loadSideRows, design.loadSide);
    ShowResult(resultBox("Label8"), design.C);
    ShowResult(resultBox("Label10"), design.L);

    if (design.equalResistances) {
        resultBox("Label8")->setText(QStringLiteral("0"));
        resultBox("Label10")->setText(QStringLiteral("0"));
        ShowMessage(this, QString::fromUtf8(input::noNetworkNeededMessage));
        return;
    }

    ShowResult(resultBox("Label24"), design.match->Zi.re);
    ShowResult(resultBox("Label25"), design.match->Zi.im);
    ShowResult(resultBox("Label36"), design.match->Zo.re);
    ShowResult(resultBox("Label37"), design.match->Zo.im);
}

void MainWindow::reset()
{
    for (const auto &[field, name] : inputFields)
        findChild<QLineEdit *>(name)->clear();
    for (const char *name : resultBoxes)
        resultBox(name)->clear();
}

void MainWindow::setRowVisible(const ElementRow &row, bool visible)
{
    for (const char *name : {row.box, row.caption, row.unit})
        findChild<QWidget *>(name)->setVisible(visible);
}

void MainWindow::showCancellingElement(const SideRows &side, const calc::SeriesElement &element)
{
    const bool capacitor = element.kind == calc::ElementKind::Capacitor;
    const ElementRow &shown = capacitor ? side.capacitor : side.inductor;
    const ElementRow &hidden = capacitor ? side.inductor : side.capacitor;
    setRowVisible(shown, true);
    ShowResult(resultBox(shown.box), element.value);
    setRowVisible(hidden, false);
}

QLabel *MainWindow::resultBox(const char *name) const
{
    return findChild<QLabel *>(name);
}

QString MainWindow::fieldText(const char *name) const
{
    return findChild<QLineEdit *>(name)->text();
}

} // namespace velunor::window
