// The choice of the build in the panel "Componenti reali": the goal, the part to trim and the
// power, driven as a user sets them. The chosen values stand beside the nearest ones, the trim
// and the stress get their columns, the search runs on a worker thread, and a result that a
// later change has overtaken is never shown. The figures expected here are velunor-calc's for
// the same settings, which choice_oracle.py judges against enumeration, a search of its own and
// ngspice.

#include "window/real_parts_panel.h"
#include "window_driver.h"

#include <QComboBox>
#include <QTableWidget>
#include <QTest>

using namespace velunor::window;
using namespace velunor::window::testing;

namespace {

RealPartsPanel *panel()
{
    return responseWindow()->findChild<RealPartsPanel *>("RealPartsPanel");
}

QString choiceSummary()
{
    return responseWindow()->findChild<QLabel *>("ChoiceSummary")->text();
}

// Waits for the worker's result to be shown (the limit only keeps a broken search from hanging
// the test).
bool settled()
{
    const bool done = QTest::qWaitFor([] { return !panel()->searching(); }, 60000);
    QApplication::processEvents();
    return done;
}

} // namespace

class BuildChoiceTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_window = openWindow();
        QTest::keyClick(m_window.get(), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(responseWindow() && responseWindow()->isVisible());
        chooseInResponse("SeriesC", "E24");
        chooseInResponse("SeriesL", "E24");
    }
    void cleanup() { m_window.reset(); }

    void theBoxesOfferTheGoalsAndTheParts()
    {
        auto *goal = responseWindow()->findChild<QComboBox *>("BuildGoal");
        QStringList goals;
        for (int i = 0; i < goal->count(); ++i)
            goals << goal->itemText(i);
        QCOMPARE(goals,
            QStringList({"valori più vicini", "migliore perdita di ritorno", "migliore resa",
                "migliore sulla banda"}));
        auto *trim = responseWindow()->findChild<QComboBox *>("TrimPart");
        QStringList parts;
        for (int i = 0; i < trim->count(); ++i)
            parts << trim->itemText(i);
        QCOMPARE(parts,
            QStringList({"nessuno", "automatico", "C lato generatore", "L", "C lato carico",
                "-Im(Zs)", "-Im(ZL)"}));
        // Nearest values and no power: the table as it always was.
        QCOMPARE(partsTable()->columnCount(), 4);
        QVERIFY(!panel()->searching());
    }

    // The start example in E24: 30.98 dB with the nearest values, 42.62 dB with the best of the
    // four nearest of each part.
    void goalShowsTheChosenBesideTheNearest()
    {
        chooseInResponse("BuildGoal", "migliore perdita di ritorno");
        QVERIFY(settled());
        QCOMPARE(partsHeaders().mid(4), QStringList({"Scelto"}));
        QCOMPARE(partsColumn(2).front(), "2.2 nF"); // the nearest, as the curve is built
        QCOMPARE(partsColumn(4).front(), "2.7 nF (+19.96 %)");
        QVERIFY2(choiceSummary().contains(
                     QString::fromUtf8("valori scelti 42.62 dB, più vicini 30.98 dB")),
            qPrintable(choiceSummary()));
        chooseInResponse("BuildGoal", "valori più vicini");
        QCOMPARE(partsTable()->columnCount(), 4);
    }

    void trimAndStressColumns()
    {
        chooseInResponse("TrimPart", "L");
        type(*responseWindow(), "PowerW", "100");
        QVERIFY(settled());
        QCOMPARE(partsHeaders().mid(4),
            QStringList({"Regolazione", "V di picco", "A efficaci", "W dissipati"}));
        // The rows are the parts in draw order: C lato generatore, L, C lato carico, -Im(Zs),
        // -Im(ZL).
        QCOMPARE(partsColumn(4), QStringList({"", QString::fromUtf8("11.29 µH"), "", "", ""}));
        QCOMPARE(partsColumn(5), QStringList({"100.3", "173.1", "141.5", "62.24", "102.3"}));
        QCOMPARE(partsColumn(6), QStringList({"0.9802", "1.725", "1.383", "1.41", "1"}));
        QCOMPARE(partsColumn(7), QStringList(5, "0"));
        QVERIFY2(choiceSummary().contains("perdita di ritorno regolata 42.29 dB"),
            qPrintable(choiceSummary()));
        // A power that is no number: the message, and no stress.
        type(*responseWindow(), "PowerW", "cento");
        auto *message = responseWindow()->findChild<QLabel *>("PartsMessage");
        QVERIFY(message->isVisible());
        QVERIFY(message->text().startsWith("La potenza disponibile deve essere"));
    }

    // A slow search (the yield of 10⁴ draws) overtaken by a quick one (the return loss): the
    // quick one's result stays although the slow one finishes after it.
    void anOvertakenSearchIsNeverShown()
    {
        type(*responseWindow(), "ToleranceC", "5");
        type(*responseWindow(), "ToleranceL", "5");
        QVERIFY(settled());
        chooseInResponse("BuildGoal", "migliore resa");
        QVERIFY(panel()->searching());
        chooseInResponse("BuildGoal", "migliore perdita di ritorno");
        QVERIFY(settled());
        QVERIFY2(choiceSummary().contains(QString::fromUtf8("valori scelti 42.62 dB")),
            qPrintable(choiceSummary()));
        QCOMPARE(partsColumn(4).front(), "2.7 nF (+19.96 %)");
    }

private:
    std::unique_ptr<MainWindow> m_window;
};

QTEST_MAIN(BuildChoiceTest)
#include "build_choice_test.moc"
