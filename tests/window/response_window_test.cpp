// The response window "Risposta in frequenza": opened from Form1 on demand, it shows the return
// loss of the circuit built from the shown values; it refuses as Calcola does, follows each
// completed Calcola, shows no design after Reset or a Calcola that stops, and goes away with
// Form1. It is used from the keyboard alone, and a screen reader gets its figures.

#include "report/evaluation.h"
#include "report/measured_terminals.h"
#include "window/response_plot.h"
#include "window/response_window.h"
#include "window/smith_chart.h"
#include "window_driver.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <algorithm>

using namespace velunor::window;
using namespace velunor::window::testing;

namespace {

// Edges and widths from bisection in numpy on the circuit as built.
const QString startSummary = QString::fromUtf8(
    "Perdita di ritorno a 1 MHz: 98.36 dB; banda a 10 dB: 0.7947–1.347 MHz, larghezza 552 kHz; "
    "banda a 20 dB: 0.9233–1.096 MHz, larghezza 173 kHz; banda a 3 dB: 0.5824–1.733 MHz, "
    "larghezza 1.15 MHz, Q caricato 0.869");
const QString startTitle
    = QString::fromUtf8("Risposta in frequenza — Zs = 50 + j30 Ω, ZL = 100 + j70 Ω, f = 1 MHz");
const QString noDesignTitle = QString::fromUtf8("Risposta in frequenza — nessun progetto corrente");
const QString noDesignSummary = QString::fromUtf8(
    "Nessun progetto corrente: premi Calcola nella finestra principale per vederne la risposta.");
const QString loopSummary = QString::fromUtf8(
    "Perdita di ritorno a 14.2 MHz: 47.32 dB; banda a 10 dB: 14.1954–14.2047 MHz, larghezza "
    "9.37 kHz; banda a 20 dB: 14.19865–14.20147 MHz, larghezza 2.83 kHz; banda a 3 dB: "
    "14.186–14.214 MHz, larghezza 28.1 kHz, Q caricato 505");

SmithChart *chart()
{
    return responseWindow()->findChild<SmithChart *>("SmithChart");
}

ResponseWindow *window()
{
    return static_cast<ResponseWindow *>(responseWindow());
}

/// Ctrl+R where the focus is in the window (a field, after typing), with the messages it shows.
QList<ShownMessage> pressCtrlR(QWidget &window)
{
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != &window)
        target = &window;
    return messagesDuring([&] { QTest::keyClick(target, Qt::Key_R, Qt::ControlModifier); });
}

// Pixels of the curve's blue in a picture of the plot.
int curvePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.blue() > 140 && c.red() < 60 && c.green() < 100;
        }
    return count;
}

} // namespace

class ResponseWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { forgetKeptPlaces(); }
    void init() { m_window = openWindow(); }
    void cleanup()
    {
        m_window.reset();
        QVERIFY(!responseWindow());
    }

    void notMadeAtStart();
    void opensOnTheShortcut();
    void opensFromTheMenu();
    void carriesTheEye();
    void summaryNamesTheBands_data();
    void summaryNamesTheBands();
    void refusesAsCalcolaDoes_data();
    void refusesAsCalcolaDoes();
    void followsEachCompletedCalcola();
    void resetClearsIt();
    void closingItLeavesForm1();
    void takesTheFocusAndTabReachesEveryControl();
    void closesWithEscapeAndCtrlW_data();
    void closesWithEscapeAndCtrlW();
    void programShortcutsWorkFromIt();
    void describesItsFigures();
    void tableOfFigures();
    void tableShowsEachNameWhole();
    void frequenciesInTheUnitTheirSizeAsks_data();
    void frequenciesInTheUnitTheirSizeAsks();
    void narrowBandFillsAQuarter_data();
    void narrowBandFillsAQuarter();
    void plotGeometry();
    void zoomPanAndReset();
    void smithChartShowsThePath();
    void smithLabelsNeverOverlap_data();
    void smithLabelsNeverOverlap();
    void measuredLoadKeepsThePanel();
    void copyAndSave();
    void savedBuildHoldsItsOwnDip();
    void keepsItsPlace();
    void closesWithForm1_data();
    void closesWithForm1();

private:
    std::unique_ptr<MainWindow> m_window;
};

void ResponseWindowTest::notMadeAtStart()
{
    QVERIFY(!responseWindow());
    QVERIFY(!m_window->findChild<QWidget *>("ResponseWindow"));
}

void ResponseWindowTest::opensOnTheShortcut()
{
    QWidget &w = *m_window;
    const auto before = snapshot(w);
    QVERIFY(pressCtrlR(w).isEmpty());
    QWidget *response = responseWindow();
    QVERIFY(response);
    QVERIFY(response->isVisible());
    QVERIFY(response->isWindow());
    QCOMPARE(response->windowTitle(), startTitle);
    QCOMPARE(summaryText(), startSummary);
    // Form1 is as it was: no box written, no group shown.
    QCOMPARE(snapshot(w), before);

    // The curve over at least f/2 to 2f, drawn.
    const std::vector<velunor::calc::ResponsePoint> &points = plot()->points();
    QVERIFY(points.size() > 100);
    QVERIFY(points.front().frequencyMHz <= 0.5);
    QVERIFY(points.back().frequencyMHz >= 2.0);
    QVERIFY(curvePixels(plot()->grab().toImage()) > 200);

    // A second Ctrl+R reuses the one window.
    QVERIFY(pressCtrlR(w).isEmpty());
    QCOMPARE(std::ranges::count_if(QApplication::topLevelWidgets(), isResponseWindow), 1);
}

void ResponseWindowTest::opensFromTheMenu()
{
    QWidget &w = *m_window;
    auto *schematic = w.findChild<QWidget *>("Image1");
    QCOMPARE(schematic->contextMenuPolicy(), Qt::ActionsContextMenu);
    auto *action = w.findChild<QAction *>("actionShowResponse");
    QVERIFY(schematic->actions().contains(action));
    QVERIFY(messagesDuring([&] { action->trigger(); }).isEmpty());
    QVERIFY(responseWindow() && responseWindow()->isVisible());
    QCOMPARE(summaryText(), startSummary);
}

void ResponseWindowTest::carriesTheEye()
{
    QWidget &w = *m_window;
    QVERIFY(pressCtrlR(w).isEmpty());
    QWidget *response = responseWindow();
    QVERIFY(QTest::qWaitForWindowExposed(response));
    // Given once the window is drawn: the program's eye, as on Form1.
    QTRY_VERIFY(!response->windowIcon().isNull());
    const QList<QSize> sizes = response->windowIcon().availableSizes();
    for (const QSize size : {QSize(16, 16), QSize(32, 32), QSize(256, 256)})
        QVERIFY(sizes.contains(size));
    const QImage eye = response->windowIcon().pixmap(32, 32).toImage();
    QCOMPARE(eye.size(), QSize(32, 32));
    QCOMPARE(eye.pixelColor(0, 0).alpha(), 0);
    // The iris dark blue, right of the pupil.
    const QColor iris = eye.pixelColor(21, 16);
    QVERIFY(iris.blue() > 100 && iris.red() < 40 && iris.green() < 40);
    QCOMPARE(eye, w.windowIcon().pixmap(32, 32).toImage());
    QCOMPARE(response->windowHandle()->icon().availableSizes(), sizes);
}

void ResponseWindowTest::summaryNamesTheBands_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("summary");
    // Equal resistances: the two cancelling elements alone, a perfect match at f.
    QTest::newRow("equal resistances")
        << QStringList {"50", "0", "50", "0", "1"}
        << QStringLiteral("Perdita di ritorno a 1 MHz: adattamento perfetto; banda a 10 dB: "
                          "oltre l'intervallo da entrambi i lati; banda a 20 dB: oltre "
                          "l'intervallo da entrambi i lati; banda a 3 dB: oltre l'intervallo "
                          "da entrambi i lati");
    // Five digits cannot describe this match: far below 10 dB at f.
    QTest::newRow("extreme ratio")
        << QStringList {"1e-6", "0", "1e6", "0", "10"}
        << QStringLiteral("Perdita di ritorno a 10 MHz: 0.00 dB; banda a 10 dB: non raggiunta; "
                          "banda a 20 dB: non raggiunta; banda a 3 dB: non raggiunta");
    QTest::newRow("75 ohm at 14.2 MHz")
        << QStringList {"75", "-20", "300", "45", "14.2"}
        << QString::fromUtf8("Perdita di ritorno a 14.2 MHz: 100.55 dB; banda a 10 dB: "
                             "11.51–16.53 MHz, larghezza 5.02 MHz; banda a 20 dB: "
                             "13.43–14.94 MHz, larghezza 1.50 MHz; banda a 3 dB: "
                             "5.252–20.44 MHz, larghezza 15.2 MHz, Q caricato 0.935");
    QTest::newRow("small loop") << QStringList {"50", "0", "0.5", "500", "14.2"} << loopSummary;
    QTest::newRow("80 m whip") << QStringList {"50", "0", "1.5", "-2000", "3.8"}
                               << QString::fromUtf8(
                                      "Perdita di ritorno a 3.8 MHz: 54.28 dB; banda a 10 dB: "
                                      "3.7990–3.8009 MHz, larghezza 1.89 kHz; banda a 20 dB: "
                                      "3.79971–3.80028 MHz, larghezza 570 Hz; banda a 3 dB: "
                                      "3.79716–3.80284 MHz, larghezza 5.68 kHz, Q caricato 669");
}

void ResponseWindowTest::summaryNamesTheBands()
{
    QFETCH(QStringList, inputs);
    QFETCH(QString, summary);
    typeAll(*m_window, inputs);
    QVERIFY(pressCtrlR(*m_window).isEmpty());
    QCOMPARE(summaryText(), summary);
}

void ResponseWindowTest::refusesAsCalcolaDoes_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty Im(ZL)") << QStringList {"50", "30", "100", "", "1"}
                                  << QStringLiteral("Hai dimenticato di scrivere la parte "
                                                    "immaginaria dell'impedenza di carico Im(ZL)");
    QTest::newRow("zero f") << QStringList {"50", "30", "100", "70", "0"}
                            << QStringLiteral("La frequenza f deve essere diversa da zero.");
    QTest::newRow("negative f") << QStringList {"50", "30", "100", "70", "-1"}
                                << QString::fromUtf8(
                                       "La frequenza f è negativa: gli elementi mostrati hanno "
                                       "valori negativi e non formano un circuito realizzabile.");
    QTest::newRow("both resistances negative")
        << QStringList {"-50", "30", "-100", "70", "1"}
        << QString::fromUtf8("Le parti reali Re(Zs) e Re(ZL) sono negative: un generatore e un "
                             "carico con resistenza negativa non formano un circuito "
                             "realizzabile.");
}

void ResponseWindowTest::refusesAsCalcolaDoes()
{
    QFETCH(QStringList, inputs);
    QFETCH(QString, message);
    QWidget &w = *m_window;
    typeAll(w, inputs);
    const auto before = snapshot(w);
    const QList<ShownMessage> messages = pressCtrlR(w);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().text, message);
    QCOMPARE(messages.first().title, "Velunor");
    QVERIFY(!responseWindow() || !responseWindow()->isVisible());
    QCOMPARE(snapshot(w), before);
}

void ResponseWindowTest::followsEachCompletedCalcola()
{
    QWidget &w = *m_window;
    QVERIFY(pressCtrlR(w).isEmpty());
    type(w, "Text1", "75");
    type(w, "Text2", "-20");
    type(w, "Text3", "300");
    type(w, "Text4", "45");
    type(w, "Text5", "14.2");
    QCOMPARE(summaryText(), startSummary); // typing alone changes nothing
    QVERIFY(pressCalcola(w).isEmpty());
    const QString second = QString::fromUtf8("Perdita di ritorno a 14.2 MHz: 100.55 dB; banda a "
                                             "10 dB: 11.51–16.53 MHz, larghezza 5.02 MHz; "
                                             "banda a 20 dB: 13.43–14.94 MHz, larghezza "
                                             "1.50 MHz; banda a 3 dB: 5.252–20.44 MHz, "
                                             "larghezza 15.2 MHz, Q caricato 0.935");
    QCOMPARE(summaryText(), second);
    QCOMPARE(responseWindow()->windowTitle(),
        QString::fromUtf8(
            "Risposta in frequenza — Zs = 75 − j20 Ω, ZL = 300 + j45 Ω, f = 14.2 MHz"));
    QVERIFY(plot()->points().front().frequencyMHz <= 7.1);

    // A Calcola that stops at a refusal or a limit leaves no design shown as if current.
    type(w, "Text5", "");
    QString duringRefusal;
    QCOMPARE(pressCalcola(w, [&] { duringRefusal = summaryText(); }).size(), 1);
    QCOMPARE(duringRefusal, noDesignSummary);
    QCOMPARE(summaryText(), noDesignSummary);
    QCOMPARE(responseWindow()->windowTitle(), noDesignTitle);
    QVERIFY(plot()->points().empty());
    QVERIFY(!chart()->hasPicture());
    QVERIFY(pressCalcola(w).size() == 1);
    type(w, "Text5", "14.2");
    QVERIFY(pressCalcola(w).isEmpty());
    QCOMPARE(summaryText(), second);
    type(w, "Text5", "0");
    QCOMPARE(pressCalcola(w).size(), 1);
    QCOMPARE(summaryText(), noDesignSummary);
    QVERIFY(plot()->points().empty());

    // Equal resistances complete too: the cancelling elements alone, then the message.
    typeAll(w, {"50", "30", "50", "70", "1"});
    QString duringMessage;
    QCOMPARE(pressCalcola(w, [&] { duringMessage = summaryText(); }).size(), 1);
    QVERIFY2(duringMessage.startsWith("Perdita di ritorno a 1 MHz: "), qPrintable(duringMessage));
    QCOMPARE(summaryText(), duringMessage);

    // A design Calcola shows but nobody can build: no curve, and why.
    typeAll(w, {"50", "30", "100", "70", "-1"});
    QVERIFY(pressCalcola(w).isEmpty());
    QCOMPARE(summaryText(),
        QString::fromUtf8("La frequenza f è negativa: gli elementi mostrati hanno valori negativi "
                          "e non formano un circuito realizzabile."));
    QVERIFY(plot()->points().empty());
    QCOMPARE(shown(w, "Label8"), "-225.08E+01");
}

void ResponseWindowTest::resetClearsIt()
{
    QWidget &w = *m_window;
    QVERIFY(pressCtrlR(w).isEmpty());
    QVERIFY(curvePixels(plot()->grab().toImage()) > 200);
    click(w, "Command2");
    QVERIFY(responseWindow()->isVisible());
    QCOMPARE(summaryText(), noDesignSummary);
    QCOMPARE(responseWindow()->windowTitle(), noDesignTitle);
    QVERIFY(plot()->points().empty());
    QCOMPARE(curvePixels(plot()->grab().toImage()), 0);
    QVERIFY(!chart()->hasPicture());
    QCOMPARE(responseWindow()->findChild<QTableWidget *>("ResponseFigures")->rowCount(), 0);
    QVERIFY(plot()->accessibleDescription().startsWith("Nessun progetto corrente"));
}

void ResponseWindowTest::closingItLeavesForm1()
{
    QWidget &w = *m_window;
    QVERIFY(pressCtrlR(w).isEmpty());
    QVERIFY(responseWindow()->close());
    QVERIFY(!responseWindow()->isVisible());
    QVERIFY(w.isVisible());
    // Closed, it follows Calcola no more; opened again, it shows the design of now.
    type(w, "Text5", "2");
    QVERIFY(pressCalcola(w).isEmpty());
    QVERIFY(!responseWindow()->isVisible());
    QCOMPARE(summaryText(), startSummary);
    QVERIFY(pressCtrlR(w).isEmpty());
    QVERIFY(summaryText().startsWith("Perdita di ritorno a 2 MHz: "));
}

void ResponseWindowTest::closesWithForm1_data()
{
    QTest::addColumn<bool>("byEsci");
    QTest::newRow("Esci") << true;
    QTest::newRow("close box") << false;
}

void ResponseWindowTest::closesWithForm1()
{
    QFETCH(bool, byEsci);
    QWidget &w = *m_window;
    QVERIFY(pressCtrlR(w).isEmpty());
    if (byEsci)
        click(w, "Command3");
    else
        QVERIFY(w.close());
    QVERIFY(!w.isVisible());
    // No window is left open to keep the program running.
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY2(!top->isVisible(), qPrintable(top->objectName()));
}

namespace {

// Opens the response window on a design typed into Form1 and waits until it is active.
void openOn(QWidget &w, const QStringList &inputs)
{
    typeAll(w, inputs);
    QVERIFY(pressCtrlR(w).isEmpty());
    QVERIFY(QTest::qWaitForWindowActive(responseWindow()));
}

// Whether a pixel is this colour, or this colour blended by antialiasing at most half with
// white: a line at a fractional position covers two rows or columns partly.
bool near(QColor pixel, QColor colour)
{
    const auto blended = [](int c, int towards) { return std::abs(c - towards); };
    const int distance = blended(pixel.red(), colour.red()) + blended(pixel.green(), colour.green())
        + blended(pixel.blue(), colour.blue());
    const int fromWhite
        = blended(255, colour.red()) + blended(255, colour.green()) + blended(255, colour.blue());
    return 3 * distance <= fromWhite;
}

// The middle of the rows within 8 of `around`, over columns from x to x + 30, whose pixels are
// near this colour; -1 where none is.
double rowOf(const QImage &image, int x, QColor colour, double around)
{
    double sum = 0;
    int count = 0;
    const int first = std::max(0, static_cast<int>(around) - 8);
    const int last = std::min(image.height() - 1, static_cast<int>(around) + 8);
    for (int y = first; y <= last; ++y)
        for (int dx = 0; dx < 30; ++dx)
            if (near(image.pixelColor(x + dx, y), colour)) {
                sum += y;
                ++count;
                break;
            }
    return count > 0 ? sum / count : -1;
}

// The middle of the columns from `from` on, in rows y to y + 30, whose pixels are near it.
double columnOf(const QImage &image, int y, QColor colour, int from)
{
    double sum = 0;
    int count = 0;
    for (int x = from; x < image.width(); ++x)
        for (int dy = 0; dy < 30; ++dy)
            if (near(image.pixelColor(x, y + dy), colour)) {
                sum += x;
                ++count;
                break;
            }
    return count > 0 ? sum / count : -1;
}

const QStringList smallLoop {"50", "0", "0.5", "500", "14.2"};
const QStringList whip80m {"50", "0", "1.5", "-2000", "3.8"};
const QStringList startExample {"50", "30", "100", "70", "1"};

} // namespace

void ResponseWindowTest::takesTheFocusAndTabReachesEveryControl()
{
    QWidget &w = *m_window;
    QVERIFY(pressCtrlR(w).isEmpty());
    QVERIFY(QTest::qWaitForWindowActive(responseWindow()));
    QCOMPARE(QApplication::activeWindow(), responseWindow());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(plot()));
    QStringList reached;
    for (int i = 0; i < 24; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus && focus->window() == responseWindow());
        reached << (focus->objectName() == "qt_tabwidget_tabbar" ? "tabs" : focus->objectName());
    }
    for (const char *name : {"ResponseBandView", "ResponseFullView", "SmithZ0", "tabs",
             "ResponsePlot", "ResponseSummary", "SeriesC", "QualityL", "PartsTable"})
        QVERIFY2(reached.contains(name), qPrintable(reached.join(' ')));
    // The arrows on the tab bar reach the chart and the table.
    auto *tabs = responseWindow()->findChild<QTabWidget *>("ResponseTabs");
    tabs->tabBar()->setFocus();
    QTest::keyClick(tabs->tabBar(), Qt::Key_Right);
    QCOMPARE(tabs->currentWidget(), static_cast<QWidget *>(chart()));
    QTest::keyClick(tabs->tabBar(), Qt::Key_Right);
    QCOMPARE(tabs->currentWidget()->objectName(), "ResponseFigures");
}

void ResponseWindowTest::closesWithEscapeAndCtrlW_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier);
}

void ResponseWindowTest::closesWithEscapeAndCtrlW()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    openOn(*m_window, startExample);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(!responseWindow()->isVisible());
    QVERIFY(m_window->isVisible());
}

void ResponseWindowTest::programShortcutsWorkFromIt()
{
    openOn(*m_window, startExample);
    QWidget *focus = QApplication::focusWidget();
    QCOMPARE(focus->window(), responseWindow());
    QApplication::clipboard()->clear();
    QVERIFY(messagesDuring([&] {
        QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    }).isEmpty());
    QVERIFY(QApplication::clipboard()->text().startsWith("Re(Zs)\t50\t"));
    QVERIFY(messagesDuring([&] {
        QTest::keyClick(focus, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    }).isEmpty());
    QVERIFY(QApplication::clipboard()->text().contains("velunor_match"));
    // Ctrl+R from it designs from Form1's fields again.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    type(*m_window, "Text5", "2");
    responseWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(responseWindow()));
    QVERIFY(messagesDuring([&] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
    }).isEmpty());
    QVERIFY(summaryText().startsWith("Perdita di ritorno a 2 MHz: "));
}

void ResponseWindowTest::describesItsFigures()
{
    openOn(*m_window, startExample);
    auto *plotIface = QAccessible::queryAccessibleInterface(plot());
    QCOMPARE(plotIface->text(QAccessible::Name), "Perdita di ritorno in funzione della frequenza");
    // The summary for the ear: the decimal comma, units and ranges in words, the view's edges
    // to the digits the window shows.
    QCOMPARE(plotIface->text(QAccessible::Description),
        QStringLiteral("Perdita di ritorno a 1 megahertz: 98,36 decibel; banda a 10 decibel: da "
                       "0,7947 a 1,347 megahertz, larghezza 552 kilohertz; banda a 20 decibel: da "
                       "0,9233 a 1,096 megahertz, larghezza 173 kilohertz; banda a 3 decibel: da "
                       "0,5824 a 1,733 megahertz, larghezza 1,15 megahertz, Q caricato 0,869. "
                       "Vista da 0,5000 a 2,000 megahertz."));
    auto *chartIface = QAccessible::queryAccessibleInterface(chart());
    QCOMPARE(chartIface->text(QAccessible::Name), "Carta di Smith");
    QVERIFY2(chartIface->text(QAccessible::Description)
                 .startsWith(QString::fromUtf8(
                     "Percorso a f, da ZL a Zi, con Z0 = 50 ohm: ZL, 100 più j 70 ohm;")),
        qPrintable(chartIface->text(QAccessible::Description)));
    QVERIFY(chartIface->text(QAccessible::Description)
                .contains(QString::fromUtf8("Zi, 50 meno j 30 ohm;")));
    // A new design changes what they say: the window sends the change to the screen reader
    // (QAccessible::updateAccessibility, which needs a running accessibility bridge to observe).
    openOn(*m_window, smallLoop);
    const QString heardLoop = QString::fromUtf8(
        "Perdita di ritorno a 14,2 megahertz: 47,32 decibel; banda a 10 decibel: da 14,1954 a "
        "14,2047 megahertz, larghezza 9,37 kilohertz; banda a 20 decibel: da 14,19865 a 14,20147 "
        "megahertz, larghezza 2,83 kilohertz; banda a 3 decibel: da 14,186 a 14,214 megahertz, "
        "larghezza 28,1 kilohertz, Q caricato 505");
    QVERIFY(QAccessible::queryAccessibleInterface(plot())
                ->text(QAccessible::Description)
                .startsWith(heardLoop));
    // The summary reads as shown and is heard with the same digits.
    QCOMPARE(summaryText(), loopSummary);
    QCOMPARE(QAccessible::queryAccessibleInterface(
                 responseWindow()->findChild<QLabel *>("ResponseSummary"))
                 ->text(QAccessible::Name),
        heardLoop);
}

void ResponseWindowTest::tableOfFigures()
{
    openOn(*m_window, startExample);
    auto *table = responseWindow()->findChild<QTableWidget *>("ResponseFigures");
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(table->rowCount(), 12);
    QCOMPARE(table->item(0, 1)->text(), "1 MHz");
    QCOMPARE(table->item(1, 1)->text(), "98.36 dB");
    QCOMPARE(table->item(2, 0)->text(), "Estremo inferiore della banda a 10 dB");
    QCOMPARE(table->item(2, 1)->text(), "0.7947 MHz");
    QCOMPARE(table->item(4, 1)->text(), "552 kHz");
    QCOMPARE(table->item(8, 0)->text(), "Estremo inferiore della banda a 3 dB");
    QCOMPARE(table->item(10, 1)->text(), "1.15 MHz");
    QCOMPARE(table->item(11, 0)->text(), "Q caricato (f / larghezza a 3 dB)");
    QCOMPARE(table->item(11, 1)->text(), "0.869");
}

void ResponseWindowTest::tableShowsEachNameWhole()
{
    openOn(*m_window, startExample);
    auto *tabs = responseWindow()->findChild<QTabWidget *>("ResponseTabs");
    auto *table = responseWindow()->findChild<QTableWidget *>("ResponseFigures");
    QTest::keyClick(tabs->tabBar(), Qt::Key_Right);
    QTest::keyClick(tabs->tabBar(), Qt::Key_Right);
    QCOMPARE(tabs->currentWidget(), table);
    QVERIFY(QTest::qWaitForWindowExposed(table));
    QApplication::processEvents();
    // The names' column as wide as the longest name and the cell's margins, the values' column
    // the rest of the table.
    const QFontMetrics metrics(table->font());
    int longest = 0;
    for (int row = 0; row < table->rowCount(); ++row)
        longest = std::max(longest, metrics.horizontalAdvance(table->item(row, 0)->text()));
    QCOMPARE(table->rowCount(), 12);
    const int names = table->columnWidth(0);
    QVERIFY2(names >= longest && names <= longest + 20,
        qPrintable(QStringLiteral("%1 px for %2 px of text").arg(names).arg(longest)));
    QCOMPARE(names + table->columnWidth(1), table->viewport()->width());
}

void ResponseWindowTest::frequenciesInTheUnitTheirSizeAsks_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<bool>("fullView");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("lowEdge");
    // The start example's load at a million times its frequency: its edges (0.4553 and 1.214
    // MHz at 1 MHz, from velunor-calc --json) a million times up.
    QTest::newRow("gigahertz") << QStringList({"50", "0", "100", "0", "1e6"}) << false << "GHz"
                               << "f = 1000 GHz" << QString::fromUtf8("455.3–1214 GHz")
                               << "455.3 GHz";
    QTest::newRow("gigahertz, whole range")
        << QStringList({"50", "0", "100", "0", "1e6"}) << true << "GHz"
        << "f = 1000 GHz" << QString::fromUtf8("455.3–1214 GHz") << "455.3 GHz";
    QTest::newRow("kilohertz, whole range")
        << QStringList({"50", "0", "51", "0", "0.001"}) << true << "kHz"
        << "f = 1 kHz" << QString::fromUtf8("0.8782–1.088 kHz") << "oltre l'intervallo";
    // Below a kilohertz the axis is in hertz, as the marker.
    // (Edges 175.63 and 217.68 Hz from velunor-calc --json.)
    QTest::newRow("hertz") << QStringList({"50", "0", "51", "0", "0.0002"}) << false << "Hz"
                           << "f = 200 Hz" << QString::fromUtf8("175.6–217.7 Hz")
                           << "oltre l'intervallo";
}

void ResponseWindowTest::frequenciesInTheUnitTheirSizeAsks()
{
    QFETCH(QStringList, inputs);
    QFETCH(bool, fullView);
    QFETCH(QString, unit);
    QFETCH(QString, marker);
    QFETCH(QString, band);
    QFETCH(QString, lowEdge);
    openOn(*m_window, inputs);
    if (fullView)
        click(*responseWindow(), "ResponseFullView");
    QCOMPARE(plot()->ticks().unit, unit);
    QCOMPARE(plot()->designLabel(), marker);
    QVERIFY2(summaryText().contains(band), qPrintable(summaryText()));
    QVERIFY(!summaryText().contains("MHz"));
    const QString description
        = QAccessible::queryAccessibleInterface(plot())->text(QAccessible::Description);
    // The unit in words for the ear.
    const QString heard = unit == "GHz" ? "gigahertz" : unit == "kHz" ? "kilohertz" : "hertz";
    QVERIFY2(!description.contains("megahertz"), qPrintable(description));
    QVERIFY2(description.contains(QStringLiteral(" %1.").arg(heard)), qPrintable(description));
    const QString readout = plot()->readoutAt(plot()->plotArea().center().x());
    QVERIFY2(readout.contains(" " + unit + ", RL"), qPrintable(readout));
    auto *table = responseWindow()->findChild<QTableWidget *>("ResponseFigures");
    QCOMPARE(table->item(0, 1)->text(), marker.mid(4));
    QCOMPARE(table->item(2, 1)->text(), lowEdge);
}

void ResponseWindowTest::narrowBandFillsAQuarter_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    // The 10 dB edges from bisection in numpy.
    QTest::newRow("small loop") << smallLoop << 14.19537587818972 << 14.204749708605323;
    QTest::newRow("80 m whip") << whip80m << 3.7990488382990035 << 3.8009409021007374;
    QTest::newRow("start example") << startExample << 0.7946750674043214 << 1.34654596089627;
}

void ResponseWindowTest::narrowBandFillsAQuarter()
{
    QFETCH(QStringList, inputs);
    QFETCH(double, low);
    QFETCH(double, high);
    openOn(*m_window, inputs);
    const QRectF area = plot()->plotArea();
    const double share = (plot()->xOf(high) - plot()->xOf(low)) / area.width();
    QVERIFY2(share >= 0.25 - 1e-9, qPrintable(QString::number(share)));
    QVERIFY(plot()->xOf(low) >= area.left() && plot()->xOf(high) <= area.right());
    // "Vista intera": the whole analysed range, the band a sliver of it for a narrow one.
    click(*responseWindow(), "ResponseFullView");
    QCOMPARE(plot()->view().lowMHz, plot()->fullRange().lowMHz);
    QCOMPARE(plot()->view().highMHz, plot()->fullRange().highMHz);
}

void ResponseWindowTest::plotGeometry()
{
    // The small loop: 47.3 dB at f, but five digits move the match 60 Hz up, where numpy finds
    // 107.6 dB at 14.2000605 MHz; the axis stops at 60 dB.
    openOn(*m_window, smallLoop);
    ResponsePlot &p = *plot();
    const QRectF area = p.plotArea();
    QCOMPARE(p.axisTopDb(), 60.0);
    const QPolygonF line = p.strokedCurve(0);
    QVERIFY(line.size() > 50);
    QVERIFY(double(line.size()) <= 4 * area.width());
    const auto highest = std::ranges::min_element(line, {}, &QPointF::y);
    QVERIFY2(std::fabs(highest->x() - p.xOf(14.2000605)) <= 1.5,
        qPrintable(QString::number(highest->x())));
    QVERIFY(std::fabs(highest->y() - area.top()) <= 0.5);
    // f is a point of the curve, at the 47.32 dB numpy gives.
    const auto atF
        = std::ranges::find(p.points(), 14.2, &velunor::calc::ResponsePoint::frequencyMHz);
    QVERIFY(atF != p.points().end());
    QVERIFY(std::fabs(atF->returnLossDb - 47.324642863979435) < 1e-6);

    const QImage image = p.grab().toImage();
    const int x = static_cast<int>(area.left()) + 2;
    // The level lines at 10 and 20 dB of the 60 dB axis, each drawn about its height: their
    // pixels' middle row within a pixel of it.
    const double y10 = rowOf(image, x, QColor(205, 110, 0), area.bottom() - area.height() / 6);
    const double y20 = rowOf(image, x, QColor(0, 135, 60), area.bottom() - area.height() / 3);
    QVERIFY2(std::fabs(y10 - (area.bottom() - area.height() / 6)) <= 1.0,
        qPrintable(QString::number(y10)));
    QVERIFY2(std::fabs(y20 - (area.bottom() - area.height() / 3)) <= 1.0,
        qPrintable(QString::number(y20)));
    // f's marker, in rows between the top and the 20 dB line: its pixels' middle column at f.
    const int yMarker = static_cast<int>(area.top() + 0.3 * area.height());
    const double xMarker
        = columnOf(image, yMarker, QColor(200, 0, 0), static_cast<int>(area.left()));
    QVERIFY2(std::fabs(xMarker - p.xOf(14.2)) <= 1.0, qPrintable(QString::number(xMarker)));

    // The start example at 98.4 dB leaves the top: the mark there names its value.
    openOn(*m_window, startExample);
    QCOMPARE(p.axisTopDb(), 60.0);
    const QImage start = p.grab().toImage();
    const QColor blue(0, 60, 170);
    const int xf = static_cast<int>(std::lround(p.xOf(1.0)));
    QCOMPARE(start.pixelColor(xf, static_cast<int>(area.top()) + 6), blue);
}

void ResponseWindowTest::zoomPanAndReset()
{
    openOn(*m_window, startExample);
    ResponsePlot &p = *plot();
    const velunor::calc::SweepRange band = p.view();
    const QRectF area = p.plotArea();
    const QPointF at(area.left() + 0.3 * area.width(), area.center().y());
    const double under = p.frequencyAt(at.x());
    QWheelEvent wheel(at, p.mapToGlobal(at), {}, QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(&p, &wheel);
    QVERIFY(p.view().highMHz / p.view().lowMHz < 0.7 * band.highMHz / band.lowMHz);
    QVERIFY(std::fabs(p.frequencyAt(at.x()) / under - 1) < 1e-9); // about the pointer
    // A drag to the left moves to higher frequencies.
    const velunor::calc::SweepRange zoomed = p.view();
    QTest::mousePress(&p, Qt::LeftButton, {}, at.toPoint());
    QTest::mouseMove(&p, (at - QPointF(100, 0)).toPoint());
    QTest::mouseRelease(&p, Qt::LeftButton, {}, (at - QPointF(100, 0)).toPoint());
    QVERIFY(p.view().lowMHz > zoomed.lowMHz);
    QVERIFY(std::fabs(p.view().highMHz / p.view().lowMHz - zoomed.highMHz / zoomed.lowMHz) < 1e-9);
    // The read-out under the pointer.
    auto *readout = responseWindow()->findChild<QLabel *>("ResponseReadout");
    const int x1 = static_cast<int>(std::lround(p.xOf(1.0)));
    QTest::mouseMove(&p, QPoint(x1, 50));
    const QString read = readout->text();
    // The return loss to the hundredth, as the summary writes it.
    QVERIFY2(read.startsWith("f = ") && read.contains(" MHz, RL = ") && read.endsWith(" dB")
            && read.contains(QRegularExpression(QStringLiteral("RL = -?\\d+\\.\\d\\d dB$"))),
        qPrintable(read));
    const double readMHz = read.section(' ', 2, 2).toDouble();
    QVERIFY2(std::fabs(readMHz / p.frequencyAt(x1) - 1) < 1e-3, qPrintable(read));
    // A double click returns to the band; so does Home after "Vista intera".
    QTest::mouseDClick(&p, Qt::LeftButton, {}, at.toPoint());
    QCOMPARE(p.view().lowMHz, band.lowMHz);
    QCOMPARE(p.view().highMHz, band.highMHz);
    p.setFocus();
    QTest::keyClick(&p, Qt::Key_Plus);
    QVERIFY(p.view().highMHz / p.view().lowMHz < band.highMHz / band.lowMHz);
    QTest::keyClick(&p, Qt::Key_Home);
    QCOMPARE(p.view().lowMHz, band.lowMHz);
    QCOMPARE(p.view().highMHz, band.highMHz);
    // For a narrow band "Vista intera" widens the view, and Home comes back.
    openOn(*m_window, smallLoop);
    const velunor::calc::SweepRange loopBand = p.view();
    click(*responseWindow(), "ResponseFullView");
    QVERIFY(p.view().lowMHz < loopBand.lowMHz && p.view().highMHz > loopBand.highMHz);
    p.setFocus();
    QTest::keyClick(&p, Qt::Key_Home);
    QCOMPARE(p.view().lowMHz, loopBand.lowMHz);
}

void ResponseWindowTest::smithChartShowsThePath()
{
    openOn(*m_window, startExample);
    const SmithPicture &picture = chart()->picture();
    QCOMPARE(picture.z0, 50.0);
    QStringList names;
    for (const velunor::calc::SmithNode &node : picture.nodes)
        names << QString::fromStdString(node.name);
    QCOMPARE(names,
        (QStringList {"ZL", "-Im(ZL)", "C (lato carico)", "L", "C (lato generatore)", "Zi"}));
    QCOMPARE(picture.steps.size(), 5u);
    // Each step runs from one node to the next.
    for (std::size_t i = 0; i < picture.steps.size(); ++i) {
        QVERIFY(std::fabs(picture.steps[i].front().re - picture.nodes[i].reflection.re) < 1e-12);
        QVERIFY(std::fabs(picture.steps[i].back().im - picture.nodes[i + 1].reflection.im) < 1e-9);
    }
    QVERIFY(picture.locus.size() > 100);
    QStringList marks;
    for (const LocusMark &m : picture.marks)
        marks << m.name;
    QCOMPARE(marks, (QStringList {"f", "10 dB", "10 dB", "20 dB", "20 dB"}));
    // At f the locus is where the path ends: numpy gives Γ = 0.0825662 − j0.2752186 for Zi.
    QVERIFY(std::fabs(picture.marks.front().reflection.re - 0.08256620571728412) < 1e-9);
    QVERIFY(std::fabs(picture.marks.front().reflection.im + 0.2752185919552823) < 1e-9);
    QVERIFY(std::fabs(picture.sourceConjugate.im + 30) < 1e-12);
    QCOMPARE(picture.circle10dB.size(), 121u);

    // Another Z0: ZL = 100 + j70 against 75 Ω is (25 + j70)/(175 + j70).
    auto *z0 = responseWindow()->findChild<QLineEdit *>("SmithZ0");
    z0->setFocus();
    QTest::keyClick(z0, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(z0, "75");
    QTest::keyClick(z0, Qt::Key_Return);
    QCOMPARE(chart()->picture().z0, 75.0);
    QVERIFY(
        std::fabs(chart()->picture().nodes.front().reflection.re - 0.26108374384236455) < 1e-12);
    QVERIFY(std::fabs(chart()->picture().nodes.front().reflection.im - 0.2955665024630542) < 1e-12);
    // A Z0 that is no resistance: the chart stays, the text stays as typed, a message says why.
    QTest::keyClick(z0, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(z0, "0");
    QTest::keyClick(z0, Qt::Key_Return);
    QCOMPARE(chart()->picture().z0, 75.0);
    QCOMPARE(z0->text(), "0");
    QCOMPARE(responseWindow()->findChild<QLabel *>("ResponseReadout")->text(),
        QString::fromUtf8("Z0 deve essere un numero da 0.001 a 1000000 (ohm); \"0\" non lo è: "
                          "la carta resta a 75 Ω."));
    // Extremes are refused alike, and the last good chart stays.
    const velunor::calc::Complex load = chart()->picture().nodes.front().reflection;
    for (const char *typed : {"1e300", "inf", "nan", "-5", "1e7", "0.0001", "cinquanta", ""}) {
        QTest::keyClick(z0, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(z0, Qt::Key_Delete);
        QTest::keyClicks(z0, typed);
        QTest::keyClick(z0, Qt::Key_Return);
        QCOMPARE(chart()->picture().z0, 75.0);
        QCOMPARE(chart()->picture().nodes.front().reflection.re, load.re);
        QCOMPARE(z0->text(), QString::fromLatin1(typed));
        QCOMPARE(responseWindow()->findChild<QLabel *>("ResponseReadout")->text(),
            QString::fromUtf8("Z0 deve essere un numero da 0.001 a 1000000 (ohm); \"%1\" non lo "
                              "è: la carta resta a 75 Ω.")
                .arg(QString::fromLatin1(typed)));
    }
}

void ResponseWindowTest::smithLabelsNeverOverlap_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("z0");
    for (const QSize &size : {QSize(220, 220), QSize(300, 240), QSize(420, 420), QSize(900, 600)}) {
        for (const char *z0 : {"50", "12.5", "0.001", "1e6"}) {
            QTest::addRow("start example, %dx%d, Z0 %s", size.width(), size.height(), z0)
                << startExample << size << z0;
            QTest::addRow("small loop, %dx%d, Z0 %s", size.width(), size.height(), z0)
                << smallLoop << size << z0;
            QTest::addRow("80 m whip, %dx%d, Z0 %s", size.width(), size.height(), z0)
                << whip80m << size << z0;
        }
    }
}

void ResponseWindowTest::smithLabelsNeverOverlap()
{
    QFETCH(QStringList, inputs);
    QFETCH(QSize, size);
    QFETCH(QString, z0);
    openOn(*m_window, inputs);
    auto *z0Field = responseWindow()->findChild<QLineEdit *>("SmithZ0");
    z0Field->setFocus();
    QTest::keyClick(z0Field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(z0Field, z0);
    QTest::keyClick(z0Field, Qt::Key_Return);
    QCOMPARE(chart()->picture().z0, z0.toDouble());
    SmithChart &c = *chart();
    c.resize(size);
    const std::vector<SmithChart::Label> labels = c.labels();
    QStringList texts;
    for (const SmithChart::Label &l : labels)
        texts << l.text;
    // The reference is named, measured as every other name.
    QVERIFY2(texts.contains(QString::fromUtf8("Z0 = %1 Ω").arg(z0.toDouble(), 0, 'g', 6)),
        qPrintable(texts.join('|')));
    // Every node is named, Zi together with the mark of f where the locus meets it; at an
    // extreme Z0 the points crowd at the rim and a name may be left out, never overlap.
    if (z0 == "50" || z0 == "12.5") {
        for (const char *name : {"ZL", "L", "Zs*"})
            QVERIFY2(texts.contains(name), qPrintable(texts.join('|')));
        QVERIFY2(texts.contains("Zi, f"), qPrintable(texts.join('|')));
    }
    for (std::size_t i = 0; i < labels.size(); ++i) {
        QVERIFY(QRectF(c.rect()).contains(labels[i].rect));
        for (std::size_t j = 0; j < i; ++j)
            QVERIFY2(!labels[i].rect.intersects(labels[j].rect),
                qPrintable(labels[i].text + " / " + labels[j].text));
        // A name covers no marked point but its own.
        for (const velunor::calc::SmithNode &node : c.picture().nodes) {
            const QPointF at = c.pointOf(node.reflection);
            if (labels[i].rect.contains(at))
                QFAIL(qPrintable(labels[i].text + " covers " + QString::fromStdString(node.name)));
        }
    }
}

void ResponseWindowTest::measuredLoadKeepsThePanel()
{
    openOn(*m_window, startExample);
    // A load measured from 0.9 to 1.1 MHz that is 100 + j70 ohm at every frequency.
    velunor::report::MeasuredTerminals terminals;
    terminals.load = velunor::report::MeasuredTerminal {"carico.s1p", 3, 0.9, 1.1, {100, 70},
        [](double) {
            return velunor::calc::Complex {100, 70};
        },
        {0.9, 1.0, 1.1}};
    const velunor::calc::BuiltCircuit circuit
        = std::get<velunor::calc::BuiltCircuit>(velunor::report::buildableCircuit(
            velunor::report::evaluate({"50", "30", "100", "70", "1"})));
    window()->showMeasured(circuit, terminals, QStringLiteral("carico misurato: carico.s1p"));
    QCOMPARE(plot()->points().front().frequencyMHz, 0.9);
    QCOMPARE(plot()->points().back().frequencyMHz, 1.1);
    QCOMPARE(responseWindow()->windowTitle(), startTitle);
    QCOMPARE(responseWindow()->findChild<QLabel *>("ResponseNote")->text(),
        "carico misurato: carico.s1p");
    // The panel builds the parts between the same terminals: its list and its curve are there.
    auto *seriesC = responseWindow()->findChild<QComboBox *>("SeriesC");
    seriesC->setCurrentIndex(seriesC->findText("E24"));
    QVERIFY(responseWindow()->findChild<QTableWidget *>("PartsTable")->rowCount() > 0);
    QCOMPARE(plot()->secondName(), "Componenti reali");
    QCOMPARE(plot()->secondPoints().front().frequencyMHz, 0.9);
    QCOMPARE(plot()->secondPoints().back().frequencyMHz, 1.1);
    QVERIFY(summaryText().contains("\nComponenti reali: perdita di ritorno a 1 MHz: "));
    // Its curve is the build into the measured load, not into the load's one-element model.
    velunor::calc::BuildOptions e24;
    e24.seriesC = velunor::calc::Series::E24;
    const double intoMeasured = velunor::calc::returnLossDb(
        velunor::calc::modelOf(velunor::report::measuredBuild(circuit, e24, terminals)), 1.1);
    const double intoModel = velunor::calc::returnLossDb(
        velunor::calc::modelOf(velunor::calc::realBuild(circuit, e24)), 1.1);
    QVERIFY(std::fabs(intoMeasured - intoModel) > 0.1);
    QCOMPARE(plot()->secondPoints().back().returnLossDb, intoMeasured);
    seriesC->setCurrentIndex(seriesC->findText("Valori calcolati"));
}

void ResponseWindowTest::copyAndSave()
{
    openOn(*m_window, startExample);
    QMenu menu;
    window()->fillContextMenu(menu, *plot());
    QStringList names;
    for (QAction *a : menu.actions())
        names << a->text();
    QCOMPARE(names,
        (QStringList {"Copia immagine", "Copia dati", QString::fromUtf8("Salva…"),
            QString::fromUtf8("Salva come Touchstone…")}));
    menu.findChild<QAction *>("actionCopyData")->trigger();
    const QString data = QApplication::clipboard()->text();
    QVERIFY(data.startsWith("Frequenza [MHz]\tValori calcolati: perdita di ritorno [dB]\n"));
    QVERIFY(data.contains("\n1\t98.364"));
    QVERIFY(!data.contains("inf"));
    menu.findChild<QAction *>("actionCopyImage")->trigger();
    QCOMPARE(
        QApplication::clipboard()->image().size(), plot()->size() * plot()->devicePixelRatioF());

    QMenu chartMenu;
    window()->fillContextMenu(chartMenu, *chart());
    chartMenu.findChild<QAction *>("actionCopyData")->trigger();
    QVERIFY(QApplication::clipboard()->text().startsWith("Nodo\tRe(Gamma)\tIm(Gamma)"));
    QVERIFY(QApplication::clipboard()->text().contains("\nZL\t0.45255474452554"));
    // Then the locus of Zin over the view shown, 0.5 to 2 MHz, in 241 frequencies.
    const QString chartData = QApplication::clipboard()->text();
    const qsizetype locusAt = chartData.indexOf("\nFrequenza [MHz]\tRe(Gamma)\tIm(Gamma)\n");
    QVERIFY(locusAt > 0);
    const QStringList locus = chartData.mid(locusAt).trimmed().split('\n').mid(1);
    QCOMPARE(locus.size(), 241);
    QVERIFY2(locus.front().startsWith("0.5\t"), qPrintable(locus.front()));
    QVERIFY2(locus.back().startsWith("2\t"), qPrintable(locus.back()));

    QTemporaryDir dir;
    QVERIFY(window()->saveTo(*plot(), dir.filePath("plot.png")));
    QCOMPARE(QImage(dir.filePath("plot.png")).size(), plot()->size() * plot()->devicePixelRatioF());
    QVERIFY(window()->saveTo(*chart(), dir.filePath("chart.svg")));
    QFile svg(dir.filePath("chart.svg"));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QVERIFY(svg.readAll().contains("<svg"));
    QVERIFY(window()->saveTo(*plot(), dir.filePath("plot.csv")));
    QFile csv(dir.filePath("plot.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QVERIFY(csv.readLine().startsWith("Frequenza [MHz],Valori calcolati"));
    QVERIFY(!window()->saveTo(*plot(), dir.filePath("missing/plot.csv")));

    // The network as a two-port: terminated by the load (100 + j70 Ω at f, against Z0 = 50 Ω),
    // its line at f must give the generator the return loss the curve has there.
    QVERIFY(window()->saveTouchstone(dir.filePath("network.s2p")));
    QVERIFY(!window()->saveTouchstone(dir.filePath("missing/network.s2p")));
    QFile s2p(dir.filePath("network.s2p"));
    QVERIFY(s2p.open(QIODevice::ReadOnly | QIODevice::Text));
    QVERIFY(s2p.readLine().startsWith("!"));
    QCOMPARE(s2p.readLine(), QByteArray("# MHz S RI R 50\n"));
    bool sawF = false;
    double previous = 0;
    while (!s2p.atEnd()) {
        const QList<QByteArray> cells = s2p.readLine().trimmed().split(' ');
        QCOMPARE(cells.size(), 9);
        const double f = cells[0].toDouble();
        QVERIFY(f > previous);
        previous = f;
        if (f != 1)
            continue;
        sawF = true;
        using Z = std::complex<double>;
        const auto s
            = [&](int i) { return Z(cells[1 + 2 * i].toDouble(), cells[2 + 2 * i].toDouble()); };
        const Z gl = (Z(100, 70) - 50.0) / (Z(100, 70) + 50.0);
        const Z gin = s(0) + s(2) * s(1) * gl / (1.0 - s(3) * gl);
        const Z zin = 50.0 * (1.0 + gin) / (1.0 - gin);
        // The return loss against the generator, as the plot's data give it at f: 98.364 dB.
        const double rl = -20 * std::log10(std::abs((zin - Z(50, -30)) / (zin + Z(50, 30))));
        QVERIFY2(std::fabs(rl - 98.364) < 0.001, qPrintable(QString::number(rl)));
    }
    QVERIFY(sawF);
}

void ResponseWindowTest::savedBuildHoldsItsOwnDip()
{
    // E6 parts move this match's dip from 48.16 MHz to 50.4597 MHz, 10 dB wide over only
    // 6.99 kHz: the real build written as a two-port is sampled in its own dip, as it is drawn.
    openOn(*m_window, {"50", "0", "0.446", "-2259.0", "48.16"});
    for (const char *box : {"SeriesC", "SeriesL"}) {
        auto *series = responseWindow()->findChild<QComboBox *>(box);
        series->setCurrentIndex(series->findText("E6"));
    }
    QCOMPARE(plot()->secondName(), "Componenti reali");
    QTemporaryDir dir;
    QVERIFY(window()->saveTouchstone(dir.filePath("build.s2p")));
    QFile s2p(dir.filePath("build.s2p"));
    QVERIFY(s2p.open(QIODevice::ReadOnly | QIODevice::Text));
    int inDip = 0;
    while (!s2p.atEnd()) {
        const QByteArray line = s2p.readLine();
        if (line.startsWith('!') || line.startsWith('#'))
            continue;
        const double f = line.trimmed().split(' ').front().toDouble();
        inDip += f > 50.4597 - 0.0035 && f < 50.4597 + 0.0035;
    }
    QVERIFY2(inDip >= 3, qPrintable(QString::number(inDip)));
}

void ResponseWindowTest::keepsItsPlace()
{
    // A run later it opens at the size and place it was left at, not the first size.
    openOn(*m_window, startExample);
    QCOMPARE(responseWindow()->size(), QSize(900, 660));
    responseWindow()->setGeometry(40, 50, 1000, 720);
    QVERIFY(responseWindow()->close());
    m_window.reset();
    m_window = openWindow();
    QVERIFY(pressCtrlR(*m_window).isEmpty());
    QCOMPARE(responseWindow()->geometry(), QRect(40, 50, 1000, 720));
    responseWindow()->resize(900, 660); // the size the next run starts with
    QVERIFY(responseWindow()->close());
}

QTEST_MAIN(ResponseWindowTest)
#include "response_window_test.moc"
