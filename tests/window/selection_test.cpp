// Selecting a shown value: a double click takes the whole value, the box's menu selects all
// and copies what is selected, and on X11 a selection is the primary selection too.

#include "window_driver.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace velunor::window;
using namespace velunor::window::testing;

namespace {

// Right-clicks a result box and chooses the action named choose from its menu.
void chooseFromMenu(QLabel *box, const QString &choose)
{
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        watcher.stop();
        const QList<QAction *> actions = menu->actions();
        const auto chosen = std::find_if(actions.begin(), actions.end(),
            [&choose](const QAction *action) { return action->objectName() == choose; });
        if (chosen == actions.end()) {
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        menu->setActiveAction(*chosen);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    watcher.start();
    const QPoint pos(10, box->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, box->mapToGlobal(pos));
    QApplication::sendEvent(box, &event);
}

// The x of a character boundary in a right-aligned box: the text ends 3 pixels (the indent) and
// the frame before the right edge.
int boundaryX(QLabel *box, int characters)
{
    const QFontMetrics metrics(box->font());
    const int textWidth = metrics.horizontalAdvance(box->text());
    const int start = box->contentsRect().right() - box->indent() - textWidth + 1;
    return start + metrics.horizontalAdvance(box->text().left(characters));
}

} // namespace

class SelectionTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_window = openWindow(); }
    void cleanup() { m_window.reset(); }

    void doubleClickSelectsTheWholeValue_data();
    void doubleClickSelectsTheWholeValue();
    void menuCopiesAPartialSelectionAsSelected();
    void selectAllIsThePrimarySelection();

private:
    std::unique_ptr<MainWindow> m_window;
};

void SelectionTest::doubleClickSelectsTheWholeValue_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("at"); // the character the double click lands on
    QTest::newRow("C, on the exponent") << "Label8"
                                        << "225.08E+01" << 7;
    QTest::newRow("Im(Zi), on the decimals") << "Label25"
                                             << "-300.00E-01" << 5;
    QTest::newRow("Re(Zo), on the first digit") << "Label36"
                                                << "100.00E+00" << 0;
}

void SelectionTest::doubleClickSelectsTheWholeValue()
{
    QFETCH(QString, box);
    QFETCH(QString, value);
    QFETCH(int, at);
    QWidget &w = *m_window;
    QVERIFY(pressCalcola(w).isEmpty());
    QLabel *target = label(w, qPrintable(box));
    QCOMPARE(target->text(), value);
    const QPoint pos((boundaryX(target, at) + boundaryX(target, at + 1)) / 2, target->height() / 2);
    QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, pos);
    QCOMPARE(target->selectedText(), value);
}

// A user who selects part of a value and chooses Copy gets that part, not the whole value.
void SelectionTest::menuCopiesAPartialSelectionAsSelected()
{
    QWidget &w = *m_window;
    QVERIFY(pressCalcola(w).isEmpty());
    QLabel *box = label(w, "Label8"); // 225.08E+01
    const int middle = box->height() / 2;
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, QPoint(boundaryX(box, 0), middle));
    QTest::mouseMove(box, QPoint(boundaryX(box, 3), middle));
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, QPoint(boundaryX(box, 3), middle));
    QCOMPARE(box->selectedText(), "225");
    QApplication::clipboard()->setText(QStringLiteral("before"));
    chooseFromMenu(box, QStringLiteral("edit-copy"));
    QCOMPARE(QApplication::clipboard()->text(), "225");
}

// "Seleziona tutto" selects the value; where the platform has a primary selection (X11), the
// value is in it too, for a middle click elsewhere. The same holds for a double click.
void SelectionTest::selectAllIsThePrimarySelection()
{
    QWidget &w = *m_window;
    QVERIFY(pressCalcola(w).isEmpty());
    QLabel *box = label(w, "Label10");
    chooseFromMenu(box, QStringLiteral("select-all"));
    QCOMPARE(box->selectedText(), "112.54E-01");
    QClipboard *clipboard = QApplication::clipboard();
    if (!clipboard->supportsSelection())
        QSKIP("no primary selection on this platform (run under X11 for this check)");
    QCOMPARE(clipboard->text(QClipboard::Selection), "112.54E-01");
    QLabel *other = label(w, "Label24");
    QTest::mouseDClick(other, Qt::LeftButton, Qt::NoModifier, QPoint(boundaryX(other, 4), 8));
    QCOMPARE(clipboard->text(QClipboard::Selection), "500.00E-01");
}

QTEST_MAIN(SelectionTest)
#include "selection_test.moc"
