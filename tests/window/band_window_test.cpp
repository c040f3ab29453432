// The network window's match over a band: two fields for the band and "Ottimizza sulla banda",
// which designs every band network on a worker thread and lists them ranked by their worst
// return loss, each with its ratio to the Bode–Fano limit. A refused band keeps the table; a
// changed design or band, or Annulla, drops a run in flight; a chosen band design carries its
// band, worst point and limit to the response plot.

#include "report/band_report.h"
#include "window/response_plot.h"
#include "window_driver.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <string>

using namespace velunor::window;
using namespace velunor::window::testing;

namespace {

// The 160 m whip: 50 Ω to 4 − j800 Ω at 1.85 MHz, over ±5 kHz.
const QStringList whip {"50", "0", "4", "-800", "1.85"};
const QStringList startExample {"50", "30", "100", "70", "1"};

QWidget *networkWindow()
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    const auto found = std::ranges::find_if(
        tops, [](QWidget *w) { return w->objectName() == QLatin1String("NetworkWindow"); });
    return found == tops.end() ? nullptr : *found;
}

template <typename T> T *part(const char *name)
{
    return networkWindow()->findChild<T *>(name);
}

QTableWidget *table()
{
    return part<QTableWidget>("NetworkTable");
}

QStringList cells()
{
    QStringList all;
    for (int row = 0; row < table()->rowCount(); ++row)
        for (int column = 0; column < table()->columnCount(); ++column)
            all << table()->item(row, column)->text();
    return all;
}

QStringList headers()
{
    QStringList all;
    for (int c = 0; c < table()->columnCount(); ++c)
        all << table()->horizontalHeaderItem(c)->text();
    return all;
}

void typeBand(const QString &low, const QString &high)
{
    for (auto [name, text] : {std::pair {"BandLow", low}, std::pair {"BandHigh", high}}) {
        auto *f = part<QLineEdit>(name);
        f->setFocus();
        f->selectAll();
        QTest::keyClick(f, Qt::Key_Delete);
        QTest::keyClicks(f, text);
    }
}

void pressOptimise()
{
    QTest::mouseClick(part<QPushButton>("BandOptimise"), Qt::LeftButton);
}

/// Every worker finished, and what it reported delivered.
void settle()
{
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(20);
    QCoreApplication::processEvents();
}

/// One band design as velunor-calc --band F1:F2 --network best writes it.
struct CliDesign
{
    std::string topology;
    std::string variant;
    QString worstDb;
    QString ratio;
};

/// The band designs of the command line's summary for the same fields and band, ranked.
std::vector<CliDesign> cliDesigns(const QStringList &fields, double low, double high)
{
    std::array<std::string, 5> texts;
    for (std::size_t i = 0; i < 5; ++i)
        texts[i] = fields[static_cast<int>(i)].toStdString();
    const velunor::input::FieldTexts view {texts[0], texts[1], texts[2], texts[3], texts[4]};
    const auto summary = velunor::report::bandSummary(view, {{low, high}, std::nullopt}, {});
    std::vector<CliDesign> designs;
    for (const QString &line : QString::fromStdString(std::get<std::string>(summary)).split('\n')) {
        const QStringList f = line.split('\t');
        if (f[0].startsWith("Rete "))
            designs.push_back({f[1].toStdString(), f[2].toStdString(), {}, {}});
        else if (f[0] == "RL minima sulla banda")
            designs.back().worstDb = f[1];
        else if (f[0] == "Rapporto al limite")
            designs.back().ratio = f[1];
    }
    return designs;
}

} // namespace

class BandWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { forgetKeptPlaces(); }
    void init() { m_window = openWindow(); }
    void cleanup()
    {
        settle();
        m_window.reset();
    }

    void optimiseListsTheBandDesignsRanked();
    void refusedBandKeepsTheTable_data();
    void refusedBandKeepsTheTable();
    void changedDesignDropsARunInFlight();
    void changedBandOrAnnullaDropsARunInFlight();
    void chosenBandDesignMarksThePlot();

private:
    void openOn(const QStringList &inputs)
    {
        typeAll(*m_window, inputs);
        m_window->activateWindow();
        QTest::keyClick(m_window.get(), Qt::Key_D, Qt::ControlModifier);
        QVERIFY(networkWindow() && networkWindow()->isVisible());
    }

    std::unique_ptr<MainWindow> m_window;
};

void BandWindowTest::optimiseListsTheBandDesignsRanked()
{
    openOn(whip);
    const int columns = table()->columnCount();
    typeBand("1.845", "1.855");
    pressOptimise();
    // While it runs: the button is off, the progress and Annulla are shown, the window answers.
    // The design runs on a worker thread: the click has come back while it still works.
    QVERIFY(QThreadPool::globalInstance()->activeThreadCount() > 0);
    QVERIFY(!part<QPushButton>("BandOptimise")->isEnabled());
    QVERIFY(part<QProgressBar>("BandProgress")->isVisible());
    QVERIFY(part<QPushButton>("BandCancel")->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(part<QPushButton>("BandOptimise")->isEnabled(), 120000);
    QVERIFY(!part<QProgressBar>("BandProgress")->isVisible());
    QVERIFY(!part<QPushButton>("BandCancel")->isVisible());

    // Two more columns beside the name, saying what they hold.
    QCOMPARE(table()->columnCount(), columns + 2);
    QCOMPARE(headers().at(3), "RL a f [dB]");
    QCOMPARE(headers().mid(1, 2),
        QStringList(
            {"RL minima sulla banda [dB]", QString::fromUtf8("Rapporto al limite di Bode–Fano")}));
    // The rows are the command line's designs, in its order, with its figures.
    const std::vector<CliDesign> expected = cliDesigns(whip, 1.845, 1.855);
    QCOMPARE(table()->rowCount(), static_cast<int>(expected.size()));
    QCOMPARE(expected.size(), std::size_t(5));
    const std::map<std::string, QString> names {{"l", "L"}, {"pi", "Pi greco"}, {"t", "T"},
        {"ladder2", "Scala a due sezioni"}, {"ladder3", "Scala a tre sezioni"}};
    const std::map<std::string, QString> variants {
        {"lowpass", "passa-basso"}, {"highpass", "passa-alto"}};
    double above = 1e9;
    for (int row = 0; row < table()->rowCount(); ++row) {
        const CliDesign &e = expected[static_cast<std::size_t>(row)];
        QCOMPARE(table()->item(row, 0)->text(),
            names.at(e.topology) + " " + variants.at(e.variant) + " sulla banda");
        QCOMPARE(table()->item(row, 1)->text(), e.worstDb);
        QCOMPARE(table()->item(row, 2)->text(), e.ratio);
        // Ranked by the worst return loss, the highest first; no lossless design past the limit.
        const double worst = e.worstDb.toDouble();
        QVERIFY(worst <= above);
        above = worst;
        QVERIFY(e.ratio.toDouble() <= 1);
    }
    // The best is chosen, drawn and stated with its band figures.
    QCOMPARE(table()->currentRow(), 0);
    const QString summary = part<QLabel>("NetworkSummary")->text();
    QVERIFY2(summary.contains(QString::fromUtf8("Sulla banda da 1.845 a 1.855 MHz: RL minima ")
                 + expected.front().worstDb),
        qPrintable(summary));
    QVERIFY(summary.contains(QString::fromUtf8("limite di Bode–Fano 25.24 dB")));
}

void BandWindowTest::refusedBandKeepsTheTable_data()
{
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a number") << "abc"
                                  << "1.855"
                                  << "la banda vuole due frequenze in MHz, la inferiore e la "
                                     "superiore";
    QTest::newRow("empty") << ""
                           << "1.855"
                           << "la banda vuole due frequenze in MHz, la inferiore e la superiore";
    QTest::newRow("reversed") << "1.855"
                              << "1.845"
                              << QString::fromUtf8(
                                     "la banda da 1.855 a 1.845 MHz è vuota: il primo estremo deve "
                                     "essere minore del secondo");
    QTest::newRow("misses f") << "1.9"
                              << "2"
                              << "la banda da 1.9 a 2 MHz non contiene la frequenza di progetto "
                                 "F = 1.85 MHz";
}

void BandWindowTest::refusedBandKeepsTheTable()
{
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(QString, message);
    openOn(whip);
    const QStringList before = cells();
    typeBand(low, high);
    pressOptimise();
    settle();
    auto *shown = part<QLabel>("BandMessage");
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->text(), message);
    QCOMPARE(shown->palette().color(QPalette::WindowText), QColor(0xb0, 0, 0)); // in red
    QCOMPARE(part<QLineEdit>("BandLow")->accessibleDescription(), message);
    QCOMPARE(cells(), before);
    // What was typed is kept; a new keystroke clears the message.
    QCOMPARE(part<QLineEdit>("BandLow")->text(), low);
    QTest::keyClick(part<QLineEdit>("BandHigh"), Qt::Key_End);
    QTest::keyClicks(part<QLineEdit>("BandHigh"), "0");
    QVERIFY(!shown->isVisible());
}

void BandWindowTest::changedDesignDropsARunInFlight()
{
    openOn(whip);
    typeBand("1.845", "1.855");
    pressOptimise();
    // Another design while the run is in flight: its candidates, and the old run's result
    // never shown.
    typeAll(*m_window, startExample);
    QVERIFY(pressCalcola(*m_window).isEmpty());
    const QStringList current = cells();
    QVERIFY(!current.isEmpty());
    settle();
    QCOMPARE(cells(), current);
    QVERIFY(!headers().contains("RL minima sulla banda [dB]"));
    QVERIFY(part<QPushButton>("BandOptimise")->isEnabled());
    QVERIFY(!part<QProgressBar>("BandProgress")->isVisible());
}

void BandWindowTest::changedBandOrAnnullaDropsARunInFlight()
{
    openOn(whip);
    const QStringList ordinary = cells();
    // Annulla: the run's result is dropped.
    typeBand("1.845", "1.855");
    pressOptimise();
    QTest::mouseClick(part<QPushButton>("BandCancel"), Qt::LeftButton);
    QVERIFY(part<QPushButton>("BandOptimise")->isEnabled());
    settle();
    QCOMPARE(cells(), ordinary);
    // A band changed while it runs: the same.
    pressOptimise();
    QTest::keyClick(part<QLineEdit>("BandHigh"), Qt::Key_Backspace);
    settle();
    QCOMPARE(cells(), ordinary);
    // Band designs listed, then the band changed: the ordinary candidates come back.
    typeBand("1.845", "1.855");
    pressOptimise();
    QTRY_VERIFY_WITH_TIMEOUT(part<QPushButton>("BandOptimise")->isEnabled(), 120000);
    QVERIFY(cells() != ordinary);
    QTest::keyClicks(part<QLineEdit>("BandHigh"), "1");
    QCOMPARE(cells(), ordinary);
}

void BandWindowTest::chosenBandDesignMarksThePlot()
{
    typeAll(*m_window, whip);
    m_window->activateWindow();
    QTest::keyClick(m_window.get(), Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(m_window.get(), Qt::Key_D, Qt::ControlModifier);
    QVERIFY(networkWindow() && responseWindow());
    QVERIFY(!plot()->bandMatch());
    typeBand("1.845", "1.855");
    pressOptimise();
    QTRY_VERIFY_WITH_TIMEOUT(part<QPushButton>("BandOptimise")->isEnabled(), 120000);
    // The best band design on the plot: its band, its worst point and the limit, named.
    const std::vector<CliDesign> expected = cliDesigns(whip, 1.845, 1.855);
    QVERIFY(plot()->bandMatch());
    QCOMPARE(plot()->bandMatch()->lowMHz, 1.845);
    QCOMPARE(plot()->bandMatch()->highMHz, 1.855);
    QCOMPARE(QString::number(plot()->bandMatch()->worstDb, 'f', 2), expected.front().worstDb);
    QCOMPARE(plot()->limitLabel(), QString::fromUtf8("limite di Bode–Fano 25.24 dB"));
    QVERIFY(responseWindow()->windowTitle().contains("Scala a tre sezioni"));
    // Another band design chosen: its own worst point.
    const QRect cell = table()->visualItemRect(table()->item(4, 3));
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(plot()->bandMatch());
    QCOMPARE(QString::number(plot()->bandMatch()->worstDb, 'f', 2), expected.back().worstDb);
    // The band changed: the seed's pi comes back, with no band marks.
    QTest::keyClicks(part<QLineEdit>("BandHigh"), "1");
    QVERIFY(!plot()->bandMatch());
}

QTEST_MAIN(BandWindowTest)
#include "band_window_test.moc"
