// What the response window shows is always the current design's: its parts table, the list
// Ctrl+Shift+P copies, the plot's view, the descriptions a screen reader reads and the measured
// side it uses, after Reset, after a refused value of the panel "Componenti reali", after an edit
// of one field alone. Nothing of the design before stays behind.

#include "report/response_summary.h"
#include "report/spoken_text.h"
#include "window/response_plot.h"
#include "window/smith_chart.h"
#include "window/touchstone_actions.h"
#include "window_driver.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <fstream>

using namespace velunor::window;
using namespace velunor::window::testing;

namespace {

// Ctrl+Shift+P pressed in the response window; what the clipboard holds after it, a sentinel
// where nothing was copied.
QString pressCopyPartsList()
{
    const QString sentinel = QStringLiteral("niente copiato");
    QApplication::clipboard()->setText(sentinel);
    responseWindow()->activateWindow();
    if (!QTest::qWaitForWindowActive(responseWindow()))
        qWarning("the response window did not become active");
    QWidget *target = responseWindow()->findChild<QComboBox *>("SeriesC");
    QTest::keyClick(target, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    return QApplication::clipboard()->text();
}

// Types over a field's whole text in one go, as a user replaces a selection.
void typeOver(QWidget &window, const char *name, const QString &text)
{
    QLineEdit *edit = field(window, name);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The start example (Zs = 50 + j30 Ω, ZL = 100 + j70 Ω) at 1 MHz needs C = 2.2508 nF,
// L = 11.254 µH and the cancellers 5.3052 nF and 2.2736 nF; at the same impedances every
// capacitance and inductance goes as 1/f (X = 1/(ωC), X = ωL). At 2 MHz: 1.1254 nF, 5.627 µH,
// 2.6526 nF, 1.1368 nF, whose nearest E24 values are 1.1 nF, 5.6 µH, 2.7 nF and 1.1 nF.
const QStringList e24At2MHz {"1.1 nF", QString::fromUtf8("5.6 µH"), "1.1 nF", "2.7 nF", "1.1 nF"};
const QStringList calculatedAt2MHz {
    "1.1254 nF", QString::fromUtf8("5.627 µH"), "1.1254 nF", "2.6526 nF", "1.1368 nF"};

} // namespace

class CurrentDesignTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { forgetKeptPlaces(); }
    void init()
    {
        m_window = openWindow();
        QTest::keyClick(m_window.get(), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(responseWindow() && responseWindow()->isVisible());
    }
    void cleanup() { m_window.reset(); }

    void refusedPanelValueThenCalcola();
    void refusedPanelValueThenOtherSeries();
    void resetLeavesNothingToCopy();
    void panelKeystrokesKeepTheZoom_data();
    void panelKeystrokesKeepTheZoom();
    void descriptionsFollowTheDesign();
    void imaginaryPartOfTheLoadAlone();
    void measuredLoadGoneAfterReset();

private:
    std::unique_ptr<MainWindow> m_window;
};

void CurrentDesignTest::refusedPanelValueThenCalcola()
{
    QWidget &r = *responseWindow();
    chooseInResponse("SeriesC", "E24");
    chooseInResponse("SeriesL", "E24");
    typeOver(r, "QualityL", "0"); // refused
    QVERIFY(r.findChild<QLabel *>("PartsMessage")->isVisible());
    // A new design: f = 2 MHz.
    type(*m_window, "Text5", "2");
    QVERIFY(pressCalcola(*m_window).isEmpty());
    QVERIFY(summaryText().startsWith("Perdita di ritorno a 2 MHz: "));
    // The parts bought for the new design, not the old one's; the refused Q has no say in them.
    QCOMPARE(partsColumn(1), calculatedAt2MHz);
    QCOMPARE(partsColumn(2), e24At2MHz);
    QVERIFY(pressCopyPartsList().contains("\t1.1254\tnF\t"));
    // No figure of the old build is left: the build's line and curve wait for a good Q.
    QVERIFY2(!summaryText().contains("Componenti reali"), qPrintable(summaryText()));
    QVERIFY(plot()->secondPoints().empty());
    // Q read again: the build of the new design.
    typeOver(r, "QualityL", "100");
    QVERIFY(summaryText().contains("\nComponenti reali: perdita di ritorno a 2 MHz: "));
    QVERIFY(!plot()->secondPoints().empty());
    QCOMPARE(partsColumn(2), e24At2MHz);
}

void CurrentDesignTest::refusedPanelValueThenOtherSeries()
{
    QWidget &r = *responseWindow();
    chooseInResponse("SeriesC", "E24");
    chooseInResponse("SeriesL", "E24");
    typeOver(r, "QualityL", "100");
    const QString good = summaryText();
    QVERIFY(good.contains("\nComponenti reali: "));
    typeOver(r, "QualityL", "0"); // refused: the last good build stays while it is of these parts
    QCOMPARE(summaryText(), good);
    // Other parts: E6 capacitors (2.2508 nF and 5.3052 nF to 2.2 nF and 4.7 nF; 2.2736 nF to
    // 2.2 nF). The build of the E24 parts is gone with them.
    chooseInResponse("SeriesC", "E6");
    QCOMPARE(partsColumn(2),
        QStringList({"2.2 nF", QString::fromUtf8("11 µH"), "2.2 nF", "4.7 nF", "2.2 nF"}));
    QVERIFY2(!summaryText().contains("Componenti reali"), qPrintable(summaryText()));
    QVERIFY(plot()->secondPoints().empty());
}

void CurrentDesignTest::resetLeavesNothingToCopy()
{
    chooseInResponse("SeriesC", "E24");
    QVERIFY(pressCopyPartsList().startsWith("Elemento\t"));
    click(*m_window, "Command2");
    QCOMPARE(partsTable()->rowCount(), 0);
    QCOMPARE(pressCopyPartsList(), QStringLiteral("niente copiato"));
    // A panel change after Reset builds nothing.
    chooseInResponse("SeriesC", "E12");
    QCOMPARE(partsTable()->rowCount(), 0);
    QCOMPARE(pressCopyPartsList(), QStringLiteral("niente copiato"));
    QVERIFY(plot()->points().empty());
}

void CurrentDesignTest::panelKeystrokesKeepTheZoom_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("text");
    QTest::newRow("QL to 100") << "QualityL"
                               << "100";
    QTest::newRow("QC refused") << "QualityC"
                                << "x";
    QTest::newRow("tolerance 5") << "ToleranceC"
                                 << "5";
    QTest::newRow("series E12") << "SeriesL"
                                << "E12";
}

void CurrentDesignTest::panelKeystrokesKeepTheZoom()
{
    QFETCH(QString, fieldName);
    QFETCH(QString, text);
    QWidget &r = *responseWindow();
    chooseInResponse("SeriesC", "E24");
    ResponsePlot &p = *plot();
    p.zoomAbout(p.plotArea().left() + 0.3 * p.plotArea().width(), 0.5);
    p.zoomAbout(p.plotArea().left() + 0.3 * p.plotArea().width(), 0.5);
    const velunor::calc::SweepRange zoomed = p.view();
    if (auto *box = r.findChild<QComboBox *>(fieldName)) {
        box->setFocus();
        // The arrow keys walk the list: down to the item wanted.
        while (box->currentText() != text)
            QTest::keyClick(box, Qt::Key_Down);
    } else {
        for (int i = 0; i < text.size(); ++i) {
            typeOver(r, qPrintable(fieldName), text.left(i + 1));
            QCOMPARE(p.view().lowMHz, zoomed.lowMHz);
            QCOMPARE(p.view().highMHz, zoomed.highMHz);
        }
    }
    QCOMPARE(p.view().lowMHz, zoomed.lowMHz);
    QCOMPARE(p.view().highMHz, zoomed.highMHz);
    // Back to lossless, calculated parts: still the same view.
    chooseInResponse("SeriesC", "Valori calcolati");
    chooseInResponse("SeriesL", "Valori calcolati");
    for (const char *name : {"QualityL", "QualityC", "ToleranceC"})
        typeOver(r, name, "");
    QCOMPARE(p.view().lowMHz, zoomed.lowMHz);
    QCOMPARE(p.view().highMHz, zoomed.highMHz);
}

void CurrentDesignTest::descriptionsFollowTheDesign()
{
    auto *chart = responseWindow()->findChild<SmithChart *>("SmithChart");
    // Descriptions are written for the ear: "MHz" is said "megahertz".
    QVERIFY(plot()->accessibleDescription().startsWith("Perdita di ritorno a 1 megahertz: "));
    QVERIFY(chart->accessibleDescription().contains("Perdita di ritorno a 1 megahertz: "));
    // A refused panel value, then a new design: the descriptions tell the new one.
    typeOver(*responseWindow(), "QualityL", "0");
    type(*m_window, "Text5", "2");
    QVERIFY(pressCalcola(*m_window).isEmpty());
    QVERIFY2(plot()->accessibleDescription().startsWith("Perdita di ritorno a 2 megahertz: "),
        qPrintable(plot()->accessibleDescription()));
    QVERIFY(!plot()->accessibleDescription().contains("a 1 megahertz:"));
    QVERIFY(chart->accessibleDescription().contains("Perdita di ritorno a 2 megahertz: "));
    // A zoom: the plot's description names the view now shown.
    const double low = plot()->view().lowMHz;
    plot()->zoomAbout(plot()->plotArea().center().x(), 0.5);
    QVERIFY(plot()->view().lowMHz > low);
    // The view halved about f = 2 MHz: √2 to 2√2 MHz.
    QVERIFY2(plot()->accessibleDescription().endsWith("Vista da 1,414 a 2,828 megahertz."),
        qPrintable(plot()->accessibleDescription()));
    // Reset: nothing of the design is described.
    click(*m_window, "Command2");
    QVERIFY(plot()->accessibleDescription().startsWith("Nessun progetto corrente"));
    QVERIFY(chart->accessibleDescription().startsWith("Nessun progetto corrente"));
    QVERIFY(!chart->accessibleDescription().contains("ZL"));
}

void CurrentDesignTest::imaginaryPartOfTheLoadAlone()
{
    chooseInResponse("SeriesC", "E24");
    chooseInResponse("SeriesL", "E24");
    auto *chart = responseWindow()->findChild<SmithChart *>("SmithChart");
    // Im(ZL) from 70 to 0: the load's canceller goes, the pi alone is left (C and L as for
    // 50 + j30 Ω to 100 Ω), and the chart's load is 100 Ω: Γ = 50/150 = 1/3 against 50 Ω.
    type(*m_window, "Text4", "0");
    QVERIFY(pressCalcola(*m_window).isEmpty());
    QCOMPARE(partsColumn(0), QStringList({"C lato generatore", "L", "C lato carico", "-Im(Zs)"}));
    QCOMPARE(chart->picture().nodes.front().name, std::string("ZL"));
    QVERIFY(std::fabs(chart->picture().nodes.front().reflection.re - 1.0 / 3) < 1e-12);
    QVERIFY(std::fabs(chart->picture().nodes.front().reflection.im) < 1e-12);
    QVERIFY2(responseWindow()->windowTitle().contains(QString::fromUtf8("ZL = 100 + j0 Ω,")),
        qPrintable(responseWindow()->windowTitle()));
    QVERIFY(!pressCopyPartsList().contains("-Im(ZL)"));
}

void CurrentDesignTest::measuredLoadGoneAfterReset()
{
    // S = 0.2 at 3.7 MHz against 50 Ω: ZL = 75 Ω there.
    QTemporaryDir dir;
    QString path = dir.filePath("antenna.s1p");
    std::ofstream(path.toStdString())
        << "# MHz S RI R 50\n3.5 0 0\n3.7 0.2 0\n3.8 0.1 0\n4.0 0 0.5\n";
    type(*m_window, "Text5", "3.7");
    m_window->touchstoneActions().setFileChooser(
        [&path](QWidget *, const QString &) { return path; });
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QVERIFY(messagesDuring([&] {
        QTest::keyClick(m_window.get(), Qt::Key_L, Qt::ControlModifier);
    }).isEmpty());
    QVERIFY(pressCalcola(*m_window).isEmpty());
    auto *note = responseWindow()->findChild<QLabel *>("ResponseNote");
    QCOMPARE(note->text(), QString::fromUtf8("carico misurato: antenna.s1p, 3.5–4 MHz"));
    QCOMPARE(plot()->points().front().frequencyMHz, 3.5);

    // Im(ZL) alone edited: the load is the typed one again, over f/2 to 2f at least.
    type(*m_window, "Text4", "1");
    QVERIFY(pressCalcola(*m_window).isEmpty());
    QVERIFY2(note->text().startsWith("Re(ZL) e Im(ZL) non sono più quelli di antenna.s1p"),
        qPrintable(note->text()));
    QVERIFY(plot()->points().front().frequencyMHz <= 3.7 / 2);

    // Reset, then a typed design: nothing measured is left in the window.
    click(*m_window, "Command2");
    QVERIFY(!note->isVisible());
    typeAll(*m_window, {"50", "0", "100", "0", "3.7"});
    QVERIFY(pressCalcola(*m_window).isEmpty());
    QVERIFY(plot()->points().front().frequencyMHz <= 3.7 / 2);
    QVERIFY(!note->text().contains("carico misurato"));
}

QTEST_MAIN(CurrentDesignTest)
#include "current_design_test.moc"
