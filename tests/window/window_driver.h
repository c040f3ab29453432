#pragma once

// Drives the real window the way a user does: typing into fields, clicking buttons, and reading
// and closing the message boxes that come up.

#include "window/main_window.h"
#include "window/response_plot.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace velunor::window::testing {

struct ShownMessage
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttonCount = 0;
};

// The offscreen platform warns at every message box that it cannot resize windows to their
// hints; that noise would drown the test log.
inline void quietOffscreenWarnings()
{
    static const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (!message.contains(QLatin1String("does not support propagateSizeHints")))
                previous(type, context, message);
        });
}

// The windows' kept sizes and places live in the tests' own settings, and a test run starts
// from none: each window opens at the size it is made with.
inline void forgetKeptPlaces()
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings kept(QStringLiteral("Velunor"), QStringLiteral("Velunor"));
    kept.remove(QStringLiteral("ResponseWindow"));
    kept.remove(QStringLiteral("NetworkWindow"));
}

inline std::unique_ptr<MainWindow> openWindow()
{
    quietOffscreenWarnings();
    auto window = std::make_unique<MainWindow>();
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the window did not become active");
    return window;
}

inline QLineEdit *field(QWidget &window, const char *name)
{
    return window.findChild<QLineEdit *>(name);
}

inline QLabel *label(QWidget &window, const char *name)
{
    return window.findChild<QLabel *>(name);
}

inline QString shown(QWidget &window, const char *name)
{
    return label(window, name)->text();
}

/// Replaces a field's text by typing: select all, delete, type.
inline void type(QWidget &window, const char *name, const QString &text)
{
    QLineEdit *edit = field(window, name);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    // One key press per character; the key code is unknown for characters off the keyboard map.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

/// Replaces a field's text by pasting, as a user does with a long or exotic text.
inline void paste(QWidget &window, const char *name, const QString &text)
{
    QLineEdit *edit = field(window, name);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

/// Runs an action and reads, then closes with OK, every message box it opens. whileOpen runs
/// while a box is still open, to look at the window behind it.
inline QList<ShownMessage> messagesDuring(
    const std::function<void()> &action, const std::function<void()> &whileOpen = {})
{
    QList<ShownMessage> messages;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        messages.append({box->windowTitle(), box->text(), box->icon(),
            static_cast<int>(box->buttons().size())});
        if (whileOpen)
            whileOpen();
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            box->done(0);
    });
    watcher.start();
    action();
    watcher.stop();
    return messages;
}

/// What a user can see of every field and label: its text and whether it is shown.
inline QMap<QString, QString> snapshot(QWidget &window)
{
    QMap<QString, QString> state;
    for (QLabel *l : window.findChildren<QLabel *>())
        state[l->objectName()] = l->text() + (l->isVisibleTo(&window) ? "|shown" : "|hidden");
    for (QLineEdit *e : window.findChildren<QLineEdit *>())
        state[e->objectName()] = e->text();
    return state;
}

inline void click(QWidget &window, const char *button)
{
    QTest::mouseClick(window.findChild<QPushButton *>(button), Qt::LeftButton);
}

/// Presses Calcola and returns the messages it showed.
inline QList<ShownMessage> pressCalcola(
    QWidget &window, const std::function<void()> &whileOpen = {})
{
    return messagesDuring([&] { click(window, "Command1"); }, whileOpen);
}

/// Types the five fields of Form1 in their order, from the first text on.
inline void typeAll(QWidget &window, const QStringList &texts)
{
    const char *names[] = {"Text1", "Text2", "Text3", "Text4", "Text5"};
    for (int i = 0; i < texts.size(); ++i)
        type(window, names[i], texts[i]);
}

inline bool isResponseWindow(const QWidget *top)
{
    return top->objectName() == QLatin1String("ResponseWindow");
}

/// The response window "Risposta in frequenza", or null while it was never opened.
inline QWidget *responseWindow()
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    const auto found = std::ranges::find_if(tops, isResponseWindow);
    return found == tops.end() ? nullptr : *found;
}

/// The response window's parts list.
inline QTableWidget *partsTable()
{
    return responseWindow()->findChild<QTableWidget *>("PartsTable");
}

/// The texts of one column of the parts list, an empty text for an empty cell.
inline QStringList partsColumn(int c)
{
    QStringList cells;
    for (int row = 0; row < partsTable()->rowCount(); ++row)
        cells << (partsTable()->item(row, c) ? partsTable()->item(row, c)->text() : QString());
    return cells;
}

/// The parts list's column names.
inline QStringList partsHeaders()
{
    QStringList names;
    for (int c = 0; c < partsTable()->columnCount(); ++c)
        names << partsTable()->horizontalHeaderItem(c)->text();
    return names;
}

/// Chooses an entry of one of the response window's combo boxes by its text, as a user picks it
/// from the list.
inline void chooseInResponse(const char *box, const QString &text)
{
    auto *combo = responseWindow()->findChild<QComboBox *>(box);
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
}

/// The summary line under the response plot, as it reads: without the invisible joiners and
/// no-break spaces that keep each range and each number with its unit on one line.
inline QString summaryText()
{
    return responseWindow()
        ->findChild<QLabel *>("ResponseSummary")
        ->text()
        .remove(QChar(0x2060))
        .replace(QChar(0x00A0), QLatin1Char(' '));
}

inline ResponsePlot *plot()
{
    return responseWindow()->findChild<ResponsePlot *>("ResponsePlot");
}

/// Checks that the window has the action named name, with its text and a window-wide shortcut.
inline void checkWindowAction(
    QWidget &window, const QString &name, const QString &text, const QKeySequence &shortcut)
{
    auto *action = window.findChild<QAction *>(name);
    QVERIFY(action);
    QCOMPARE(action->text(), text);
    QCOMPARE(action->shortcut(), shortcut);
    QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
    QVERIFY(window.actions().contains(action));
}

} // namespace velunor::window::testing
