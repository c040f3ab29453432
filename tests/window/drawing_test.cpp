// What the response window draws, against the geometry worked out by hand: the Smith chart's
// grid circles pass through the impedances they stand for, the 10 dB and 20 dB circles hold the
// return loss they are named for, the plot's read-out interpolates on the log axis as the curve
// is drawn, and the frequency axis's minor ticks split each step evenly.

#include "calc/smith.h"
#include "report/response_summary.h"
#include "window/accessible.h"
#include "window/frequency_axis.h"
#include "window/response_plot.h"
#include "window/response_window.h"
#include "window/smith_chart.h"
#include "window_driver.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QImage>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <complex>
#include <iterator>

using namespace velunor;
using namespace velunor::window;
using namespace velunor::window::testing;

namespace {

// Whether a pixel within `reach` of the point is darker than the white ground.
bool drawnNear(const QImage &image, QPointF at, int reach)
{
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint p(static_cast<int>(std::lround(at.x())) + dx,
                static_cast<int>(std::lround(at.y())) + dy);
            if (image.rect().contains(p) && qGray(image.pixel(p)) < 245)
                return true;
        }
    return false;
}

// 7 pixels a character: the axis's labels measured as a plain font would.
double sevenPerCharacter(const QString &text)
{
    return 7.0 * static_cast<double>(text.size());
}

} // namespace

class DrawingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { forgetKeptPlaces(); }

    void smithGridPassesThroughItsImpedances();
    void returnLossCirclesHoldTheirLevel_data();
    void returnLossCirclesHoldTheirLevel();
    void smithNamesBesideTheirPointsOffTheCurves_data();
    void smithNamesBesideTheirPointsOffTheCurves();
    void peakOutsideTheViewIsSaid();
    void readoutInterpolatesOnTheLogAxis_data();
    void readoutInterpolatesOnTheLogAxis();
    void minorTicksSplitEachStep_data();
    void minorTicksSplitEachStep();
};

void DrawingTest::smithGridPassesThroughItsImpedances()
{
    SmithChart chart;
    chart.resize(420, 420);
    chart.clear();
    const QImage image = chart.grab().toImage();
    // Against 50 Ω the normalised impedance r + jx is at Γ = (z − 1)/(z + 1). Each circle of
    // constant resistance (0.2, 0.5, 1, 2, 5) and each arc of constant reactance (±0.2, ±0.5,
    // ±1, ±2, ±5) is drawn through the points of its value, at other values of the other part.
    const double values[] = {0.2, 0.5, 1, 2, 5};
    const double across[] = {0.35, 0.7, 1.4, 3.3};
    for (double v : values)
        for (double a : across)
            for (double sign : {1.0, -1.0}) {
                const QPointF onResistance
                    = chart.pointOf(calc::reflectionCoefficient({50 * v, 50 * sign * a}, 50));
                QVERIFY2(drawnNear(image, onResistance, 1),
                    qPrintable(QStringLiteral("r = %1, x = %2").arg(v).arg(sign * a)));
                const QPointF onReactance
                    = chart.pointOf(calc::reflectionCoefficient({50 * a, 50 * sign * v}, 50));
                QVERIFY2(drawnNear(image, onReactance, 1),
                    qPrintable(QStringLiteral("x = %1, r = %2").arg(sign * v).arg(a)));
            }
    // Between the lines the ground is bare: 0.7 + j0.35 and 1.4 − j0.7 lie on none.
    for (const calc::Complex z : {calc::Complex {35, 17.5}, calc::Complex {70, -35}}) {
        const QPointF at = chart.pointOf(calc::reflectionCoefficient(z, 50));
        QVERIFY2(!drawnNear(image, at, 1), qPrintable(QStringLiteral("%1").arg(z.re)));
    }
    // The rim is |Γ| = 1.
    QVERIFY(drawnNear(image, chart.pointOf({0, 1}), 1));
    QVERIFY(drawnNear(image, chart.pointOf({-std::sqrt(0.5), -std::sqrt(0.5)}), 1));
}

void DrawingTest::returnLossCirclesHoldTheirLevel_data()
{
    QTest::addColumn<QString>("z0");
    QTest::newRow("Z0 50") << "50";
    QTest::newRow("Z0 75") << "75";
}

void DrawingTest::returnLossCirclesHoldTheirLevel()
{
    QFETCH(QString, z0);
    auto window = openWindow();
    typeAll(*window, {"50", "30", "100", "70", "1"});
    QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
    auto *response = static_cast<ResponseWindow *>(responseWindow());
    auto *z0Field = response->findChild<QLineEdit *>("SmithZ0");
    z0Field->setFocus();
    QTest::keyClick(z0Field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(z0Field, z0);
    QTest::keyClick(z0Field, Qt::Key_Return);
    const SmithPicture &picture = response->findChild<SmithChart *>("SmithChart")->picture();
    QCOMPARE(picture.z0, z0.toDouble());
    // Each point Γ is the impedance Z = Z0 (1 + Γ)/(1 − Γ); a generator of Zs = 50 + j30 Ω sees
    // it reflect |(Z − Zs*)/(Z + Zs)|: 10^(−10/20) = 1/√10 on the 10 dB circle, 0.1 on the 20 dB.
    const std::complex<double> zs(50, 30);
    const auto reflected = [&](calc::Complex g) {
        const std::complex<double> gamma(g.re, g.im);
        const std::complex<double> z = z0.toDouble() * (1.0 + gamma) / (1.0 - gamma);
        return std::abs((z - std::conj(zs)) / (z + zs));
    };
    QVERIFY(picture.circle10dB.size() > 60);
    QVERIFY(picture.circle20dB.size() > 60);
    for (const calc::Complex &g : picture.circle10dB)
        QVERIFY2(std::fabs(reflected(g) - 1 / std::sqrt(10.0)) < 1e-9,
            qPrintable(QString::number(reflected(g))));
    for (const calc::Complex &g : picture.circle20dB)
        QVERIFY2(std::fabs(reflected(g) - 0.1) < 1e-9, qPrintable(QString::number(reflected(g))));
    // Round Zs*: its points lie on both sides of it.
    const calc::Complex centre = calc::reflectionCoefficient({50, -30}, z0.toDouble());
    const auto [lowest, highest] = std::ranges::minmax_element(
        picture.circle20dB, {}, [](const calc::Complex &g) { return g.re; });
    QVERIFY(lowest->re < centre.re && highest->re > centre.re);
}

void DrawingTest::smithNamesBesideTheirPointsOffTheCurves_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("buildDb"); // ngspice's RL of the E24 build (QL 100, QC 1000) at f
    for (const QSize &size : {QSize(420, 420), QSize(900, 600)}) {
        QTest::addRow("start example, %dx%d", size.width(), size.height())
            << QStringList {"50", "30", "100", "70", "1"} << size << 29.8687;
        QTest::addRow("small loop, %dx%d", size.width(), size.height())
            << QStringList {"50", "0", "0.5", "500", "14.2"} << size << -1.0;
        QTest::addRow("80 m whip, %dx%d", size.width(), size.height())
            << QStringList {"50", "0", "1.5", "-2000", "3.8"} << size << -1.0;
    }
}

void DrawingTest::smithNamesBesideTheirPointsOffTheCurves()
{
    QFETCH(QStringList, inputs);
    QFETCH(QSize, size);
    QFETCH(double, buildDb);
    auto window = openWindow();
    typeAll(*window, inputs);
    QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
    QWidget &r = *responseWindow();
    for (const char *box : {"SeriesC", "SeriesL"}) {
        auto *combo = r.findChild<QComboBox *>(box);
        combo->setCurrentIndex(combo->findText("E24"));
    }
    type(r, "QualityL", "100");
    type(r, "QualityC", "1000");
    SmithChart &chart = *r.findChild<SmithChart *>("SmithChart");
    chart.resize(size);
    const SmithPicture &picture = chart.picture();
    // The real build's path is drawn from ZL to its own Zi.
    QVERIFY(picture.buildNodes.size() > 1);
    QCOMPARE(picture.buildSteps.size(), picture.buildNodes.size() - 1);
    if (buildDb > 0) {
        const std::complex<double> zi(
            picture.buildNodes.back().impedance.re, picture.buildNodes.back().impedance.im);
        const std::complex<double> zs(50, 30);
        const double rl = -20 * std::log10(std::abs((zi - std::conj(zs)) / (zi + zs)));
        QVERIFY2(std::fabs(rl - buildDb) < 1e-3, qPrintable(QString::number(rl)));
    }
    const std::vector<QPolygonF> curves = chart.curves();
    QVERIFY(curves.size() >= picture.steps.size() + picture.buildSteps.size() + 3);
    QStringList texts;
    for (const SmithChart::Label &label : chart.labels()) {
        texts << label.text;
        if (label.colour == Qt::darkGray)
            continue; // the grid's values and the reference lie on the grid, never on a curve
        for (const QPolygonF &line : curves)
            for (qsizetype i = 1; i < line.size(); ++i) {
                // The segment sampled finely: none of it inside the name.
                for (int k = 0; k <= 8; ++k) {
                    const QPointF at = line[i - 1] + (line[i] - line[i - 1]) * (k / 8.0);
                    QVERIFY2(!label.rect.contains(at),
                        qPrintable(label.text
                            + QStringLiteral(" on a curve at %1, %2").arg(at.x()).arg(at.y())));
                }
            }
    }
    // The circles are named, apart from the locus's marks of the band edges.
    for (const char *name : {"cerchio 10 dB", "cerchio 20 dB", "ZL", "Zs*", "Zi reale"})
        QVERIFY2(texts.contains(name), qPrintable(texts.join('|')));
    // Each node's name beside its node: within 80 pixels of it.
    for (const velunor::calc::SmithNode &node : picture.nodes) {
        const QPointF at = chart.pointOf(node.reflection);
        for (const SmithChart::Label &label : chart.labels())
            if (label.text.split(", ").contains(QString::fromStdString(node.name))) {
                const QPointF nearest(std::clamp(at.x(), label.rect.left(), label.rect.right()),
                    std::clamp(at.y(), label.rect.top(), label.rect.bottom()));
                QVERIFY2(QLineF(at, nearest).length() < 80, qPrintable(label.text));
            }
    }
    // The real build's path is in the picture: pixels of its purple.
    const QImage image = chart.grab().toImage();
    int purple = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            purple += c.red() > 120 && c.blue() > 120 && c.green() < 60 && c.red() > c.blue() - 10;
        }
    // Its name and end alone are under a hundred; the dashed path itself some hundreds.
    QVERIFY2(purple > 180, qPrintable(QString::number(purple)));
}

void DrawingTest::peakOutsideTheViewIsSaid()
{
    // The small loop built of E24 parts, QL 100, QC 1000: the real build's best match lies near
    // 14.35 MHz, far outside the view of the ideal 10 dB band (14.1954–14.2047 MHz).
    auto window = openWindow();
    typeAll(*window, {"50", "0", "0.5", "500", "14.2"});
    QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
    QWidget &r = *responseWindow();
    ResponsePlot &p = *plot();
    QVERIFY(p.outOfViewNotes().empty());
    for (const char *box : {"SeriesC", "SeriesL"}) {
        auto *combo = r.findChild<QComboBox *>(box);
        combo->setCurrentIndex(combo->findText("E24"));
    }
    type(r, "QualityL", "100");
    type(r, "QualityC", "1000");
    QVERIFY(p.view().highMHz < 14.25);
    const std::vector<ResponsePlot::OutOfViewNote> notes = p.outOfViewNotes();
    QCOMPARE(notes.size(), 1u);
    QVERIFY(!notes.front().left); // above the view, to the right
    // Where it is, from the curve itself: its highest point.
    const auto &real = p.secondPoints();
    QVERIFY(!real.empty());
    const auto peak = std::ranges::max_element(real, {}, &calc::ResponsePoint::returnLossDb);
    QVERIFY(peak->frequencyMHz > 14.3 && peak->frequencyMHz < 14.4);
    // To five digits, as the axis reads it.
    QCOMPARE(notes.front().at, QStringLiteral("%1 MHz").arg(peak->frequencyMHz, 0, 'f', 3));
    // A screen reader hears it too, written for the ear; the note is written in the plot.
    QCOMPARE(notes.front().text(),
        QString::fromUtf8("Componenti reali: picco di 9.10 dB a 14.334 MHz, fuori vista"));
    QCOMPARE(notes.front().brief(), QString::fromUtf8("Componenti reali: picco a 14.334 MHz"));
    QVERIFY2(p.accessibleDescription().endsWith(QString::fromUtf8(
                 "Componenti reali: picco di 9,10 decibel a 14,334 megahertz, fuori vista.")),
        qPrintable(p.accessibleDescription()));
    const QImage image = p.grab().toImage();
    int dark = 0;
    const QRectF area = p.plotArea();
    // The note's row, the margin above the plot, at the right: dark text on the window's white.
    const int row
        = static_cast<int>(area.top()) - static_cast<int>(QFontMetricsF(p.font()).height()) - 6;
    for (int y = row; y < static_cast<int>(area.top()) - 2; ++y)
        for (int x = static_cast<int>(area.right() - 120); x < static_cast<int>(area.right()); ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    QVERIFY2(dark > 20, qPrintable(QString::number(dark)));
    // The whole range in view: nothing to say.
    click(r, "ResponseFullView");
    QVERIFY(p.outOfViewNotes().empty());
    QVERIFY(!p.accessibleDescription().contains("fuori vista"));
}

void DrawingTest::readoutInterpolatesOnTheLogAxis_data()
{
    QTest::addColumn<double>("mhz");
    QTest::addColumn<QString>("expected");
    // Between 10 dB at 1 MHz and 30 dB at 4 MHz, straight on the log axis: at f the share
    // ln f / ln 4 of the way, 10 + 20 · ln f / ln 4 dB.
    QTest::newRow("2 MHz, half way") << 2.0 << "RL = 20.00 dB"; // 10 + 20 · 0.5
    QTest::newRow("1.5 MHz") << 1.5 << "RL = 15.85 dB"; // 10 + 20 · 0.29248
    QTest::newRow("3 MHz") << 3.0 << "RL = 25.85 dB"; // 10 + 20 · 0.79248
    QTest::newRow("3.9 MHz") << 3.9 << "RL = 29.63 dB"; // 10 + 20 · 0.981737
}

void DrawingTest::readoutInterpolatesOnTheLogAxis()
{
    QFETCH(double, mhz);
    QFETCH(QString, expected);
    ResponsePlot plot;
    plot.resize(720, 420);
    const std::vector<calc::ResponsePoint> points {{1, 10}, {4, 30}};
    plot.setCurves({{QStringLiteral("prova"), Qt::blue, points}}, {1, 4}, {2, 20, {}, {}});
    QCOMPARE(plot.view().lowMHz, 1.0);
    QCOMPARE(plot.view().highMHz, 4.0);
    const QString read = plot.readoutAt(plot.xOf(mhz));
    QVERIFY2(read.endsWith(", " + expected), qPrintable(read));
    // A perfect match at a neighbouring point is said so.
    ResponsePlot perfect;
    perfect.resize(720, 420);
    const std::vector<calc::ResponsePoint> matched {
        {1, 10}, {2, std::numeric_limits<double>::infinity()}, {4, 30}};
    perfect.setCurves({{QStringLiteral("prova"), Qt::blue, matched}}, {1, 4}, {2, 20, {}, {}});
    QVERIFY(perfect.readoutAt(perfect.xOf(1.5)).endsWith(", RL: adattamento perfetto"));
}

void DrawingTest::minorTicksSplitEachStep_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("pixels");
    QTest::newRow("0.5 to 2 MHz, 600 px") << 0.5 << 2.0 << 600.0;
    QTest::newRow("small loop's band view, 700 px") << 14.18135 << 14.21874 << 700.0;
    QTest::newRow("80 m whip's 20 dB band, 300 px") << 3.79971 << 3.80028 << 300.0;
    QTest::newRow("3.5 to 4 MHz, 1600 px") << 3.5 << 4.0 << 1600.0;
    QTest::newRow("1 kHz to 1 GHz, 360 px") << 0.001 << 1000.0 << 360.0;
    QTest::newRow("f/64 to 2f, 500 px") << 1.0 / 64 << 2.0 << 500.0;
    QTest::newRow("1 to 3000 MHz, 300 px") << 1.0 << 3000.0 << 300.0;
}

void DrawingTest::minorTicksSplitEachStep()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, pixels);
    const FrequencyTicks t = frequencyTicks({low, high, pixels}, sevenPerCharacter, 7, 20);
    QVERIFY(t.major.size() >= 2);
    // Every tick where its frequency falls on the log axis, inside the range.
    for (const auto *ticks : {&t.major, &t.minor})
        for (const FrequencyTick &tick : *ticks) {
            QVERIFY(tick.mhz >= low * (1 - 1e-12) && tick.mhz <= high * (1 + 1e-12));
            const double x = (std::log(tick.mhz) - std::log(low)) / std::log(high / low) * pixels;
            QVERIFY2(std::fabs(tick.x - x) < 1e-6, qPrintable(QString::number(tick.mhz)));
        }
    for (const FrequencyTick &minor : t.minor) {
        QVERIFY(minor.label.isEmpty());
        QVERIFY(std::ranges::none_of(t.major, [&](const FrequencyTick &major) {
            return std::fabs(major.mhz - minor.mhz) <= 1e-9 * major.mhz;
        }));
    }
    std::vector<double> all;
    for (const auto *ticks : {&t.major, &t.minor})
        std::ranges::transform(*ticks, std::back_inserter(all), &FrequencyTick::mhz);
    std::ranges::sort(all);
    if (high / low < 10) {
        // Even steps of 1, 2 or 5 times a power of ten; the minor ticks at a fifth of a step of
        // 1 or 5, at half the power of ten in a step of 2 (a quarter of it), on every such value
        // in range.
        const double step = t.major[1].mhz - t.major[0].mhz;
        const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
        const long mantissa = std::lround(step / power);
        QVERIFY2(
            mantissa == 1 || mantissa == 2 || mantissa == 5, qPrintable(QString::number(step)));
        const double minorStep = mantissa == 2 ? power / 2 : step / 5;
        QVERIFY(!t.minor.empty());
        for (std::size_t i = 1; i < all.size(); ++i)
            QVERIFY2(std::fabs(all[i] - all[i - 1] - minorStep) < 1e-6 * minorStep,
                qPrintable(QStringLiteral("%1 after %2")
                               .arg(all[i], 0, 'g', 10)
                               .arg(all[i - 1], 0, 'g', 10)));
        QVERIFY(all.front() - minorStep < low && all.back() + minorStep > high);
    } else {
        // Decades: labelled or not, a tick at each 1 to 9 times a power of ten in range.
        std::vector<double> expected;
        for (int decade = -4; decade <= 4; ++decade)
            for (int m = 1; m <= 9; ++m) {
                const double mhz = m * std::pow(10.0, decade);
                if (mhz >= low * (1 - 1e-12) && mhz <= high * (1 + 1e-12))
                    expected.push_back(mhz);
            }
        QCOMPARE(all.size(), expected.size());
        for (std::size_t i = 0; i < all.size(); ++i)
            QVERIFY(std::fabs(all[i] / expected[i] - 1) < 1e-12);
        QVERIFY(!t.minor.empty());
    }
}

QTEST_MAIN(DrawingTest)
#include "drawing_test.moc"
