// The panel "Componenti reali" of the response window: its settings drive the real build's
// curve, the summary and the parts list at once; a refused value shows velunor-calc's message
// and leaves the last good figures. The figures expected here are ngspice's for the decks of
// the same builds (velunor-calc --spice), rounded as the summary rounds them.

#include "window/response_plot.h"
#include "window/response_window.h"
#include "window/transmission_plot.h"
#include "window_driver.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace velunor::window;
using namespace velunor::window::testing;

namespace {

const QString startSummary = QString::fromUtf8(
    "Perdita di ritorno a 1 MHz: 98.36 dB; banda a 10 dB: 0.7947–1.347 MHz, larghezza 552 kHz; "
    "banda a 20 dB: 0.9233–1.096 MHz, larghezza 173 kHz; banda a 3 dB: 0.5824–1.733 MHz, "
    "larghezza 1.15 MHz, Q caricato 0.869");

void openResponse(QWidget &window)
{
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(responseWindow() && responseWindow()->isVisible());
}

// Pixels of the real build's purple in a picture of the plot.
int secondCurvePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 110 && c.blue() > 110 && c.green() < 60;
        }
    return count;
}

// Types over the whole text of a field, as a user replaces a selection: no empty text between.
void typeOver(QWidget &window, const char *name, const QString &text)
{
    QLineEdit *edit = field(window, name);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

const QString lossMessage = QString::fromUtf8(
    "Il fattore di merito QL degli induttori deve essere un numero maggiore di zero (vuoto o "
    "inf: senza perdite); \"0\" non lo è.");

} // namespace

class RealPartsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_window = openWindow();
        openResponse(*m_window);
    }
    void cleanup() { m_window.reset(); }

    void startsWithTheCalculatedValues();
    void settingsDriveTheBuild_data();
    void settingsDriveTheBuild();
    void refusedValueKeepsTheLastGoodFigures();
    void transmissionNotInSightHasTheBuild();
    void copiesThePartsList();
    void followsCalcola();
    void everythingReadsAtSmallSizes_data();
    void everythingReadsAtSmallSizes();

private:
    std::unique_ptr<MainWindow> m_window;
};

void RealPartsTest::startsWithTheCalculatedValues()
{
    auto *seriesC = responseWindow()->findChild<QComboBox *>("SeriesC");
    QStringList items;
    for (int i = 0; i < seriesC->count(); ++i)
        items << seriesC->itemText(i);
    QCOMPARE(items, QStringList({"Valori calcolati", "E6", "E12", "E24", "E48", "E96", "E192"}));
    QCOMPARE(responseWindow()->findChild<QComboBox *>("SeriesL")->count(), 7);
    QCOMPARE(summaryText(), startSummary);
    QVERIFY(plot()->secondPoints().empty());
    QCOMPARE(partsColumn(0),
        QStringList({"C lato generatore", "L", "C lato carico", "-Im(Zs)", "-Im(ZL)"}));
    const QStringList calculated {
        "2.2508 nF", QString::fromUtf8("11.254 µH"), "2.2508 nF", "5.3052 nF", "2.2736 nF"};
    QCOMPARE(partsColumn(1), calculated);
    QCOMPARE(partsColumn(2), calculated);
    QCOMPARE(partsColumn(3), QStringList(5, "+0.00 %"));
    // A screen reader names each field.
    QCOMPARE(field(*responseWindow(), "QualityL")->accessibleName(),
        "Fattore di merito degli induttori, QL");
    QCOMPARE(field(*responseWindow(), "ToleranceC")->accessibleName(),
        "Tolleranza dei condensatori, per cento");
    QCOMPARE(partsTable()->accessibleName(), "Elenco dei componenti");
}

void RealPartsTest::settingsDriveTheBuild_data()
{
    QTest::addColumn<QString>("seriesC");
    QTest::addColumn<QString>("seriesL");
    QTest::addColumn<QString>("qualityL");
    QTest::addColumn<QString>("qualityC");
    QTest::addColumn<QString>("toleranceC");
    QTest::addColumn<QString>("toleranceL");
    QTest::addColumn<QString>("buildLine");
    QTest::addColumn<QStringList>("standard");
    QTest::addColumn<double>("buildDb"); // ngspice's RL of the build at f

    const QString e24Parts[] = {"2.2 nF", QString::fromUtf8("11 µH"), "2.2 nF", "5.1 nF", "2.2 nF"};
    // ngspice: RL 29.8687 dB, gain −0.10775 dB.
    QTest::newRow("E24, QL 100, QC 1000")
        << "E24"
        << "E24"
        << "100"
        << "1000"
        << ""
        << ""
        << QString::fromUtf8("Componenti reali: perdita di ritorno a 1 MHz: 29.87 dB; perdita di "
                             "inserzione: 0.11 dB")
        << QStringList(std::begin(e24Parts), std::end(e24Parts)) << 29.8687;
    // The same with ±5 %: 9915 of the 10⁴ builds reach 20 dB (the draws' oracle agrees).
    QTest::newRow("E24, QL 100, QC 1000, 5 %")
        << "E24"
        << "E24"
        << "100"
        << "1000"
        << "5"
        << "5"
        << QString::fromUtf8("Componenti reali: perdita di ritorno a 1 MHz: 29.87 dB; perdita di "
                             "inserzione: 0.11 dB; resa a 20 dB: 99.15 %")
        << QStringList(std::begin(e24Parts), std::end(e24Parts)) << 29.8687;
    // ngspice: RL 39.5877 dB, gain −0.09164 dB.
    QTest::newRow("calculated values, QL 100")
        << "Valori calcolati"
        << "Valori calcolati"
        << "100"
        << ""
        << ""
        << ""
        << QString::fromUtf8("Componenti reali: perdita di ritorno a 1 MHz: 39.59 dB; perdita di "
                             "inserzione: 0.09 dB")
        << QStringList(
               {"2.2508 nF", QString::fromUtf8("11.254 µH"), "2.2508 nF", "5.3052 nF", "2.2736 nF"})
        << 39.5877;
    // ngspice: RL 19.2119 dB, gain −0.05239 dB.
    QTest::newRow("capacitors E12, inductors E6")
        << "E12"
        << "E6"
        << ""
        << ""
        << ""
        << ""
        << QString::fromUtf8("Componenti reali: perdita di ritorno a 1 MHz: 19.21 dB; perdita di "
                             "inserzione: 0.05 dB")
        << QStringList({"2.2 nF", QString::fromUtf8("10 µH"), "2.2 nF", "5.6 nF", "2.2 nF"})
        << 19.2119;
}

void RealPartsTest::settingsDriveTheBuild()
{
    QFETCH(QString, seriesC);
    QFETCH(QString, seriesL);
    QFETCH(QString, qualityL);
    QFETCH(QString, qualityC);
    QFETCH(QString, toleranceC);
    QFETCH(QString, toleranceL);
    QFETCH(QString, buildLine);
    QFETCH(QStringList, standard);
    QFETCH(double, buildDb);
    QWidget &r = *responseWindow();
    chooseInResponse("SeriesC", seriesC);
    chooseInResponse("SeriesL", seriesL);
    type(r, "QualityL", qualityL);
    type(r, "QualityC", qualityC);
    type(r, "ToleranceC", toleranceC);
    type(r, "ToleranceL", toleranceL);

    QCOMPARE(summaryText(), startSummary + "\n" + buildLine);
    QCOMPARE(partsColumn(2), standard);
    // The table of figures gives the build's figures as the line does, in its order, after
    // the ideal design's nine.
    QStringList lineFigures;
    const QRegularExpression figure(QStringLiteral("(\\d+\\.\\d+ (dB|%))"));
    for (auto match = figure.globalMatch(buildLine); match.hasNext();)
        lineFigures << match.next().captured(1);
    auto *figures = responseWindow()->findChild<QTableWidget *>("ResponseFigures");
    QCOMPARE(figures->rowCount(), 12 + lineFigures.size());
    QStringList tableFigures;
    for (int row = 12; row < figures->rowCount(); ++row)
        tableFigures << figures->item(row, 1)->text();
    QCOMPARE(tableFigures, lineFigures);
    QCOMPARE(figures->item(12, 0)->text(), "Perdita di ritorno a f dei componenti reali");
    QCOMPARE(plot()->secondName(), "Componenti reali");
    QCOMPARE(plot()->secondPoints().size(), plot()->points().size());
    QCOMPARE(plot()->secondPoints().front().frequencyMHz, plot()->points().front().frequencyMHz);
    QVERIFY(secondCurvePixels(plot()->grab().toImage()) > 200);
    // At the swept frequency nearest to f (within 0.12 %), the real build's curve is the
    // build's return loss, far below the ideal curve's.
    const auto &ideal = plot()->points();
    const auto nearest = std::ranges::min_element(
        ideal, {}, [](const auto &point) { return std::fabs(std::log(point.frequencyMHz)); });
    const auto at = static_cast<std::size_t>(nearest - ideal.begin());
    QVERIFY(std::fabs(plot()->secondPoints().at(at).returnLossDb - buildDb) < 1.0);
    QVERIFY(ideal.at(at).returnLossDb > buildDb + 10);

    // Back to the calculated values and lossless parts: the window as it was.
    chooseInResponse("SeriesC", "Valori calcolati");
    chooseInResponse("SeriesL", "Valori calcolati");
    for (const char *name : {"QualityL", "QualityC", "ToleranceC", "ToleranceL"})
        type(r, name, "");
    QCOMPARE(summaryText(), startSummary);
    QCOMPARE(figures->rowCount(), 12);
    QVERIFY(plot()->secondPoints().empty());
    QCOMPARE(secondCurvePixels(plot()->grab().toImage()), 0);
}

// The transmission tab, never shown, gives the real build's curve to whoever asks for it.
void RealPartsTest::transmissionNotInSightHasTheBuild()
{
    auto &r = *static_cast<ResponseWindow *>(responseWindow());
    auto *tabs = r.findChild<QTabWidget *>("ResponseTabs");
    auto *transmission = r.findChild<TransmissionPlot *>("TransmissionPlot");
    chooseInResponse("SeriesC", "E12");
    chooseInResponse("SeriesL", "E6");
    QVERIFY(tabs->currentWidget() != transmission);
    const auto atF = [](const std::vector<velunor::calc::GainPoint> &points) {
        const auto f = std::ranges::find(points, 1.0, &velunor::calc::GainPoint::frequencyMHz);
        return f == points.end() ? std::nan("") : f->gainDb;
    };
    // ngspice for the same build (E12 capacitors, E6 inductors, lossless): gain -0.05239 dB.
    QVERIFY(std::fabs(atF(transmission->secondPoints()) + 0.05239) < 0.0005);
    // The ideal design matches at f: all the power reaches the load.
    QVERIFY(std::fabs(atF(transmission->points())) < 1e-6);
    QCOMPARE(transmission->secondName(), "Componenti reali");
    // "Copia dati" of the tab: its curve from f/2, a line a point.
    const QStringList lines = r.dataText(*transmission).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), static_cast<qsizetype>(transmission->points().size()) + 1);
    QVERIFY(lines.at(1).startsWith("0.5\t"));
    QVERIFY(tabs->currentWidget() != transmission);
}

void RealPartsTest::refusedValueKeepsTheLastGoodFigures()
{
    QWidget &r = *responseWindow();
    chooseInResponse("SeriesC", "E24");
    chooseInResponse("SeriesL", "E24");
    type(r, "QualityL", "100");
    const QString good = summaryText();
    const std::vector<velunor::calc::ResponsePoint> curve = plot()->secondPoints();
    auto *message = responseWindow()->findChild<QLabel *>("PartsMessage");
    QVERIFY(!message->isVisible());

    typeOver(r, "QualityL", "0");
    QVERIFY(message->isVisible());
    QCOMPARE(message->text(), lossMessage);
    QCOMPARE(summaryText(), good);
    QCOMPARE(plot()->secondPoints().size(), curve.size());
    QCOMPARE(plot()->secondPoints().front().returnLossDb, curve.front().returnLossDb);
    QCOMPARE(field(r, "QualityL")->text(), "0"); // what was typed stays

    typeOver(r, "QualityL", "100");
    QVERIFY(!message->isVisible());
    QCOMPARE(summaryText(), good);
    typeOver(r, "ToleranceC", "-5");
    QCOMPARE(message->text(),
        QString::fromUtf8("La tolleranza dei condensatori deve essere un numero da 0 a 50 (per "
                          "cento); \"-5\" non lo è."));
    QCOMPARE(summaryText(), good);
    typeOver(r, "ToleranceC", "0");
    QVERIFY(!message->isVisible());
    QCOMPARE(summaryText(), good);
}

void RealPartsTest::copiesThePartsList()
{
    chooseInResponse("SeriesC", "E24");
    chooseInResponse("SeriesL", "E24");
    QTableWidget *table = partsTable();
    QCOMPARE(table->contextMenuPolicy(), Qt::ActionsContextMenu);
    auto *copy = responseWindow()->findChild<QAction *>("actionCopyPartsList");
    QVERIFY(table->actions().contains(copy));
    // Numbers and units in cells of their own, so that a spreadsheet reads numbers.
    const QString partsList
        = QString::fromUtf8("Elemento\tCalcolato\tUnità\tDi serie\tUnità\tErrore [%]\n"
                            "C lato generatore\t2.2508\tnF\t2.2\tnF\t-2.26\n"
                            "L\t11.254\tµH\t11\tµH\t-2.26\n"
                            "C lato carico\t2.2508\tnF\t2.2\tnF\t-2.26\n"
                            "-Im(Zs)\t5.3052\tnF\t5.1\tnF\t-3.87\n"
                            "-Im(ZL)\t2.2736\tnF\t2.2\tnF\t-3.24\n");
    QApplication::clipboard()->clear();
    copy->trigger();
    QCOMPARE(QApplication::clipboard()->text(), partsList);

    responseWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(responseWindow()));
    // From the keyboard: Ctrl+C on the table (a cell current and selected, as after a click)
    // and Ctrl+Shift+P anywhere in the window copy the whole list.
    table->setFocus();
    table->setCurrentCell(1, 2);
    QApplication::clipboard()->clear();
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), partsList);
    QApplication::clipboard()->clear();
    auto *seriesC = responseWindow()->findChild<QComboBox *>("SeriesC");
    seriesC->setFocus();
    QTest::keyClick(seriesC, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::clipboard()->text(), partsList);
    QCOMPARE(seriesC->currentText(), "E24");

    // Ctrl+Shift+C still copies the design, from the table too.
    table->setFocus();
    QApplication::clipboard()->clear();
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY2(QApplication::clipboard()->text().startsWith("Re(Zs)\t50\t"),
        qPrintable(QApplication::clipboard()->text()));
}

void RealPartsTest::followsCalcola()
{
    chooseInResponse("SeriesC", "E24");
    chooseInResponse("SeriesL", "E24");
    QWidget &w = *m_window;
    // Zero imaginary parts: the cancellers are wires and the list has the pi alone.
    type(w, "Text2", "0");
    type(w, "Text4", "0");
    QVERIFY(pressCalcola(w).isEmpty());
    QCOMPARE(partsColumn(0), QStringList({"C lato generatore", "L", "C lato carico"}));
    QVERIFY(summaryText().contains("\nComponenti reali: perdita di ritorno a 1 MHz: "));
    // A design nobody can build: no curve, no parts.
    type(w, "Text5", "-1");
    QVERIFY(pressCalcola(w).isEmpty());
    QCOMPARE(partsTable()->rowCount(), 0);
    QVERIFY(plot()->secondPoints().empty());
}

void RealPartsTest::everythingReadsAtSmallSizes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("760 x 540") << QSize(760, 540);
    QTest::newRow("smallest") << QSize(1, 1);
    QTest::newRow("default") << QSize(900, 800);
}

void RealPartsTest::everythingReadsAtSmallSizes()
{
    QFETCH(QSize, size);
    chooseInResponse("SeriesC", "E24");
    chooseInResponse("SeriesL", "E24");
    QWidget &r = *responseWindow();
    type(r, "QualityL", "100");
    r.resize(size); // the window keeps to its minimum size
    QApplication::processEvents();
    const QString why = QStringLiteral("at %1 x %2").arg(r.width()).arg(r.height());

    // Every part of the list in view, none scrolled away.
    QTableWidget *table = partsTable();
    QCOMPARE(table->rowCount(), 5);
    const int last = table->rowViewportPosition(4) + table->rowHeight(4);
    QVERIFY2(
        table->rowViewportPosition(0) >= 0 && last <= table->viewport()->height(), qPrintable(why));
    // Each field's placeholder whole inside its frame (the field keeps 2 pixels a side).
    for (const char *name : {"QualityC", "ToleranceC", "ToleranceL"}) {
        QLineEdit *edit = field(r, name);
        QVERIFY(edit->text().isEmpty());
        const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        QVERIFY2(QFontMetricsF(edit->font()).horizontalAdvance(edit->placeholderText())
                <= edit->width() - 2 * frame - 4,
            qPrintable(why + " " + name));
    }
    // The summary's lines all shown.
    auto *summary = r.findChild<QLabel *>("ResponseSummary");
    QVERIFY2(summary->height() >= summary->heightForWidth(summary->width()), qPrintable(why));
    // The vertical axis title fits the plot's height.
    const QFontMetricsF metrics(plot()->font());
    QVERIFY2(metrics.horizontalAdvance(plot()->verticalTitle()) <= plot()->plotArea().height(),
        qPrintable(why));
    if (size.height() >= 800)
        QCOMPARE(plot()->verticalTitle(), "Perdita di ritorno [dB]");
    // A plot too low for the full title takes the short one, and that fits.
    ResponsePlot low;
    low.resize(360, 150);
    QVERIFY(metrics.horizontalAdvance("Perdita di ritorno [dB]") > low.plotArea().height());
    QCOMPARE(low.verticalTitle(), "RL [dB]");
    QVERIFY(metrics.horizontalAdvance(low.verticalTitle()) <= low.plotArea().height());
}

QTEST_MAIN(RealPartsTest)
#include "real_parts_test.moc"
