// The response window "Risposta in frequenza": opened from Form1 on demand, it shows the return
// loss of the circuit built from the shown values; it refuses as Calcola does, follows each
// completed Calcola, ignores Reset and goes away with Form1.

#include "window/response_plot.h"
#include "window_driver.h"

#include <QAction>
#include <QImage>
#include <QTest>

#include <algorithm>

using namespace velunor::window;
using namespace velunor::window::testing;

namespace {

const QString startSummary
    = QString::fromUtf8("Perdita di ritorno a 1 MHz: 98.4 dB; banda a 10 dB: 0.7947–1.347 MHz; "
                        "banda a 20 dB: 0.9233–1.096 MHz");

void typeAll(QWidget &window, const QStringList &texts)
{
    const char *names[] = {"Text1", "Text2", "Text3", "Text4", "Text5"};
    for (int i = 0; i < 5; ++i)
        type(window, names[i], texts[i]);
}

bool isResponseWindow(const QWidget *top)
{
    return top->objectName() == "ResponseWindow";
}

QWidget *responseWindow()
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    const auto found = std::ranges::find_if(tops, isResponseWindow);
    return found == tops.end() ? nullptr : *found;
}

QString summaryText()
{
    return responseWindow()->findChild<QLabel *>("ResponseSummary")->text();
}

ResponsePlot *plot()
{
    return responseWindow()->findChild<ResponsePlot *>("ResponsePlot");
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
    void init() { m_window = openWindow(); }
    void cleanup()
    {
        m_window.reset();
        QVERIFY(!responseWindow());
    }

    void notMadeAtStart();
    void opensOnTheShortcut();
    void opensFromTheMenu();
    void summaryNamesTheBands_data();
    void summaryNamesTheBands();
    void refusesAsCalcolaDoes_data();
    void refusesAsCalcolaDoes();
    void followsEachCompletedCalcola();
    void resetLeavesIt();
    void closingItLeavesForm1();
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
    QCOMPARE(response->windowTitle(), "Risposta in frequenza");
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

void ResponseWindowTest::summaryNamesTheBands_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("summary");
    // Equal resistances: the two cancelling elements alone, a perfect match at f.
    QTest::newRow("equal resistances")
        << QStringList {"50", "0", "50", "0", "1"}
        << QStringLiteral("Perdita di ritorno a 1 MHz: adattamento perfetto; banda a 10 dB: "
                          "oltre l'intervallo da entrambi i lati; banda a 20 dB: oltre "
                          "l'intervallo da entrambi i lati");
    // Five digits cannot describe this match: far below 10 dB at f.
    QTest::newRow("extreme ratio")
        << QStringList {"1e-6", "0", "1e6", "0", "10"}
        << QStringLiteral("Perdita di ritorno a 10 MHz: 0.0 dB; banda a 10 dB: non raggiunta; "
                          "banda a 20 dB: non raggiunta");
    QTest::newRow("75 ohm at 14.2 MHz")
        << QStringList {"75", "-20", "300", "45", "14.2"}
        << QString::fromUtf8("Perdita di ritorno a 14.2 MHz: 100.5 dB; banda a 10 dB: "
                             "11.51–16.53 MHz; banda a 20 dB: 13.43–14.94 MHz");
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
    const QString second = QString::fromUtf8("Perdita di ritorno a 14.2 MHz: 100.5 dB; banda a "
                                             "10 dB: 11.51–16.53 MHz; banda a 20 dB: "
                                             "13.43–14.94 MHz");
    QCOMPARE(summaryText(), second);
    QVERIFY(plot()->points().front().frequencyMHz <= 7.1);

    // A Calcola that stops at a refusal or a limit leaves it.
    type(w, "Text5", "");
    QCOMPARE(pressCalcola(w).size(), 1);
    QCOMPARE(summaryText(), second);
    type(w, "Text5", "0");
    QCOMPARE(pressCalcola(w).size(), 1);
    QCOMPARE(summaryText(), second);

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

void ResponseWindowTest::resetLeavesIt()
{
    QWidget &w = *m_window;
    QVERIFY(pressCtrlR(w).isEmpty());
    const QImage before = plot()->grab().toImage();
    click(w, "Command2");
    QVERIFY(responseWindow()->isVisible());
    QCOMPARE(summaryText(), startSummary);
    QCOMPARE(plot()->grab().toImage(), before);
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

QTEST_MAIN(ResponseWindowTest)
#include "response_window_test.moc"
