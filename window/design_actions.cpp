/*
 * Connects commands to right-click menus and shortcuts. addDesignActions creates four actions
 * shared by the window and the schematic: two read the typed fields, have a report function make a
 * text and hand the result to copyOrExplain, and two call methods of MainWindow. addCopyMenu
 * separately gives one result box a menu of its own. A copy is followed by an announcement, since
 * a change of the clipboard alone is not heard.
 */
#include "window/design_actions.h"

#include "report/design_report.h"
#include "window/accessible.h"
#include "window/main_window.h"
#include "window/result_display.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>

#include <variant>

namespace velunor::window {

namespace {

// Puts a text on the clipboard, or shows why there is none and leaves the clipboard alone.
void copyOrExplain(QWidget *window, const report::TextOrReason &result, const QString &copied)
{
    // The result holds either a reason or the text; returning here guarantees that std::get below
    // finds the string and that no failed copy is announced.
    if (const auto *reason = std::get_if<report::Reason>(&result)) {
        ShowMessage(window, QString::fromStdString(reason->message));
        return;
    }
    QApplication::clipboard()->setText(QString::fromStdString(std::get<std::string>(result)));
    announce(*window, copied);
}

QAction *addAction(MainWindow &window, QWidget &schematic, const char *name, const char *text,
    const QKeySequence &shortcut)
{
    auto *action = new QAction(QString::fromUtf8(text), &window);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    // The window owns the action, but both widgets list it: under Qt::ActionsContextMenu a widget
    // shows its own actions in the order they were added, so the order of calls in
    // addDesignActions is the order of the menu.
    window.addAction(action);
    schematic.addAction(action);
    return action;
}

} // namespace

void addDesignActions(MainWindow &window, QWidget &schematic)
{
    QAction *copyDesign = addAction(window, schematic, "actionCopyDesign", "Copia il progetto",
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    QAction *copyNetlist = addAction(window, schematic, "actionCopyNetlist",
        "Copia la netlist SPICE", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    QAction *showResponse = addAction(window, schematic, "actionShowResponse",
        "Risposta in frequenza…", QKeySequence(Qt::CTRL | Qt::Key_R));

    QObject::connect(copyDesign, &QAction::triggered, &window, [&window] {
        // The fields are read when the action fires, so the copy reflects what they hold then. The
        // named store outlives the viewOf call made on it.
        const FieldTextStore typed = window.fieldTexts();
        copyOrExplain(&window, report::summary(viewOf(typed)),
            QStringLiteral("Progetto copiato negli appunti."));
    });
    QObject::connect(copyNetlist, &QAction::triggered, &window, [&window] {
        const FieldTextStore typed = window.fieldTexts();
        copyOrExplain(&window, report::netlist(viewOf(typed)),
            QStringLiteral("Netlist SPICE copiata negli appunti."));
    });
    QObject::connect(showResponse, &QAction::triggered, &window, &MainWindow::showResponse);
    QAction *chooseNetwork = addAction(window, schematic, "actionChooseNetwork", "Scegli la rete…",
        QKeySequence(Qt::CTRL | Qt::Key_D));
    QObject::connect(chooseNetwork, &QAction::triggered, &window, &MainWindow::chooseNetwork);

    // A right click on the background, a caption or a button reaches the window's own menu; the
    // fields and the result boxes keep their editing and copying menus.
    window.setContextMenuPolicy(Qt::ActionsContextMenu);
    schematic.setContextMenuPolicy(Qt::ActionsContextMenu);
}

void addCopyMenu(QLabel &box)
{
    box.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&box, &QWidget::customContextMenuRequested, &box, [&box](QPoint pos) {
        // Built anew at each request, so the enabled states below match the box's text at that
        // moment. exec blocks until the menu closes; the menu and its actions are then destroyed.
        QMenu menu(&box);
        // A menu shows what follows the tab in its shortcut column; the text alone registers no
        // shortcut.
        const QString copyKey = QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText);
        QAction *copy = menu.addAction(
            QCoreApplication::translate("QWidgetTextControl", "&Copy") + '\t' + copyKey, &box,
            [&box] {
                QApplication::clipboard()->setText(
                    box.hasSelectedText() ? box.selectedText() : box.text());
                announce(box, QStringLiteral("Valore copiato negli appunti."));
            });
        copy->setObjectName(QStringLiteral("edit-copy"));
        copy->setEnabled(!box.text().isEmpty());
        QAction *selectAll
            = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "Select All"), &box,
                [&box] { selectWholeValue(box); });
        selectAll->setObjectName(QStringLiteral("select-all"));
        selectAll->setEnabled(!box.text().isEmpty());
        // pos is relative to the box, while exec expects screen coordinates.
        menu.exec(box.mapToGlobal(pos));
    });
}

} // namespace velunor::window
