// The frequency axis of the response plot: at three sizes and over four ranges, from a wide span
// of decades to a band a few hundred hertz wide, the tick labels measured in the plot's font never
// overlap or touch, stay inside the plot, read back as their ticks' frequencies and are distinct.

#include "window/frequency_axis.h"
#include "window/response_plot.h"

#include <QApplication>
#include <QTest>

#include <cmath>

using namespace velunor;
using namespace velunor::window;

class FrequencyAxisTest : public QObject
{
    Q_OBJECT

private slots:
    void labelsNeverOverlap_data();
    void labelsNeverOverlap();
    void decadesForWideRanges();
    void evenStepsWithTheirDigitsForNarrowRanges();
    void prefixFollowsTheRange();
};

void FrequencyAxisTest::labelsNeverOverlap_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    struct Range
    {
        const char *name;
        double low;
        double high;
    };
    const Range ranges[] = {
        {"f/1024 to 1024 f", 1.0 / 1024, 1024},
        {"f/2 to 2f", 0.5, 2},
        {"small loop's band view", 14.18135, 14.21874},
        {"80 m whip's 20 dB band", 3.79971, 3.80028},
    };
    const QSize sizes[] = {{360, 220}, {720, 420}, {1600, 900}};
    for (const QSize &size : sizes)
        for (const Range &r : ranges)
            QTest::addRow("%dx%d, %s", size.width(), size.height(), r.name)
                << size << r.low << r.high;
}

void FrequencyAxisTest::labelsNeverOverlap()
{
    QFETCH(QSize, size);
    QFETCH(double, low);
    QFETCH(double, high);
    ResponsePlot plot;
    plot.resize(size);
    std::vector<calc::ResponsePoint> points {{low, 1}, {high, 1}};
    plot.setCurves({{QStringLiteral("prova"), Qt::blue, points}}, {low, high}, {low, 1, {}, {}});
    plot.setView({low, high});
    const FrequencyTicks ticks = plot.ticks();
    const std::vector<LabelExtent> extents = labelExtents(ticks, plot.labelWidth());
    QVERIFY2(extents.size() >= 2, qPrintable(QString::number(extents.size())));
    QStringList labels;
    for (std::size_t i = 0; i < extents.size(); ++i) {
        QVERIFY(extents[i].left >= 0);
        QVERIFY(extents[i].right <= size.width());
        if (i > 0)
            QVERIFY2(extents[i].left > extents[i - 1].right + 1,
                qPrintable(ticks.major[i - 1].label + " " + ticks.major[i].label));
        const FrequencyTick &t = ticks.major[i];
        labels << t.label;
        // The label reads back as the tick's frequency in the axis's unit.
        const double perMHz = ticks.unit == "kHz" ? 1000 : ticks.unit == "GHz" ? 0.001 : 1;
        QVERIFY2(std::fabs(t.label.toDouble() / (t.mhz * perMHz) - 1) < 1e-9, qPrintable(t.label));
        QVERIFY(std::fabs(t.x - plot.xOf(t.mhz)) < 1e-6);
    }
    labels.removeDuplicates();
    QCOMPARE(static_cast<std::size_t>(labels.size()), extents.size());
}

// A label 7 pixels a character: the choice depends on measurement, not on a font.
const LabelWidth sevenPerCharacter
    = [](const QString &text) { return 7.0 * static_cast<double>(text.size()); };

void FrequencyAxisTest::decadesForWideRanges()
{
    // 20 decades over 600 pixels: a label a decade does not fit, one every other decade does.
    const FrequencyTicks wide = frequencyTicks({1e-6, 1e14, 600}, sevenPerCharacter, 7, 20);
    QCOMPARE(wide.unit, "GHz");
    QVERIFY(wide.major.size() >= 3);
    for (const FrequencyTick &t : wide.major)
        QVERIFY(std::fabs(std::log10(t.mhz) - std::round(std::log10(t.mhz))) < 1e-12);
    QVERIFY(wide.minor.size() > 100);
    // Three decades over 700 pixels: 1, 2 and 5 of each.
    const FrequencyTicks three = frequencyTicks({0.01, 10, 700}, sevenPerCharacter, 7, 20);
    QStringList labels;
    for (const FrequencyTick &t : three.major)
        labels << t.label;
    QCOMPARE(labels.join(' '), "0.01 0.02 0.05 0.1 0.2 0.5 1 2 5 10");
    QVERIFY(!three.minor.empty());
}

void FrequencyAxisTest::evenStepsWithTheirDigitsForNarrowRanges()
{
    // 457 Hz around 3.8 MHz over 600 pixels: steps of 100 Hz, written to the fourth decimal.
    const FrequencyTicks narrow = frequencyTicks({3.79975, 3.80025, 600}, sevenPerCharacter, 7, 20);
    QCOMPARE(narrow.unit, "MHz");
    QStringList labels;
    for (const FrequencyTick &t : narrow.major)
        labels << t.label;
    QCOMPARE(labels.join(' '), "3.7998 3.7999 3.8000 3.8001 3.8002");
    QVERIFY(!narrow.minor.empty());
}

void FrequencyAxisTest::prefixFollowsTheRange()
{
    QCOMPARE(frequencyTicks({0.1, 0.5, 600}, sevenPerCharacter, 7, 20).unit, "kHz");
    QCOMPARE(frequencyTicks({0.1, 0.5, 600}, sevenPerCharacter, 7, 20).major.front().label, "100");
    QCOMPARE(frequencyTicks({2000, 3000, 600}, sevenPerCharacter, 7, 20).unit, "GHz");
    QCOMPARE(
        frequencyTicks({2000, 3000, 600}, sevenPerCharacter, 7, 20).major.front().label, "2.0");
    QCOMPARE(frequencyTicks({1, 3, 600}, sevenPerCharacter, 7, 20).unit, "MHz");
}

QTEST_MAIN(FrequencyAxisTest)
#include "frequency_axis_test.moc"
