// The response window as a reader uses it: the summary can be selected, and the curve spans
// the whole range with no gap wider than its sampling allows. (The plot's geometry, where the
// curve, f and the levels are drawn, is checked by the response window's own tests.)

#include "window/response_plot.h"
#include "window_driver.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace velunor;
using namespace velunor::window;
using namespace velunor::window::testing;

namespace {

void openResponse(QWidget &w)
{
    auto *action = w.findChild<QAction *>("actionShowResponse");
    QVERIFY(action);
    QVERIFY(messagesDuring([&] { action->trigger(); }).isEmpty());
    QVERIFY(responseWindow());
}

} // namespace

class ResponseGeometryTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_window = openWindow(); }
    void cleanup()
    {
        if (QWidget *r = responseWindow())
            r->close();
        m_window.reset();
    }

    void summaryIsSelectable();
    void curveCoversTheRangeWithNoWideGap();

private:
    std::unique_ptr<MainWindow> m_window;
};

void ResponseGeometryTest::summaryIsSelectable()
{
    openResponse(*m_window);
    auto *summary = responseWindow()->findChild<QLabel *>("ResponseSummary");
    QVERIFY(summary);
    QVERIFY(summary->textInteractionFlags() & Qt::TextSelectableByMouse);
    summary->setSelection(0, static_cast<int>(summary->text().size()));
    QCOMPARE(summary->selectedText(), summary->text());
}

// 50 − j1 to 51 at 1 MHz: the 10 dB band reaches down to 0.0312 MHz, so the range runs from
// f/64 to 2f. The sampling starts from 129 points evenly spaced on a log scale: no two
// neighbours lie further apart than that.
void ResponseGeometryTest::curveCoversTheRangeWithNoWideGap()
{
    typeAll(*m_window, {"50", "-1", "51", "0", "1"});
    openResponse(*m_window);
    auto *plot = responseWindow()->findChild<ResponsePlot *>("ResponsePlot");
    QVERIFY(plot);
    const std::vector<calc::ResponsePoint> &points = plot->points();
    QVERIFY(points.size() >= 129);
    QCOMPARE(points.front().frequencyMHz, 1.0 / 64);
    QCOMPARE(points.back().frequencyMHz, 2.0);
    const double widest = std::log(2.0 * 64) / 128 * (1 + 1e-9);
    for (std::size_t i = 1; i < points.size(); ++i)
        QVERIFY2(std::log(points[i].frequencyMHz / points[i - 1].frequencyMHz) <= widest,
            qPrintable(QString::number(points[i].frequencyMHz)));
}

QTEST_MAIN(ResponseGeometryTest)
#include "response_geometry_test.moc"
