#include "window/smith_chart.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

namespace velunor::window {

namespace {

const QColor gridColour(205, 205, 205);
const QColor pathColour(0, 60, 170);
const QColor locusColour(120, 0, 150);
const QColor matchColour(200, 0, 0);
const QColor loadColour(0, 110, 60);

constexpr std::array<double, 6> resistances {0, 0.2, 0.5, 1, 2, 5};
constexpr std::array<double, 5> reactances {0.2, 0.5, 1, 2, 5};

} // namespace

SmithChart::SmithChart(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SmithChart"));
    setAccessibleName(QStringLiteral("Carta di Smith"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SmithChart::setPicture(SmithPicture picture)
{
    m_picture = std::move(picture);
    m_why.clear();
    update();
}

void SmithChart::clear(const QString &why)
{
    m_picture = {};
    m_why = why;
    update();
}

double SmithChart::radius() const
{
    const double lineHeight = QFontMetricsF(font()).height();
    return std::max(10.0, 0.5 * std::min(width(), height()) - 1.5 * lineHeight);
}

QPointF SmithChart::pointOf(calc::Complex gamma) const
{
    const double r = radius();
    const QPointF centre(width() / 2.0, height() / 2.0);
    return {centre.x() + gamma.re * r, centre.y() - gamma.im * r};
}

QSize SmithChart::sizeHint() const
{
    return {420, 420};
}

QSize SmithChart::minimumSizeHint() const
{
    return {220, 220};
}

void SmithChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(font());
    const double r = radius();
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double z0 = m_picture.z0;

    // The grid: circles of constant normalised resistance, arcs of constant reactance, both
    // cut to the unit circle.
    QPainterPath unit;
    unit.addEllipse(centre, r, r);
    p.save();
    p.setClipPath(unit);
    p.setPen(QPen(gridColour, 1));
    for (double rn : resistances) {
        const double cr = r / (1 + rn);
        p.drawEllipse(QPointF(centre.x() + r * rn / (1 + rn), centre.y()), cr, cr);
    }
    for (double xn : reactances) {
        const double cr = r / xn;
        p.drawEllipse(QPointF(centre.x() + r, centre.y() - cr), cr, cr);
        p.drawEllipse(QPointF(centre.x() + r, centre.y() + cr), cr, cr);
    }
    p.drawLine(QPointF(centre.x() - r, centre.y()), QPointF(centre.x() + r, centre.y()));
    p.restore();
    p.setPen(QPen(Qt::black, 1));
    p.drawEllipse(centre, r, r);
    // Resistance labels along the real axis, reactance labels round the rim.
    p.setPen(Qt::darkGray);
    for (double rn : resistances) {
        const QPointF at = pointOf(calc::reflectionCoefficient({rn * z0, 0}, z0));
        p.drawText(at + QPointF(2, metrics.ascent() + 1), QString::number(rn * z0, 'g', 3));
    }
    for (double xn : reactances) {
        for (double sign : {1.0, -1.0}) {
            const calc::Complex g = calc::reflectionCoefficient({0, sign * xn * z0}, z0);
            const QPointF at = pointOf({g.re * 1.04, g.im * 1.04});
            const QString text
                = QStringLiteral("%1j%2").arg(sign > 0 ? "+" : "−").arg(xn * z0, 0, 'g', 3);
            const double w = metrics.horizontalAdvance(text);
            p.drawText(QRectF(at.x() - w / 2, at.y() - metrics.height() / 2, w, metrics.height()),
                Qt::AlignCenter, text);
        }
    }
    p.drawText(QRectF(0, height() - metrics.height() - 2, width() - 4, metrics.height()),
        Qt::AlignRight, QStringLiteral("Z0 = %1 Ω").arg(z0, 0, 'g', 6));

    if (!hasPicture()) {
        if (!m_why.isEmpty()) {
            p.setPen(Qt::black);
            p.drawText(rect().adjusted(8, 8, -8, -8),
                Qt::AlignTop | Qt::AlignHCenter | Qt::TextWordWrap, m_why);
        }
        return;
    }

    const auto polyline = [&](const std::vector<calc::Complex> &points) {
        QPolygonF line;
        for (const calc::Complex &g : points)
            if (std::isfinite(g.re) && std::isfinite(g.im))
                line << pointOf(g);
        return line;
    };

    // The 10 dB and 20 dB circles around Zs*.
    p.setPen(QPen(QColor(205, 110, 0), 1.2, Qt::DashLine));
    p.drawPolyline(polyline(m_picture.circle10dB));
    p.setPen(QPen(QColor(0, 135, 60), 1.2, Qt::DashLine));
    p.drawPolyline(polyline(m_picture.circle20dB));

    // The locus of Zin, with f and the band edges.
    p.setPen(QPen(locusColour, 1.5));
    p.drawPolyline(polyline(m_picture.locus));
    for (const LocusMark &mark : m_picture.marks) {
        const QPointF at = pointOf(mark.reflection);
        p.setBrush(locusColour);
        p.drawEllipse(at, 2.5, 2.5);
        p.setBrush(Qt::NoBrush);
    }

    // Each name where it covers no name placed before: to the upper right, lower right, upper
    // left or lower left of its point, on a white ground.
    std::vector<QRectF> placed;
    const auto name = [&](QPointF at, const QString &text, const QColor &colour) {
        const QSizeF size(metrics.horizontalAdvance(text) + 4, metrics.height());
        const std::array<QPointF, 4> corners {at + QPointF(5, -5 - size.height()),
            at + QPointF(5, 5), at + QPointF(-5 - size.width(), -5 - size.height()),
            at + QPointF(-5 - size.width(), 5)};
        QRectF box(corners[0], size);
        for (const QPointF &corner : corners) {
            const QRectF candidate(corner, size);
            const bool free = std::ranges::none_of(
                placed, [&](const QRectF &other) { return other.intersects(candidate); });
            if (free) {
                box = candidate;
                break;
            }
        }
        placed.push_back(box);
        p.fillRect(box, QColor(255, 255, 255, 210));
        p.setPen(colour);
        p.drawText(box, Qt::AlignCenter, text);
    };

    // The path at f, part by part, each node named.
    p.setPen(QPen(pathColour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const std::vector<calc::Complex> &step : m_picture.steps)
        p.drawPolyline(polyline(step));
    for (const calc::SmithNode &node : m_picture.nodes) {
        const QPointF at = pointOf(node.reflection);
        p.setPen(QPen(pathColour, 1));
        p.setBrush(Qt::white);
        p.drawEllipse(at, 3.5, 3.5);
        p.setBrush(Qt::NoBrush);
    }
    for (const calc::SmithNode &node : m_picture.nodes)
        name(pointOf(node.reflection), QString::fromStdString(node.name), Qt::black);

    // ZL and Zs*.
    const QPointF load = pointOf(m_picture.nodes.front().reflection);
    p.setPen(QPen(loadColour, 2));
    p.drawRect(QRectF(load - QPointF(5, 5), QSizeF(10, 10)));
    const QPointF match = pointOf(calc::reflectionCoefficient(m_picture.sourceConjugate, z0));
    p.setPen(QPen(matchColour, 2));
    p.drawLine(match + QPointF(-6, -6), match + QPointF(6, 6));
    p.drawLine(match + QPointF(-6, 6), match + QPointF(6, -6));
    name(match, QStringLiteral("Zs*"), matchColour);
    for (const LocusMark &mark : m_picture.marks)
        name(pointOf(mark.reflection), mark.name, locusColour);

    if (hasFocus()) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

} // namespace velunor::window
