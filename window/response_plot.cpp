#include "window/response_plot.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace velunor::window {

namespace {

const QColor curveColour(0, 60, 170);
const QColor gridColour(222, 222, 222);
const QColor minorGridColour(240, 240, 240);
const QColor designColour(200, 0, 0);
const QColor secondCurveColour(150, 0, 150);

struct Level
{
    double dB;
    const char *text;
    QColor colour;
};

const std::array levels {
    Level {10.0, "10 dB", QColor(205, 110, 0)},
    Level {20.0, "20 dB", QColor(0, 135, 60)},
};

constexpr int tickLength = 5;
constexpr int gap = 6;

// The return loss the axis reaches, in dB: the best of the curve rounded up to a 10 dB step,
// between 30 dB (so both levels are always in sight) and 60 dB (so a near-perfect match does not
// squeeze the bands into the bottom of the plot). Higher values are drawn at the top.
double axisTopDb(std::span<const calc::ResponsePoint> points)
{
    double best = 0.0;
    for (const calc::ResponsePoint &p : points) {
        if (std::isfinite(p.returnLossDb))
            best = std::max(best, p.returnLossDb);
        else if (p.returnLossDb > 0)
            best = HUGE_VAL;
    }
    return std::clamp(std::ceil(best / 10.0) * 10.0, 30.0, 60.0);
}

// The frequencies of the labelled ticks: the densest of these steps per decade that fits the
// width, every few decades where even one per decade is too many.
const std::array<std::vector<double>, 4> tickSteps {
    std::vector<double> {1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 7, 8, 9},
    std::vector<double> {1, 2, 3, 4, 5, 6, 7, 8, 9},
    std::vector<double> {1, 2, 5},
    std::vector<double> {1},
};

std::vector<double> frequencyTicks(
    calc::SweepRange range, int most, std::span<const std::vector<double>> steps = tickSteps)
{
    const int first = static_cast<int>(std::floor(std::log10(range.lowMHz)));
    const int last = static_cast<int>(std::ceil(std::log10(range.highMHz)));
    const auto inRange = [&](double v) {
        return v >= range.lowMHz * (1 - 1e-9) && v <= range.highMHz * (1 + 1e-9);
    };
    std::vector<double> ticks;
    for (const std::vector<double> &mantissas : steps) {
        ticks.clear();
        for (int decade = first; decade <= last; ++decade)
            for (double m : mantissas)
                if (const double v = m * std::pow(10.0, decade); inRange(v))
                    ticks.push_back(v);
        if (static_cast<int>(ticks.size()) <= most)
            return ticks;
    }
    const std::size_t every = (ticks.size() + static_cast<std::size_t>(most) - 1)
        / static_cast<std::size_t>(std::max(most, 1));
    std::vector<double> sparse;
    for (std::size_t i = 0; i < ticks.size(); i += every)
        sparse.push_back(ticks.at(i));
    return sparse;
}

QString tickText(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

ResponsePlot::ResponsePlot(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ResponsePlot"));
    setAccessibleName(QStringLiteral("Perdita di ritorno in funzione della frequenza"));
}

void ResponsePlot::setResponse(
    std::vector<calc::ResponsePoint> points, calc::SweepRange range, double designMHz)
{
    m_points = std::move(points);
    m_range = range;
    m_designMHz = designMHz;
    update();
}

void ResponsePlot::setSecondCurve(std::vector<calc::ResponsePoint> points, QString name)
{
    m_secondPoints = std::move(points);
    m_secondName = std::move(name);
    update();
}

void ResponsePlot::clear()
{
    m_secondPoints.clear();
    m_secondName.clear();
    m_points.clear();
    m_range = {};
    m_designMHz = 0.0;
    update();
}

QSize ResponsePlot::sizeHint() const
{
    return {720, 420};
}

QSize ResponsePlot::minimumSizeHint() const
{
    return {360, 220};
}

void ResponsePlot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = metrics.height();

    // The plot area inside the tick labels and the axis titles.
    const int left = gap + lineHeight + gap + metrics.horizontalAdvance(QStringLiteral("60")) + gap
        + tickLength;
    const int top = gap + lineHeight + gap;
    const int right = width() - gap - metrics.horizontalAdvance(QStringLiteral("0000")) / 2;
    const int bottom = height() - (tickLength + gap + lineHeight + gap + lineHeight + gap);
    const QRect area(QPoint(left, top), QPoint(right, bottom));
    if (area.width() < 20 || area.height() < 20)
        return;

    const bool hasCurve
        = !m_points.empty() && m_range.lowMHz > 0 && m_range.highMHz > m_range.lowMHz;
    if (!hasCurve) {
        p.setPen(Qt::black);
        p.drawRect(area);
        return;
    }

    const double topDb = axisTopDb(m_points);
    const double logLow = std::log10(m_range.lowMHz);
    const double logSpan = std::log10(m_range.highMHz) - logLow;
    const auto xOf = [&](double mhz) {
        return area.left() + (std::log10(mhz) - logLow) / logSpan * area.width();
    };
    const auto yOf = [&](double dB) {
        return area.bottom() - std::clamp(dB, 0.0, topDb) / topDb * area.height();
    };

    // Grid: every 1..9 of each decade faintly, the labelled frequencies and each 10 dB clearly.
    const int widestLabel = metrics.horizontalAdvance(tickText(m_range.highMHz)) + 2 * gap;
    const std::vector<double> ticks
        = frequencyTicks(m_range, std::max(2, area.width() / std::max(widestLabel, 1)));
    const std::vector<double> minor
        = frequencyTicks(m_range, area.width() / 4, std::span(tickSteps).subspan(1));
    p.setPen(minorGridColour);
    for (double f : minor)
        p.drawLine(QPointF(xOf(f), area.top()), QPointF(xOf(f), area.bottom()));
    p.setPen(gridColour);
    for (double f : ticks)
        p.drawLine(QPointF(xOf(f), area.top()), QPointF(xOf(f), area.bottom()));
    const int topStep = static_cast<int>(topDb / 10.0);
    for (int step = 1; step < topStep; ++step)
        p.drawLine(QPointF(area.left(), yOf(step * 10.0)), QPointF(area.right(), yOf(step * 10.0)));

    // Ticks and their labels.
    p.setPen(Qt::black);
    for (double f : ticks) {
        const double x = xOf(f);
        p.drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() + tickLength));
        const QString text = tickText(f);
        const int w = metrics.horizontalAdvance(text);
        p.drawText(QRectF(x - w / 2.0 - gap, area.bottom() + tickLength + gap / 2.0, w + 2 * gap,
                       lineHeight),
            Qt::AlignCenter, text);
    }
    for (int step = 0; step <= topStep; ++step) {
        const double dB = step * 10.0;
        const double y = yOf(dB);
        p.drawLine(QPointF(area.left() - tickLength, y), QPointF(area.left(), y));
        p.drawText(
            QRectF(0, y - lineHeight / 2.0, area.left() - tickLength - gap / 2.0, lineHeight),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(dB, 'f', 0));
    }

    // Axis titles.
    p.drawText(QRect(area.left(), height() - gap - lineHeight, area.width(), lineHeight),
        Qt::AlignCenter, QStringLiteral("Frequenza [MHz]"));
    p.save();
    p.translate(gap, area.center().y());
    p.rotate(-90);
    p.drawText(QRect(-area.height() / 2, 0, area.height(), lineHeight), Qt::AlignCenter,
        QStringLiteral("Perdita di ritorno [dB]"));
    p.restore();

    p.setRenderHint(QPainter::Antialiasing);

    // The 10 dB and 20 dB levels, named at the right end.
    for (const Level &level : levels) {
        const double y = yOf(level.dB);
        p.setPen(QPen(level.colour, 1.5, Qt::DashLine));
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        const QString text = QString::fromLatin1(level.text);
        p.drawText(QRectF(area.right() - gap - metrics.horizontalAdvance(text) - 2,
                       y - lineHeight - 1, metrics.horizontalAdvance(text) + 2, lineHeight),
            Qt::AlignRight | Qt::AlignBottom, text);
    }

    // The design frequency, named above the plot.
    const double xDesign = xOf(m_designMHz);
    p.setPen(QPen(designColour, 1.5, Qt::DashDotLine));
    p.drawLine(QPointF(xDesign, area.top()), QPointF(xDesign, area.bottom()));
    const QString designText = QStringLiteral("f = %1 MHz").arg(tickText(m_designMHz));
    const int designWidth = metrics.horizontalAdvance(designText);
    const double textLeft = std::clamp(
        xDesign - designWidth / 2.0, 0.0, static_cast<double>(width() - designWidth - 1));
    p.drawText(QRectF(textLeft, gap, designWidth + 1, lineHeight), Qt::AlignCenter, designText);

    // The curve, cut where a value is undefined; above the top of the axis it runs along the top.
    p.setClipRect(area.adjusted(0, -1, 1, 1));
    const auto curveOf = [&](const std::vector<calc::ResponsePoint> &points) {
        QPainterPath curve;
        bool drawing = false;
        for (const calc::ResponsePoint &point : points) {
            if (std::isnan(point.returnLossDb) || point.frequencyMHz <= 0) {
                drawing = false;
                continue;
            }
            const QPointF at(xOf(point.frequencyMHz), yOf(point.returnLossDb));
            if (drawing)
                curve.lineTo(at);
            else
                curve.moveTo(at);
            drawing = true;
        }
        return curve;
    };
    const QPen firstPen(curveColour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen secondPen(secondCurveColour, 2.0, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(firstPen);
    p.drawPath(curveOf(m_points));
    if (!m_secondPoints.empty()) {
        p.setPen(secondPen);
        p.drawPath(curveOf(m_secondPoints));
    }
    p.setClipping(false);

    // The legend at the top left, where a second curve is drawn.
    if (!m_secondPoints.empty()) {
        const std::array<std::pair<QPen, QString>, 2> entries {
            {{firstPen, QStringLiteral("Valori calcolati")}, {secondPen, m_secondName}}};
        const int sample = 3 * lineHeight;
        int widest = 0;
        for (const auto &entry : entries)
            widest = std::max(widest, metrics.horizontalAdvance(entry.second));
        const QRectF box(area.left() + gap, area.top() + gap, sample + 3 * gap + widest,
            2 * lineHeight + 2 * gap);
        p.setPen(gridColour);
        p.setBrush(Qt::white);
        p.drawRect(box);
        p.setBrush(Qt::NoBrush);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const double y = box.top() + gap + (static_cast<double>(i) + 0.5) * lineHeight;
            p.setPen(entries.at(i).first);
            p.drawLine(QPointF(box.left() + gap, y), QPointF(box.left() + gap + sample, y));
            p.setPen(Qt::black);
            p.drawText(QRectF(box.left() + 2 * gap + sample, y - lineHeight / 2.0, widest + gap,
                           lineHeight),
                Qt::AlignLeft | Qt::AlignVCenter, entries.at(i).second);
        }
    }

    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    p.drawRect(area);
}

} // namespace velunor::window
