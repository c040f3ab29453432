/*
 * Draws one or two gain curves over a logarithmic frequency axis, with marks, labels and a legend.
 * The setters only store point functions and ask for a repaint; resolve() later runs each function
 * once, keeps its points and fits the bottom of the axis to them. Readers of points, names or the
 * axis bottom go through resolve() first, and painting does the same. xOf() and yOf() turn values
 * into pixels inside plotArea(), which depends on the font and widget size alone. Set the first
 * curve before the second, because setCurve() discards any second curve, even a pending one.
 */
#include "window/transmission_plot.h"

#include "report/network_choice.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace velunor::window {

namespace {

const QColor gridColour(222, 222, 222);
const QColor minorGridColour(240, 240, 240);
const QColor designColour(200, 0, 0);
const QColor harmonicColour(110, 60, 160);
const QColor curveColour(0, 60, 170);
const QColor secondColour(150, 0, 150);

constexpr double tickLength = 5;
constexpr double gap = 6;
// The deepest the axis goes: below, a curve runs along the bottom.
constexpr double deepestDb = -120;

// The bottom of the axis: the lowest gain of the curves rounded down to a 10 dB step, between
// -20 dB and deepestDb.
double bottomOf(const std::vector<calc::GainPoint> &a, const std::vector<calc::GainPoint> &b)
{
    // Starting from 0 means that empty curves, or curves of NaN alone, give the shortest axis, -20
    // dB. A lowest gain of -34.2 dB gives floor(-3.42) * 10 = -40; one of -150 dB is held at -120.
    double lowest = 0;
    for (const auto *curve : {&a, &b})
        for (const calc::GainPoint &p : *curve)
            if (!std::isnan(p.gainDb))
                lowest = std::min(lowest, p.gainDb);
    return std::clamp(std::floor(lowest / 10) * 10, deepestDb, -20.0);
}

} // namespace

TransmissionPlot::TransmissionPlot(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TransmissionPlot"));
    setAccessibleName(QStringLiteral("Guadagno di trasduttore in funzione della frequenza"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt then no longer erases the background, so paintEvent() must fill the whole widget itself
    // before anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TransmissionPlot::setCurve(
    PointSource points, calc::SweepRange range, std::vector<calc::HarmonicMark> marks)
{
    m_points.clear();
    m_pointSource = std::move(points);
    m_second.clear();
    m_secondName.clear();
    m_secondSource = nullptr;
    m_pendingSecondName.clear();
    m_range = range;
    m_marks = std::move(marks);
    m_why.clear();
    m_bottomDb = bottomOf(m_points, m_second);
    // The description is built from the marks, which are given ready-made, so telling a screen
    // reader doesn't force the curve to be worked out.
    setAccessibleDescription(QString::fromStdString(report::transmissionText(m_marks)));
    announce();
    update();
}

void TransmissionPlot::clearSecondCurve()
{
    // An empty result goes through the same path as a real curve, so the next resolve() also
    // refits the axis to the first curve alone.
    setSecondCurve([] { return std::vector<calc::GainPoint> {}; }, {});
}

void TransmissionPlot::setSecondCurve(PointSource points, QString name)
{
    m_second.clear();
    m_secondName.clear();
    // The name waits beside its source and becomes visible only once the points turn out not to be
    // empty. Until then secondPoints() and secondName() can't disagree.
    m_secondSource = std::move(points);
    m_pendingSecondName = std::move(name);
    update();
}

void TransmissionPlot::resolve() const
{
    if (!m_pointSource && !m_secondSource)
        return;
    if (m_pointSource) {
        m_points = m_pointSource();
        // Dropping the source marks the points as done; later calls return early and don't compute
        // them again.
        m_pointSource = nullptr;
    }
    if (m_secondSource) {
        // Taken out first: hasCurve() resolves what is left.
        const PointSource source = std::exchange(m_secondSource, nullptr);
        std::vector<calc::GainPoint> second = source();
        // hasCurve() re-enters resolve(), which returns at once because both sources are empty by
        // now. Without a drawable first curve the second is discarded together with its name,
        // since the range belongs to the first.
        m_second = hasCurve() ? std::move(second) : std::vector<calc::GainPoint> {};
        m_secondName = m_second.empty() ? QString() : std::move(m_pendingSecondName);
        m_pendingSecondName.clear();
    }
    m_bottomDb = bottomOf(m_points, m_second);
}

const std::vector<calc::GainPoint> &TransmissionPlot::points() const
{
    resolve();
    return m_points;
}

const std::vector<calc::GainPoint> &TransmissionPlot::secondPoints() const
{
    resolve();
    return m_second;
}

QString TransmissionPlot::secondName() const
{
    resolve();
    return m_secondName;
}

double TransmissionPlot::axisBottomDb() const
{
    resolve();
    return m_bottomDb;
}

void TransmissionPlot::clear(const QString &why)
{
    m_points.clear();
    m_second.clear();
    m_secondName.clear();
    // Pending sources must go too, or the next resolve() would bring back a curve that was just
    // cleared.
    m_pointSource = nullptr;
    m_secondSource = nullptr;
    m_pendingSecondName.clear();
    m_marks.clear();
    m_range = {};
    m_bottomDb = -60;
    m_why = why;
    setAccessibleDescription(why);
    announce();
    update();
}

void TransmissionPlot::announce()
{
    QAccessibleEvent description(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&description);
}

bool TransmissionPlot::hasCurve() const
{
    resolve();
    // The range must be positive and not of zero width: xOf() takes its logarithms and divides by
    // their difference.
    return !m_points.empty() && m_range.lowMHz > 0 && m_range.highMHz > m_range.lowMHz;
}

QRectF TransmissionPlot::plotArea() const
{
    const QFontMetricsF metrics(font());
    const double lineHeight = metrics.height();
    // From the left edge: the rotated axis title, the widest dB label and the tick, with gaps
    // between them.
    const double left = gap + lineHeight + gap + metrics.horizontalAdvance(QStringLiteral("-120"))
        + gap + tickLength;
    const double top = gap + lineHeight + gap;
    // The right margin leaves room for a gain value written beside a point near the end of the
    // curve.
    const double right = width() - gap - metrics.horizontalAdvance(QStringLiteral("-100.00 dB"));
    // Below the frame come the ticks, a line of frequency labels and the axis title.
    const double bottom = height() - (tickLength + gap / 2 + lineHeight + gap + lineHeight + gap);
    return {QPointF(left, top), QPointF(right, bottom)};
}

double TransmissionPlot::xOf(double mhz) const
{
    const QRectF area = plotArea();
    const double low = std::log10(m_range.lowMHz);
    const double span = std::log10(m_range.highMHz) - low;
    // Equal ratios take equal widths. With a range of 50 to 500 MHz, 100 MHz lies at log10(2) =
    // 0.30 of the width. Call it only with a range that hasCurve() accepts.
    return area.left() + (std::log10(mhz) - low) / span * area.width();
}

double TransmissionPlot::yOf(double dB) const
{
    resolve();
    const QRectF area = plotArea();
    // Both numbers are negative or zero, so their quotient runs from 0 at the top to 1 at the
    // bottom: -15 dB on a -60 dB axis lies a quarter of the way down. Gains outside the axis are
    // held at its edge.
    return area.top() + std::clamp(dB, m_bottomDb, 0.0) / m_bottomDb * area.height();
}

QPolygonF TransmissionPlot::polyline(const std::vector<calc::GainPoint> &points) const
{
    resolve();
    QPolygonF line;
    if (!hasCurve())
        return line;
    // NaN points are left out, not drawn as a break: the line joins the neighbours on either side.
    for (const calc::GainPoint &p : points)
        if (!std::isnan(p.gainDb))
            line << QPointF(xOf(p.frequencyMHz), yOf(p.gainDb));
    return line;
}

QPolygonF TransmissionPlot::strokedCurve() const
{
    resolve();
    return polyline(m_points);
}

std::vector<QRectF> TransmissionPlot::markLabels() const
{
    std::vector<QRectF> labels;
    const QFontMetricsF metrics(font());
    // One rectangle per mark, even if names overlap, because paintEvent() pairs labels and marks
    // by index.
    for (const calc::HarmonicMark &mark : m_marks) {
        const QString name = QString::fromStdString(report::harmonicName(mark.n));
        const double w = metrics.horizontalAdvance(name);
        labels.emplace_back(xOf(mark.frequencyMHz) - w / 2, gap, w, metrics.height());
    }
    return labels;
}

QSize TransmissionPlot::sizeHint() const
{
    return {720, 420};
}

QSize TransmissionPlot::minimumSizeHint() const
{
    return {360, 220};
}

void TransmissionPlot::paintEvent(QPaintEvent *)
{
    // Comes before the drawing because m_bottomDb is read directly further down.
    resolve();
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QFontMetricsF metrics(font());
    const double lineHeight = metrics.height();
    const QRectF area = plotArea();
    if (area.width() < 20 || area.height() < 20)
        return;
    if (!hasCurve()) {
        p.setPen(Qt::black);
        p.drawRect(area);
        if (!m_why.isEmpty())
            p.drawText(
                area.adjusted(gap, gap, -gap, -gap), Qt::AlignCenter | Qt::TextWordWrap, m_why);
        return;
    }

    // Grid and ticks: frequencies as the return-loss plot labels them, a line every 10 dB (20 dB
    // where the plot is too low for one every 10).
    const LabelWidth labelWidth
        = [&metrics](const QString &text) { return metrics.horizontalAdvance(text); };
    FrequencyTicks t = frequencyTicks({m_range.lowMHz, m_range.highMHz, area.width()}, labelWidth,
        metrics.horizontalAdvance(QStringLiteral("0")),
        std::min(area.left(), width() - area.right()) - 2);
    p.setPen(minorGridColour);
    for (const FrequencyTick &tick : t.minor)
        p.drawLine(QPointF(area.left() + tick.x, area.top()),
            QPointF(area.left() + tick.x, area.bottom()));
    p.setPen(gridColour);
    for (const FrequencyTick &tick : t.major)
        p.drawLine(QPointF(area.left() + tick.x, area.top()),
            QPointF(area.left() + tick.x, area.bottom()));
    // The left side is the height of 10 dB in pixels. A 240 pixel plot down to -120 dB gives 20;
    // with a line height of 16 it needs 24, so the step becomes 20 dB.
    const int step = area.height() * 10 / -m_bottomDb >= 1.5 * lineHeight ? 10 : 20;
    const int bottom = static_cast<int>(m_bottomDb);
    // The lines at 0 dB and at the bottom are left to the frame.
    for (int dB = -step; dB > bottom; dB -= step)
        p.drawLine(QPointF(area.left(), yOf(dB)), QPointF(area.right(), yOf(dB)));
    p.setPen(Qt::black);
    for (const FrequencyTick &tick : t.major) {
        const double x = area.left() + tick.x;
        p.drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() + tickLength));
        const double w = metrics.horizontalAdvance(tick.label);
        p.drawText(QRectF(x - w / 2, area.bottom() + tickLength + gap / 2, w, lineHeight),
            Qt::AlignCenter | Qt::TextDontClip, tick.label);
    }
    // With a 20 dB step and a bottom of -70, the last label is -60 and the bottom edge has none.
    for (int dB = 0; dB >= bottom; dB -= step) {
        const double y = yOf(dB);
        p.drawLine(QPointF(area.left() - tickLength, y), QPointF(area.left(), y));
        p.drawText(QRectF(0, y - lineHeight / 2, area.left() - tickLength - gap / 2, lineHeight),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(dB));
    }
    p.drawText(QRectF(area.left(), height() - gap - lineHeight, area.width(), lineHeight),
        Qt::AlignCenter, QStringLiteral("Frequenza [%1]").arg(t.unit));
    p.save();
    // After the turn, x runs up the screen and y to the right, so a rectangle starting at minus
    // half the height is centred on the plot. The save and restore around it keep the turn from
    // affecting later drawing.
    p.translate(gap, area.center().y());
    p.rotate(-90);
    const QString title = QStringLiteral("Guadagno di trasduttore [dB]");
    p.drawText(QRectF(-area.height() / 2, 0, area.height(), lineHeight), Qt::AlignCenter,
        metrics.horizontalAdvance(title) <= area.height() ? title : QStringLiteral("G [dB]"));
    p.restore();

    p.setRenderHint(QPainter::Antialiasing);
    // Each mark: a line through the plot, its name above it.
    const std::vector<QRectF> labels = markLabels();
    for (std::size_t i = 0; i < m_marks.size(); ++i) {
        const calc::HarmonicMark &mark = m_marks[i];
        const QColor colour = mark.n == 1 ? designColour : harmonicColour;
        const double x = xOf(mark.frequencyMHz);
        p.setPen(QPen(colour, 1.5, mark.n == 1 ? Qt::DashDotLine : Qt::DashLine));
        p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        p.setPen(colour);
        p.drawText(labels[i], Qt::AlignCenter | Qt::TextDontClip,
            QString::fromStdString(report::harmonicName(mark.n)));
    }

    // The extra pixel above and below keeps a 2 pixel line along 0 dB or the bottom from being cut
    // to half its width.
    p.setClipRect(area.adjusted(0, -1, 1, 1));
    p.setPen(QPen(curveColour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(strokedCurve());
    if (!m_second.empty()) {
        p.setPen(QPen(secondColour, 2.0, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(polyline(m_second));
    }
    p.setClipping(false);

    // The gain at each harmonic, written beside its point on the curve.
    for (const calc::HarmonicMark &mark : m_marks) {
        // The mark with n of 1 gets its line and name but no value here, and a NaN gain has no
        // place on the axis.
        if (mark.n == 1 || std::isnan(mark.gainDb))
            continue;
        const QPointF at(xOf(mark.frequencyMHz), yOf(mark.gainDb));
        p.setPen(Qt::NoPen);
        p.setBrush(harmonicColour);
        p.drawEllipse(at, 3, 3);
        p.setBrush(Qt::NoBrush);
        const QString value = QString::number(mark.gainDb, 'f', 1) + QStringLiteral(" dB");
        const double w = metrics.horizontalAdvance(value);
        // The value goes to the right of the point unless it would pass the widget's edge. At a
        // width of 720, a 50 pixel text at x = 670 would end at 726, so it starts at 614 instead.
        const double left = at.x() + 6 + w <= width() - 2 ? at.x() + 6 : at.x() - 6 - w;
        const double top
            = std::clamp(at.y() - lineHeight - 2, area.top() + 1, area.bottom() - lineHeight - 1);
        p.setPen(harmonicColour);
        p.drawText(QRectF(left, top, w + 1, lineHeight), Qt::AlignCenter, value);
    }

    if (!m_second.empty()) {
        const double w = std::max(metrics.horizontalAdvance(QStringLiteral("Valori calcolati")),
            metrics.horizontalAdvance(m_secondName));
        // The width holds a gap, a 20 pixel line sample, a gap, the longer name and a last gap.
        // The box is filled white so the grid and curves don't show through the text.
        const QRectF box(area.left() + gap / 2, area.bottom() - 2 * lineHeight - 1.5 * gap,
            3 * gap + 20 + w, 2 * lineHeight + gap);
        p.setPen(gridColour);
        p.setBrush(Qt::white);
        p.drawRect(box);
        p.setBrush(Qt::NoBrush);
        double y = box.top() + gap / 2;
        for (const auto &[name, colour, style] :
            {std::tuple {QStringLiteral("Valori calcolati"), curveColour, Qt::SolidLine},
                std::tuple {m_secondName, secondColour, Qt::DashLine}}) {
            p.setPen(QPen(colour, 2.0, style));
            p.drawLine(QPointF(box.left() + gap, y + lineHeight / 2),
                QPointF(box.left() + gap + 20, y + lineHeight / 2));
            p.setPen(Qt::black);
            p.drawText(QPointF(box.left() + 2 * gap + 20, y + metrics.ascent()), name);
            y += lineHeight;
        }
    }

    // The frame is drawn again over the curves and grid lines that touch it, without smoothing so
    // that it stays sharp.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    p.drawRect(area);
    if (hasFocus()) {
        p.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

} // namespace velunor::window
