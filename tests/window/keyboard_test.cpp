// The response window from the keyboard alone: the tabs switched from anywhere in it, Shift+F10
// for the right-click menu, the Smith chart zoomed and read out as the plot is.

#include "window/response_plot.h"
#include "window/smith_chart.h"
#include "window_driver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

using namespace velunor::window;
using namespace velunor::window::testing;

namespace {

QTabWidget *tabs()
{
    return responseWindow()->findChild<QTabWidget *>("ResponseTabs");
}

SmithChart *chart()
{
    return responseWindow()->findChild<SmithChart *>("SmithChart");
}

QString readout()
{
    return responseWindow()->findChild<QLabel *>("ResponseReadout")->text();
}

// The names of the actions of the menu that a key opens on the focused control, closed again.
QStringList menuOpenedBy(QWidget *focused, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QStringList names;
    bool opened = false;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            opened = true;
            for (QAction *action : menu->actions())
                names << action->objectName();
            menu->close();
        }
    });
    watcher.start();
    QTest::keyClick(focused, key, modifiers);
    QTest::qWait(20);
    watcher.stop();
    return opened ? names : QStringList({"(none)"});
}

} // namespace

class KeyboardTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_window = openWindow();
        QTest::keyClick(m_window.get(), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(responseWindow() && responseWindow()->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(responseWindow()));
    }
    void cleanup() { m_window.reset(); }

    void tabsSwitchFromAnywhere_data();
    void tabsSwitchFromAnywhere();
    void ctrlTabFromTheSummary();
    void shiftF10OpensTheMenu_data();
    void shiftF10OpensTheMenu();
    void shiftF10InTheMainWindow();
    void smithChartZoomsFromTheKeys();
    void smithChartZoomsWithTheWheelAboutThePointer();
    void smithChartReadsOutThePointer();
    void smithChartReadsOutBeforeItIsDrawn();
    void smithChartNamesFollowTheView();

private:
    std::unique_ptr<MainWindow> m_window;
};

void KeyboardTest::tabsSwitchFromAnywhere_data()
{
    QTest::addColumn<QString>("control");
    for (const char *name : {"ResponsePlot", "SmithZ0", "ResponseSummary", "QualityC", "SeriesL",
             "PartsTable", "ResponseBandView"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void KeyboardTest::tabsSwitchFromAnywhere()
{
    QFETCH(QString, control);
    auto *focused = responseWindow()->findChild<QWidget *>(control);
    QVERIFY(focused);
    focused->setFocus();
    QCOMPARE(QApplication::focusWidget(), focused);
    QCOMPARE(tabs()->currentIndex(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(tabs()->currentIndex(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(tabs()->currentIndex(), 2);
    // The four tabs: return loss, Smith chart, figures, transmission; round from the last to
    // the first, and back.
    QCOMPARE(tabs()->count(), 4);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(tabs()->currentIndex(), 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(tabs()->currentIndex(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(tabs()->currentIndex(), 3);
}

void KeyboardTest::ctrlTabFromTheSummary()
{
    auto *summary = responseWindow()->findChild<QWidget *>("ResponseSummary");
    summary->setFocus();
    QTest::keyClick(summary, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs()->currentIndex(), 1);
    // The focus stays on the summary: Ctrl+Tab is not Tab.
    QCOMPARE(QApplication::focusWidget(), summary);
    QTest::keyClick(summary, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(tabs()->currentIndex(), 0);
}

void KeyboardTest::shiftF10OpensTheMenu_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("actions");
    const QStringList pictureMenu {
        "actionCopyImage", "actionCopyData", "actionSave", "actionSaveTouchstone"};
    QTest::newRow("plot") << "ResponsePlot" << pictureMenu;
    QTest::newRow("Smith chart") << "SmithChart" << pictureMenu;
    QTest::newRow("parts list") << "PartsTable" << QStringList({"actionCopyPartsList"});
}

void KeyboardTest::shiftF10OpensTheMenu()
{
    QFETCH(QString, control);
    QFETCH(QStringList, actions);
    if (control == "SmithChart")
        tabs()->setCurrentIndex(1);
    auto *focused = responseWindow()->findChild<QWidget *>(control);
    focused->setFocus();
    QCOMPARE(menuOpenedBy(focused, Qt::Key_F10, Qt::ShiftModifier), actions);
}

void KeyboardTest::shiftF10InTheMainWindow()
{
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QVERIFY(pressCalcola(*m_window).isEmpty());
    // A result box, focused by a click, opens its copying menu.
    QLabel *box = label(*m_window, "Label8");
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(menuOpenedBy(box, Qt::Key_F10, Qt::ShiftModifier),
        QStringList({"edit-copy", "select-all"}));
    // A field opens its editing menu.
    // (A closed menu leaves no window active on this platform: the user is back in Form1.)
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QLineEdit *edit = field(*m_window, "Text1");
    edit->setFocus();
    QVERIFY(!menuOpenedBy(edit, Qt::Key_F10, Qt::ShiftModifier).contains("(none)"));
}

void KeyboardTest::smithChartZoomsFromTheKeys()
{
    tabs()->setCurrentIndex(1);
    SmithChart *c = chart();
    c->setFocus();
    const double whole = c->radius();
    QTest::keyClick(c, Qt::Key_Plus);
    QCOMPARE(c->zoom(), 1.25);
    QCOMPARE(c->radius(), 1.25 * whole);
    // Closer about the middle: the middle's reflection coefficient stays where it is.
    const QPointF middle(c->width() / 2.0, c->height() / 2.0);
    const velunor::calc::Complex before = c->gammaAt(middle);
    QTest::keyClick(c, Qt::Key_Plus);
    QVERIFY(std::abs(c->gammaAt(middle).re - before.re) < 1e-12);
    // An arrow pans: the point at the middle moves by a tenth of the whole chart's radius.
    QTest::keyClick(c, Qt::Key_Right);
    QVERIFY(std::abs(c->gammaAt(middle).re - (before.re + 0.1 / 1.5625)) < 1e-9);
    QTest::keyClick(c, Qt::Key_Minus);
    QCOMPARE(c->zoom(), 1.25);
    QTest::keyClick(c, Qt::Key_Home);
    QCOMPARE(c->zoom(), 1.0);
    QCOMPARE(c->radius(), whole);
    QCOMPARE(c->pointOf({0, 0}), middle);
}

void KeyboardTest::smithChartZoomsWithTheWheelAboutThePointer()
{
    tabs()->setCurrentIndex(1);
    SmithChart *c = chart();
    // Over the point Γ = 0.5: it stays under the pointer as the chart comes closer.
    const QPointF at = c->pointOf({0.5, 0});
    QWheelEvent wheel(at, c->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(c, &wheel);
    QCOMPARE(c->zoom(), 1.25);
    QVERIFY(std::abs(c->pointOf({0.5, 0}).x() - at.x()) < 1e-9);
    QVERIFY(std::abs(c->pointOf({0.5, 0}).y() - at.y()) < 1e-9);
}

void KeyboardTest::smithChartReadsOutThePointer()
{
    tabs()->setCurrentIndex(1);
    SmithChart *c = chart();
    const auto moveTo = [c](QPointF at) {
        QMouseEvent move(
            QEvent::MouseMove, at, c->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(c, &move);
    };
    // At the middle of the chart Γ = 0: Z is Z0 itself, 50 Ω; at Γ = 0.5 (real), Z = 50·1.5/0.5
    // = 150 Ω; at Γ = j0.5, Z = 50 (1 + j0.5)/(1 − j0.5) = 50 (0.6 + j0.8) = 30 + j40 Ω.
    moveTo(c->pointOf({0, 0}));
    QCOMPARE(readout(), QString::fromUtf8("Z = 50 + j0 Ω, |Γ| = 0.000"));
    moveTo(c->pointOf({0.5, 0}));
    QCOMPARE(readout(), QString::fromUtf8("Z = 150 + j0 Ω, |Γ| = 0.500"));
    moveTo(c->pointOf({0, 0.5}));
    QCOMPARE(readout(), QString::fromUtf8("Z = 30 + j40 Ω, |Γ| = 0.500"));
    // Zoomed, the same point reads the same.
    QTest::keyClick(c, Qt::Key_Plus);
    moveTo(c->pointOf({0, 0.5}));
    QCOMPARE(readout(), QString::fromUtf8("Z = 30 + j40 Ω, |Γ| = 0.500"));
    // Outside the chart nothing is read out.
    QCOMPARE(c->readoutAt(QPointF(1, 1)), QString());
}

void KeyboardTest::smithChartReadsOutBeforeItIsDrawn()
{
    // The chart's tab hidden, a new Z0: the chart has drawn nothing of it yet, and the read-out
    // is against the new Z0 all the same. At Γ = 0 Z is Z0 itself; at Γ = 0.5 (real),
    // Z = 100·1.5/0.5 = 300 Ω.
    QCOMPARE(tabs()->currentIndex(), 0);
    type(*responseWindow(), "SmithZ0", "100");
    QTest::keyClick(field(*responseWindow(), "SmithZ0"), Qt::Key_Return);
    SmithChart *c = chart();
    QCOMPARE(c->readoutAt(c->pointOf({0, 0})), QString::fromUtf8("Z = 100 + j0 Ω, |Γ| = 0.000"));
    QCOMPARE(c->readoutAt(c->pointOf({0.5, 0})), QString::fromUtf8("Z = 300 + j0 Ω, |Γ| = 0.500"));
}

void KeyboardTest::smithChartNamesFollowTheView()
{
    tabs()->setCurrentIndex(1);
    SmithChart *c = chart();
    c->setFocus();
    const auto textsAndPlaces = [](const std::vector<SmithChart::Label> &labels) {
        QStringList out;
        for (const SmithChart::Label &label : labels)
            out << QStringLiteral("%1 @ %2,%3 %4x%5")
                       .arg(label.text)
                       .arg(label.rect.x())
                       .arg(label.rect.y())
                       .arg(label.rect.width())
                       .arg(label.rect.height());
        return out;
    };
    const QStringList whole = textsAndPlaces(c->labels());
    // Each view against the same picture on a new chart of the same size and font, brought to
    // the same view by the same keys and placing its names for the first time.
    const std::vector<Qt::Key> keys {
        Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Right, Qt::Key_Up, Qt::Key_Home};
    for (std::size_t n = 1; n <= keys.size(); ++n) {
        QTest::keyClick(c, keys[n - 1]);
        SmithChart fresh;
        fresh.setFont(c->font());
        fresh.resize(c->size());
        fresh.setPicture(c->picture());
        for (std::size_t k = 0; k < n; ++k)
            QTest::keyClick(&fresh, keys[k]);
        QCOMPARE(fresh.zoom(), c->zoom());
        QCOMPARE(textsAndPlaces(c->labels()), textsAndPlaces(fresh.labels()));
        // Closer, the names are placed elsewhere; the whole chart again, where they were.
        if (keys[n - 1] == Qt::Key_Home)
            QCOMPARE(textsAndPlaces(c->labels()), whole);
        else
            QVERIFY(textsAndPlaces(c->labels()) != whole);
    }
}

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
