/*
 * Lets the user fill the load or generator impedance from a measured file. The constructor builds
 * one action per row of a table, and each action ends in load(), which runs straight through:
 * check the frequency, ask for a path, read the file at that frequency, write two fields, remember
 * the file, announce the result. A refusal, a cancelled dialog or a failed reading leaves before
 * the first write, so the fields and the remembered state change only after a good reading.
 */
#include "window/touchstone_actions.h"

#include "input/fields.h"
#include "input/leading_number.h"
#include "report/measured_design.h"
#include "window/accessible.h"
#include "window/main_window.h"
#include "window/result_display.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QKeySequence>
#include <QLineEdit>

#include <filesystem>
#include <optional>
#include <string>

namespace velunor::window {

namespace {

using input::Field;

struct SideAction
{
    MeasuredSide side;
    const char *name;
    const char *text;
    QKeyCombination shortcut;
    const char *reField;
    const char *imField;
};

// load() finds its row by position, so Load must stay at index 0 and Source at index 1. The field
// names are looked up as object names of line edits in the window and must match them.
constexpr std::array<SideAction, 2> sideActions {{
    {MeasuredSide::Load, "actionLoadLoad", "Carica il carico da file Touchstone…",
        Qt::CTRL | Qt::Key_L, "Text3", "Text4"},
    {MeasuredSide::Source, "actionLoadSource", "Carica il generatore da file Touchstone…",
        Qt::CTRL | Qt::Key_G, "Text1", "Text2"},
}};

QString openWithDialog(QWidget *parent, const QString &caption)
{
    return QFileDialog::getOpenFileName(
        parent, caption, QString(), QString::fromUtf8(touchstoneFilter));
}

QString fromStd(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

TouchstoneActions::TouchstoneActions(MainWindow &window, QWidget &schematic)
    : QObject(&window)
    , m_window(window)
    , m_chooser(openWithDialog)
{
    setObjectName(QStringLiteral("TouchstoneActions"));
    for (const SideAction &row : sideActions) {
        auto *action = new QAction(QString::fromUtf8(row.text), &window);
        action->setObjectName(QString::fromLatin1(row.name));
        action->setShortcut(QKeySequence(row.shortcut));
        action->setShortcutContext(Qt::WindowShortcut);
        window.addAction(action);
        // The same action object joins both widgets, so either menu triggers one connection and
        // load() runs once.
        schematic.addAction(action);
        const MeasuredSide side = row.side;
        connect(action, &QAction::triggered, this, [this, side] { load(side); });
    }
}

void TouchstoneActions::setFileChooser(FileChooser chooser)
{
    m_chooser = std::move(chooser);
}

void TouchstoneActions::load(MeasuredSide side)
{
    const SideAction &row = sideActions.at(side == MeasuredSide::Load ? 0 : 1);
    // f first, checked as Calcola checks it: a file read at no frequency would be for nothing.
    const FieldTextStore typed = m_window.fieldTexts();
    // A reference into the local store, which has to outlive it: the text is used again after the
    // dialog closes.
    const std::string &fText = typed.at(input::index(Field::Frequency));
    if (const std::optional<std::string> refusal = report::frequencyRefusal(fText)) {
        ShowMessage(&m_window, fromStd(*refusal));
        return;
    }
    QString caption = QString::fromUtf8(row.text);
    caption.chop(1); // the dialog's title without the action's "…"
    const QString path = m_chooser(&m_window, caption);
    if (path.isEmpty())
        return;
    report::MeasuredReading reading
        = report::readMeasured(std::filesystem::path(QFile::encodeName(path).toStdString()),
            input::ReadLeadingNumber(fText));
    // Either failure is reported through the message in reading.texts.
    if (!reading.file || !reading.texts.ok) {
        ShowMessage(&m_window, fromStd(reading.texts.message));
        return;
    }
    m_window.findChild<QLineEdit *>(QString::fromLatin1(row.reField))
        ->setText(fromStd(reading.texts.re));
    m_window.findChild<QLineEdit *>(QString::fromLatin1(row.imField))
        ->setText(fromStd(reading.texts.im));
    // Only the file is moved out, so the texts in reading can still be used for the announcement
    // below.
    m_state.remember(side, std::move(reading.file));
    // Told with the values now in the fields; Calcola designs with them.
    const bool load = side == MeasuredSide::Load;
    // The sign is split from the digits because it stands before the j: "-12.5" is told as "−
    // j12.5", and "12.5" as "+ j12.5".
    QString im = fromStd(reading.texts.im);
    const bool negative = im.startsWith(QLatin1Char('-'));
    if (negative)
        im.remove(0, 1);
    announce(m_window,
        spoken(
            QStringLiteral("%1 letto dal file: %2 = %3 %4 j%5 Ω.")
                .arg(load ? QStringLiteral("Carico") : QStringLiteral("Generatore"),
                    load ? QStringLiteral("ZL") : QStringLiteral("Zs"), fromStd(reading.texts.re),
                    negative ? QStringLiteral("−") : QStringLiteral("+"), im)));
}

} // namespace velunor::window
