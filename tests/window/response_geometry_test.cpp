// The response window as a reader sees it: the summary's words for each kind of band, the
// summary selectable, and the plot checked by its geometry (where the curve, the design
// frequency and the two levels are drawn), not by counting pixels of a reference picture.

#include "window/response_plot.h"
#include "window/response_window.h"
#include "window_driver.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <cmath>
#include <optional>
#include <vector>

using namespace velunor;
using namespace velunor::window;
using namespace velunor::window::testing;

namespace {

void typeAll(QWidget &window, const QStringList &texts)
{
    const char *names[] = {"Text1", "Text2", "Text3", "Text4", "Text5"};
    for (int i = 0; i < texts.size(); ++i)
        type(window, names[i], texts[i]);
}

QWidget *responseWindow()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("ResponseWindow"))
            return top;
    return nullptr;
}

void openResponse(QWidget &w)
{
    auto *action = w.findChild<QAction *>("actionShowResponse");
    QVERIFY(action);
    QVERIFY(messagesDuring([&] { action->trigger(); }).isEmpty());
    QVERIFY(responseWindow());
}

QString summaryText()
{
    return responseWindow()->findChild<QLabel *>("ResponseSummary")->text();
}

// Pixels near a colour: within a distance that takes in the antialiased edges of a line.
bool near(QRgb pixel, QColor colour, int tolerance = 70)
{
    return std::abs(qRed(pixel) - colour.red()) + std::abs(qGreen(pixel) - colour.green())
        + std::abs(qBlue(pixel) - colour.blue())
        < tolerance;
}

// The plot's frame: the long black lines around the area the curve is drawn in.
struct Frame
{
    int left = -1;
    int right = -1;
    int top = -1;
    int bottom = -1;
};

Frame frameOf(const QImage &image)
{
    Frame f;
    const auto black = [&](int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 0); };
    for (int x = 0; x < image.width(); ++x) {
        int run = 0;
        for (int y = 0; y < image.height(); ++y)
            run += black(x, y) ? 1 : 0;
        if (run > image.height() / 2) {
            if (f.left < 0)
                f.left = x;
            f.right = x;
        }
    }
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x)
            run += black(x, y) ? 1 : 0;
        if (run > image.width() / 2) {
            if (f.top < 0)
                f.top = y;
            f.bottom = y;
        }
    }
    return f;
}

// The row inside the frame with the most pixels of a colour.
int rowOf(const QImage &image, const Frame &f, QColor colour)
{
    int best = -1;
    int most = 0;
    for (int y = f.top + 1; y < f.bottom; ++y) {
        int count = 0;
        for (int x = f.left + 1; x < f.right; ++x)
            count += near(image.pixel(x, y), colour) ? 1 : 0;
        if (count > most) {
            most = count;
            best = y;
        }
    }
    return best;
}

// The column inside the frame with the most pixels of a colour.
int columnOf(const QImage &image, const Frame &f, QColor colour)
{
    int best = -1;
    int most = 0;
    for (int x = f.left + 1; x < f.right; ++x) {
        int count = 0;
        for (int y = f.top + 1; y < f.bottom; ++y)
            count += near(image.pixel(x, y), colour) ? 1 : 0;
        if (count > most) {
            most = count;
            best = x;
        }
    }
    return best;
}

// The mean row of a colour's pixels in one column.
std::optional<double> meanRowIn(const QImage &image, const Frame &f, int x, QColor colour)
{
    double sum = 0;
    int count = 0;
    for (int y = f.top; y <= f.bottom; ++y) {
        if (near(image.pixel(x, y), colour)) {
            sum += y;
            ++count;
        }
    }
    if (count == 0)
        return std::nullopt;
    return sum / count;
}

const QColor curveColour(0, 60, 170);
const QColor designColour(200, 0, 0);
const QColor level10Colour(205, 110, 0);
const QColor level20Colour(0, 135, 60);

// A curve made up for the picture: 25 dB at 1 MHz, falling linearly in log f to 0 dB at the
// ends of 0.1 to 10 MHz. The axis reaches 30 dB, the best of the curve rounded up to 10 dB.
std::vector<calc::ResponsePoint> peakAtOneMHz()
{
    std::vector<calc::ResponsePoint> points;
    for (int i = 0; i <= 200; ++i) {
        const double decades = -1 + i / 100.0;
        points.push_back({std::pow(10.0, decades), 25 * (1 - std::fabs(decades))});
    }
    return points;
}

QImage drawn(ResponsePlot &plot)
{
    plot.resize(720, 420);
    QImage image(plot.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    plot.render(&image);
    return image;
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

    void summaryOfABandOpenOnOneSide_data();
    void summaryOfABandOpenOnOneSide();
    void summaryIsSelectable();
    void windowSweepsSixHundredAndOnePointsOverTheRange();
    void curveRisesWithTheReturnLoss();
    void designFrequencyMarkedWhereItIs();
    void levelsDrawnAtTenAndTwentyDecibels();

private:
    std::unique_ptr<MainWindow> m_window;
};

void ResponseGeometryTest::summaryOfABandOpenOnOneSide_data()
{
    QTest::addColumn<std::optional<double>>("low");
    QTest::addColumn<std::optional<double>>("high");
    QTest::addColumn<QString>("words");
    QTest::newRow("open below") << std::optional<double>() << std::optional(1.238)
                                << QString::fromUtf8(
                                       "banda a 10 dB: oltre l'intervallo – 1.238 MHz");
    QTest::newRow("open above") << std::optional(0.8792) << std::optional<double>()
                                << QString::fromUtf8("banda a 10 dB: 0.8792 – oltre l'intervallo");
    QTest::newRow("open on both sides")
        << std::optional<double>() << std::optional<double>()
        << QStringLiteral("banda a 10 dB: oltre l'intervallo da entrambi i lati");
    QTest::newRow("closed") << std::optional(0.8792) << std::optional(1.238)
                            << QString::fromUtf8("banda a 10 dB: 0.8792–1.238 MHz");
}

void ResponseGeometryTest::summaryOfABandOpenOnOneSide()
{
    QFETCH(std::optional<double>, low);
    QFETCH(std::optional<double>, high);
    QFETCH(QString, words);
    calc::Response r;
    r.returnLossAtDesignDb = 20.8;
    r.band10dB = calc::Band {low, high};
    const QString summary = responseSummary(1, r);
    QVERIFY2(summary.contains(words), qPrintable(summary));
    // 50 to 60 ohm at 1 MHz: down to f/1024 the return loss stays above 10 dB.
    typeAll(*m_window, {"50", "0", "60", "0", "1"});
    openResponse(*m_window);
    QVERIFY2(
        summaryText().contains(QString::fromUtf8("banda a 10 dB: oltre l'intervallo – 1.238 MHz")),
        qPrintable(summaryText()));
}

void ResponseGeometryTest::summaryIsSelectable()
{
    openResponse(*m_window);
    auto *summary = responseWindow()->findChild<QLabel *>("ResponseSummary");
    QVERIFY(summary->textInteractionFlags() & Qt::TextSelectableByMouse);
    summary->setSelection(0, static_cast<int>(summary->text().size()));
    QCOMPARE(summary->selectedText(), summary->text());
}

void ResponseGeometryTest::windowSweepsSixHundredAndOnePointsOverTheRange()
{
    // 50 − j1 to 51 at 1 MHz: the 10 dB band reaches down to 0.0312 MHz, the range to f/64.
    typeAll(*m_window, {"50", "-1", "51", "0", "1"});
    openResponse(*m_window);
    auto *plot = responseWindow()->findChild<ResponsePlot *>("ResponsePlot");
    QVERIFY(plot);
    QCOMPARE(plot->points().size(), std::size_t(601));
    QCOMPARE(plot->points().front().frequencyMHz, 1.0 / 64);
    QCOMPARE(plot->points().back().frequencyMHz, 2.0);
}

void ResponseGeometryTest::curveRisesWithTheReturnLoss()
{
    ResponsePlot plot;
    plot.setResponse(peakAtOneMHz(), {0.1, 10}, 1);
    const QImage image = drawn(plot);
    const Frame f = frameOf(image);
    QVERIFY(f.left >= 0 && f.right > f.left + 100 && f.top >= 0 && f.bottom > f.top + 100);
    const double height = f.bottom - f.top;
    // At 1 MHz, the middle of the axis, the curve is at 25 of 30 dB: near the top.
    const int middle = (f.left + f.right) / 2;
    const std::optional<double> peak = meanRowIn(image, f, middle, curveColour);
    QVERIFY(peak);
    QVERIFY2(
        std::fabs(*peak - (f.bottom - 25.0 / 30 * height)) < 4, qPrintable(QString::number(*peak)));
    // A quarter of the way in, half a decade from the peak: 12.5 dB.
    const int quarter = f.left + (f.right - f.left) / 4;
    const std::optional<double> side = meanRowIn(image, f, quarter, curveColour);
    QVERIFY(side);
    QVERIFY2(
        std::fabs(*side - (f.bottom - 12.5 / 30 * height)) < 4, qPrintable(QString::number(*side)));
}

void ResponseGeometryTest::designFrequencyMarkedWhereItIs()
{
    ResponsePlot plot;
    // f = 2 MHz on 0.1 .. 10 MHz: log10(20)/2 of the width from the left.
    plot.setResponse(peakAtOneMHz(), {0.1, 10}, 2);
    const QImage image = drawn(plot);
    const Frame f = frameOf(image);
    const int x = columnOf(image, f, designColour);
    const double expected = f.left + std::log10(20.0) / 2 * (f.right - f.left);
    QVERIFY2(std::fabs(x - expected) < 3, qPrintable(QString("%1 vs %2").arg(x).arg(expected)));
}

void ResponseGeometryTest::levelsDrawnAtTenAndTwentyDecibels()
{
    ResponsePlot plot;
    plot.setResponse(peakAtOneMHz(), {0.1, 10}, 1);
    const QImage image = drawn(plot);
    const Frame f = frameOf(image);
    const double height = f.bottom - f.top;
    const int y10 = rowOf(image, f, level10Colour);
    const int y20 = rowOf(image, f, level20Colour);
    QVERIFY2(
        std::fabs(y10 - (f.bottom - 10.0 / 30 * height)) < 3, qPrintable(QString::number(y10)));
    QVERIFY2(
        std::fabs(y20 - (f.bottom - 20.0 / 30 * height)) < 3, qPrintable(QString::number(y20)));
}

QTEST_MAIN(ResponseGeometryTest)
#include "response_geometry_test.moc"
