/*
 * Draws a Smith chart from a SmithPicture and lets the user zoom, pan and read impedances off it.
 * Reflection coefficients become pixels in pointOf and pixels become coefficients in gammaAt, both
 * from the same zoom and view centre, so painting, label placing and the read-out agree. The
 * picture may arrive as a function that runs on the first call to picture(), which is why code
 * that reads m_picture directly calls picture() first. Names are placed once and cached in
 * m_labels; whatever moves a point or changes a text's size has to reset that cache and, where Qt
 * does not repaint by itself, call update().
 */
#include "window/smith_chart.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <iterator>
#include <span>
#include <tuple>

namespace velunor::window {

namespace {

const QColor gridColour(205, 205, 205);
const QColor pathColour(0, 60, 170);
const QColor locusColour(120, 0, 150);
const QColor matchColour(200, 0, 0);
const QColor loadColour(0, 110, 60);
const QColor buildColour(150, 0, 150);
const QColor circle10Colour(205, 110, 0);
const QColor circle20Colour(0, 135, 60);

// Whether the segment from a to b crosses or touches the rectangle.
bool crosses(QPointF a, QPointF b, const QRectF &r)
{
    // Most segments lie wholly to one side of the rectangle, and this cheap test drops them before
    // any intersection is worked out.
    if (std::max(a.x(), b.x()) < r.left() || std::min(a.x(), b.x()) > r.right()
        || std::max(a.y(), b.y()) < r.top() || std::min(a.y(), b.y()) > r.bottom())
        return false;
    // A segment lying entirely inside crosses no side, so the side test below would miss it.
    if (r.contains(a) || r.contains(b))
        return true;
    // With both ends outside, the segment can only meet the rectangle by crossing a side.
    const QLineF segment(a, b);
    const std::array<QLineF, 4> sides {QLineF(r.topLeft(), r.topRight()),
        QLineF(r.topRight(), r.bottomRight()), QLineF(r.bottomRight(), r.bottomLeft()),
        QLineF(r.bottomLeft(), r.topLeft())};
    return std::ranges::any_of(sides, [&](const QLineF &side) {
        return segment.intersects(side, nullptr) == QLineF::BoundedIntersection;
    });
}

// Both tables are normalised to z0: with z0 = 50 the entry 0.2 stands for 10 Ω. Resistance 0 is
// the rim itself; reactance 0 is absent below because its arc would have infinite radius, and
// paintEvent draws it as a straight line.
constexpr std::array<double, 6> resistances {0, 0.2, 0.5, 1, 2, 5};
constexpr std::array<double, 5> reactances {0.2, 0.5, 1, 2, 5};

} // namespace

SmithChart::SmithChart(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SmithChart"));
    setAccessibleName(QStringLiteral("Carta di Smith"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true); // the read-out follows the pointer
    // Qt no longer clears the background before a paint, so paintEvent must fill the whole widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Stores the function without running it. The old picture and its labels are dropped at once, so
// neither can be shown in place of the new one.
void SmithChart::setPictureSource(std::function<SmithPicture()> make)
{
    m_make = std::move(make);
    m_picture = {};
    m_why.clear();
    m_labels.reset();
    update();
}

// Runs a pending source once and keeps the result, even when called through a const object. The
// reference is to the member, so its contents change with the next setPicture, setPictureSource or
// clear.
const SmithPicture &SmithChart::picture() const
{
    if (m_make) {
        m_picture = m_make();
        // Dropped only after the result is stored; while it is set, the next call would make the
        // picture again.
        m_make = nullptr;
    }
    return m_picture;
}

void SmithChart::setPicture(SmithPicture picture)
{
    // A source still pending would otherwise overwrite this picture at the next call to picture().
    m_make = nullptr;
    m_picture = std::move(picture);
    m_why.clear();
    m_labels.reset();
    update();
}

// With no nodes left hasPicture() is false, and paintEvent then draws the grid and this reason in
// place of a design.
void SmithChart::clear(const QString &why)
{
    m_make = nullptr;
    m_picture = {};
    m_why = why;
    m_labels.reset();
    update();
}

void SmithChart::resizeEvent(QResizeEvent *event)
{
    m_labels.reset();
    QWidget::resizeEvent(event);
}

void SmithChart::changeEvent(QEvent *event)
{
    // Label rectangles are measured in the widget's font, and the chart's radius depends on the
    // line height, so old places no longer hold.
    if (event->type() == QEvent::FontChange)
        m_labels.reset();
    QWidget::changeEvent(event);
}

// Works in pixels of the present view, so the result is out of date after a zoom, a pan or a
// resize. The grid is left out: names may lie over its lines.
std::vector<QPolygonF> SmithChart::curves() const
{
    (void)picture();
    std::vector<QPolygonF> lines;
    const auto add = [&](const std::vector<calc::Complex> &points) {
        QPolygonF line;
        for (const calc::Complex &g : points)
            if (std::isfinite(g.re) && std::isfinite(g.im))
                line << pointOf(g);
        // Points that are not finite are skipped and their neighbours joined; a trace with none
        // left adds no line, so callers may take front() of each one.
        if (!line.isEmpty())
            lines.push_back(std::move(line));
    };
    for (const auto &step : m_picture.steps)
        add(step);
    for (const auto &step : m_picture.buildSteps)
        add(step);
    add(m_picture.locus);
    add(m_picture.circle10dB);
    add(m_picture.circle20dB);
    return lines;
}

const std::vector<SmithChart::Label> &SmithChart::labels() const
{
    // Placing tests many candidates against every curve, so it is done once per view and not at
    // each repaint.
    if (!m_labels)
        m_labels = placeLabels();
    return *m_labels;
}

double SmithChart::wholeRadius() const
{
    const double lineHeight = QFontMetricsF(font()).height();
    // Leaves one and a half text lines between the rim and the nearer edges for the reactance
    // values outside it. In a 420 × 420 widget with a line height of 16 this gives 210 − 24 = 186
    // pixels. The floor of 10 keeps the radius positive in a tiny widget, since gammaAt and panBy
    // divide by it.
    return std::max(10.0, 0.5 * std::min(width(), height()) - 1.5 * lineHeight);
}

double SmithChart::radius() const
{
    return wholeRadius() * m_zoom;
}

// The view centre falls on the middle of the widget, and the imaginary part is subtracted because
// pixel y grows downwards. With a radius of 186 and the whole chart shown, Γ = 0.5 lies 93 pixels
// right of the middle.
QPointF SmithChart::pointOf(calc::Complex gamma) const
{
    const double r = radius();
    const QPointF centre(width() / 2.0, height() / 2.0);
    return {centre.x() + (gamma.re - m_viewCentre.re) * r,
        centre.y() - (gamma.im - m_viewCentre.im) * r};
}

calc::Complex SmithChart::gammaAt(QPointF at) const
{
    const double r = radius();
    return {m_viewCentre.re + (at.x() - width() / 2.0) / r,
        m_viewCentre.im - (at.y() - height() / 2.0) / r};
}

namespace {

// The closest and the farthest views of the chart.
constexpr double closestZoom = 64;

} // namespace

// Changes the scale first, then shifts the view centre by however much the coefficient under the
// point has moved. From zoom 1 to 2 over Γ = 0.4, the same pixel would read 0.2, so the centre
// moves by 0.2 and the pixel reads 0.4 again.
void SmithChart::zoomAbout(QPointF at, double factor)
{
    // Must be read before m_zoom changes, since gammaAt uses the present scale.
    const calc::Complex held = gammaAt(at);
    m_zoom = std::clamp(m_zoom * factor, 1.0, closestZoom);
    // The comparison is exact because clamp returns the bound itself. At the whole chart the
    // centre goes back to the origin, so there the point under the pointer may move.
    if (m_zoom == 1) {
        m_viewCentre = {};
    } else {
        const calc::Complex now = gammaAt(at);
        m_viewCentre = {m_viewCentre.re + held.re - now.re, m_viewCentre.im + held.im - now.im};
    }
    m_labels.reset();
    update();
}

void SmithChart::showWholeChart()
{
    m_zoom = 1;
    m_viewCentre = {};
    m_labels.reset();
    update();
}

// Takes the distance the drawing should move, in pixels. A drawing moved right shows what lies
// further left, hence the minus on the real part; the imaginary part takes a plus because pixel y
// runs downwards.
void SmithChart::panBy(QPointF pixels)
{
    // The whole chart is always centred; zoomAbout and showWholeChart keep to the same rule.
    if (m_zoom == 1)
        return;
    const double r = radius();
    // The middle of the view stays over the chart.
    m_viewCentre.re = std::clamp(m_viewCentre.re - pixels.x() / r, -1.0, 1.0);
    m_viewCentre.im = std::clamp(m_viewCentre.im + pixels.y() / r, -1.0, 1.0);
    m_labels.reset();
    update();
}

QString SmithChart::readoutAt(QPointF at) const
{
    const calc::Complex g = gammaAt(at);
    const double size = std::hypot(g.re, g.im);
    // The negated test also rejects a NaN. The rim is left out too, since at Γ = 1 the division
    // below would be by zero.
    if (!(size <= 1) || size == 1)
        return {};
    // Z = z0 (1 + Γ) / (1 − Γ).
    const std::complex<double> gamma(g.re, g.im);
    // With z0 = 50 and Γ = 0.5 this is 50 × 1.5 / 0.5 = 150 Ω. Going through picture() makes a
    // pending picture first, so its own z0 is used and not the default.
    const std::complex<double> z = picture().z0 * (1.0 + gamma) / (1.0 - gamma);
    // The sign is written apart from the magnitude so that it comes before the j, as in "− j6.2".
    return QStringLiteral("Z = %1 %2 j%3 Ω, |Γ| = %4")
        .arg(QString::number(z.real(), 'g', 4),
            z.imag() < 0 ? QStringLiteral("−") : QStringLiteral("+"),
            QString::number(std::fabs(z.imag()), 'g', 4), QString::number(size, 'f', 3));
}

void SmithChart::readOut(const QString &text) const
{
    if (m_onReadout)
        m_onReadout(text);
}

void SmithChart::wheelEvent(QWheelEvent *event)
{
    // Qt reports 120 units for one notch of a common wheel. Finer devices send parts of a notch,
    // and a purely sideways scroll gives 0 here, which is left to the parent.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) {
        event->ignore();
        return;
    }
    // A power makes the steps add up: two half notches zoom exactly as far as one whole notch, and
    // a notch back undoes a notch forward unless a zoom limit was met.
    zoomAbout(event->position(), std::pow(1.25, notches));
    // Read again after the zoom, because at the whole chart the view is centred anew and another
    // impedance may lie under a pointer that has not moved.
    readOut(readoutAt(event->position()));
    event->accept();
}

void SmithChart::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_zoom > 1) {
        m_dragFrom = event->position();
        setCursor(Qt::ClosedHandCursor);
    }
    QWidget::mousePressEvent(event);
}

void SmithChart::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragFrom) {
        // Each move pans by the distance since the last one, so the starting point must be renewed
        // straight after or earlier movement would be counted again.
        panBy(event->position() - *m_dragFrom);
        m_dragFrom = event->position();
    }
    readOut(readoutAt(event->position()));
}

void SmithChart::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragFrom.reset();
    unsetCursor();
    QWidget::mouseReleaseEvent(event);
}

void SmithChart::mouseDoubleClickEvent(QMouseEvent *)
{
    showWholeChart();
}

void SmithChart::keyPressEvent(QKeyEvent *event)
{
    const QPointF middle(width() / 2.0, height() / 2.0);
    // A tenth of the whole chart's radius, in pixels whatever the zoom. The arrows thus move the
    // drawing equally far on screen, while at zoom 4 the step in Γ is only 0.025.
    const double step = wholeRadius() / 10;
    switch (event->key()) {
    case Qt::Key_Home:
        showWholeChart();
        break;
    case Qt::Key_Plus:
    // On many keyboards plus is the shifted equals key, so it works without Shift too.
    case Qt::Key_Equal:
        zoomAbout(middle, 1.25);
        break;
    case Qt::Key_Minus:
        // 0.8 is 1 / 1.25, so this key undoes one press of plus, short of the zoom limits.
        zoomAbout(middle, 0.8);
        break;
    case Qt::Key_Left:
        panBy({step, 0});
        break;
    case Qt::Key_Right:
        panBy({-step, 0});
        break;
    case Qt::Key_Up:
        panBy({0, step});
        break;
    case Qt::Key_Down:
        panBy({0, -step});
        break;
    default:
        QWidget::keyPressEvent(event);
        // Returns before accept(), so a key the chart does not use can still reach the parent
        // widget.
        return;
    }
    event->accept();
}

void SmithChart::leaveEvent(QEvent *event)
{
    readOut({});
    QWidget::leaveEvent(event);
}

// Places names greedily: each one takes the first spot that suits it and is never moved later, so
// the order of the calls below is the order of importance. A name with no free spot is left out.
std::vector<SmithChart::Label> SmithChart::placeLabels() const
{
    (void)picture();
    const QFontMetricsF metrics(font());
    const double z0 = m_picture.z0;
    const QRectF bounds = QRectF(rect()).adjusted(1, 1, -1, -1);
    std::vector<Label> placed;
    // The marked points: a name may not cover one.
    std::vector<QRectF> points;
    const auto pointRect = [](QPointF at) { return QRectF(at - QPointF(5, 5), QSizeF(10, 10)); };
    const auto markRect = [&](const auto &marked) { return pointRect(pointOf(marked.reflection)); };
    std::ranges::transform(m_picture.nodes, std::back_inserter(points), markRect);
    std::ranges::transform(m_picture.marks, std::back_inserter(points), markRect);
    // Without a picture there is no Zs* to keep clear, only the reference and the grid's values.
    if (hasPicture())
        points.push_back(
            pointRect(pointOf(calc::reflectionCoefficient(m_picture.sourceConjugate, z0))));
    // The reference, in the corner below right, before every other name.
    const QString reference = QStringLiteral("Z0 = %1 Ω").arg(z0, 0, 'g', 6);
    const double referenceWidth = metrics.horizontalAdvance(reference) + 4;
    // Added without a test, being the first; free() then keeps later names off it.
    placed.push_back({reference,
        QRectF(width() - 2 - referenceWidth, height() - 2 - metrics.height(), referenceWidth,
            metrics.height()),
        Qt::darkGray});
    // Tells whether a rectangle lies within the widget and clear of the names placed so far and of
    // the marked points. The point the name belongs to, passed as own, does not count: at a
    // distance of 3 pixels the name overlaps that point's 10 × 10 square and would otherwise be
    // refused.
    const auto free = [&](const QRectF &candidate, QPointF own) {
        // A point that is not finite (an overflowing grid value) has no place.
        if (!std::isfinite(candidate.x()) || !std::isfinite(candidate.y()))
            return false;
        if (!bounds.contains(candidate))
            return false;
        if (std::ranges::any_of(
                placed, [&](const Label &other) { return other.rect.intersects(candidate); }))
            return false;
        return std::ranges::none_of(points, [&](const QRectF &point) {
            return point.intersects(candidate) && !point.contains(own);
        });
    };
    const std::vector<QPolygonF> lines = curves();
    const auto offTheCurves = [&](const QRectF &candidate) {
        return std::ranges::none_of(lines, [&](const QPolygonF &line) {
            for (qsizetype i = 1; i < line.size(); ++i)
                if (crosses(line[i - 1], line[i], candidate))
                    return true;
            // A trace of a single point has no segments for the loop to test, so the point itself
            // is tested.
            return line.size() == 1 && candidate.contains(line.front());
        });
    };
    const auto sizeOf = [&](const QString &text) {
        return QSizeF(metrics.horizontalAdvance(text) + 4, metrics.height());
    };
    // Around its point: the four corners, then the four sides, farther out each round; off the
    // curves where it can be, else anywhere free of the other names.
    constexpr std::array<double, 7> allDistances {3.0, 6.0, 12.0, 22.0, 34.0, 50.0, 70.0};
    // Tries nearer places before farther ones, first off the curves and then, if mayCoverCurves is
    // set, over them. A far place off the curves therefore wins over a near one on a curve.
    // Returns whether the name was placed.
    const auto placeWithin = [&](QPointF at, const QString &text, const QColor &colour,
                                 std::span<const double> distances, bool mayCoverCurves) {
        const QSizeF size = sizeOf(text);
        const double w = size.width();
        const double h = size.height();
        for (const bool avoidCurves : {true, false}) {
            if (!avoidCurves && !mayCoverCurves)
                return false;
            for (double d : distances) {
                // Offsets from the point to the name's top left corner. For a 40 × 16 name at
                // distance 3, the first is (3, −19), which puts the name above and to the right.
                const std::array<QPointF, 8> corners {QPointF(d, -d - h), QPointF(d, d),
                    QPointF(-d - w, -d - h), QPointF(-d - w, d), QPointF(d, -h / 2),
                    QPointF(-d - w, -h / 2), QPointF(-w / 2, -d - h), QPointF(-w / 2, d)};
                for (const QPointF &corner : corners) {
                    const QRectF candidate(at + corner, size);
                    if (free(candidate, at) && (!avoidCurves || offTheCurves(candidate))) {
                        placed.push_back({text, candidate, colour});
                        return true;
                    }
                }
            }
        }
        return false;
    };
    const auto place = [&](QPointF at, const QString &text, const QColor &colour) {
        placeWithin(at, text, colour, allDistances, true);
    };
    // A node and a mark of the locus at the same place share one name.
    std::vector<LocusMark> marks = m_picture.marks;
    for (const calc::SmithNode &node : m_picture.nodes) {
        const QPointF at = pointOf(node.reflection);
        QString text = QString::fromStdString(node.name);
        for (auto mark = marks.begin(); mark != marks.end();) {
            const QPointF there = pointOf(mark->reflection);
            // Nearness is judged in pixels, so two marks that share a name on the whole chart may
            // get separate names once zoomed in.
            if (std::hypot(there.x() - at.x(), there.y() - at.y()) < 3) {
                text += QStringLiteral(", ") + mark->name;
                // Taken out of the local copy, so the loop over the remaining marks below does not
                // name it a second time.
                mark = marks.erase(mark);
            } else {
                ++mark;
            }
        }
        place(at, text, Qt::black);
    }
    if (hasPicture())
        place(pointOf(calc::reflectionCoefficient(m_picture.sourceConjugate, z0)),
            QStringLiteral("Zs*"), matchColour);
    for (const LocusMark &mark : marks)
        place(pointOf(mark.reflection), mark.name, locusColour);
    // A path of one node has no end apart from its start, and paintEvent uses the same condition
    // for the ring it draws there.
    if (m_picture.buildNodes.size() > 1)
        place(pointOf(m_picture.buildNodes.back().reflection), QStringLiteral("Zi reale"),
            buildColour);
    // Each circle named close beside one of its points, in its colour: the first of eight round
    // it, from the top, that has room; else anywhere near its top.
    for (const auto &[circle, text, colour] :
        {std::tuple {&m_picture.circle10dB, "cerchio 10 dB", circle10Colour},
            std::tuple {&m_picture.circle20dB, "cerchio 20 dB", circle20Colour}}) {
        if (circle->empty())
            continue;
        constexpr std::array<double, 3> near {3.0, 6.0, 12.0};
        const QString name = QString::fromLatin1(text);
        bool named = false;
        const std::size_t n = circle->size();
        // Finds the highest point on screen, that with the largest imaginary part. A point that is
        // not finite counts as −2, below the whole unit circle, because a NaN would upset the
        // comparisons.
        const auto top = std::ranges::max_element(
            *circle, {}, [](const calc::Complex &g) { return std::isfinite(g.im) ? g.im : -2; });
        const auto first = static_cast<std::size_t>(top - circle->begin());
        // Steps through the points by eighths and wraps at the end: with n = 64 and first = 60 the
        // indices are 60, 4, 12 and so on. Curves may not be covered here; that is allowed only in
        // the fallback below.
        for (std::size_t k = 0; k < 8 && !named; ++k)
            named = placeWithin(
                pointOf((*circle)[(first + k * n / 8) % n]), name, colour, near, false);
        if (!named)
            place(pointOf(*top), name, colour);
    }
    // The grid's values where they find room: resistances along the real axis, reactances
    // round the rim.
    const auto gridLabel = [&](QPointF centre, const QString &text) {
        const QSizeF size = sizeOf(text);
        const QRectF candidate(centre - QPointF(size.width() / 2, size.height() / 2), size);
        // The far-off point stands for no owner, so here every marked point blocks the value.
        if (free(candidate, QPointF(-1000, -1000)))
            placed.push_back({text, candidate, Qt::darkGray});
    };
    for (double rn : resistances) {
        const QPointF at = pointOf(calc::reflectionCoefficient({rn * z0, 0}, z0));
        const QString text = QString::number(rn * z0, 'g', 3);
        // gridLabel centres its text, so half its size plus one pixel puts the top left corner
        // just below and right of where the circle meets the axis. For rn = 0.2 that is at Γ =
        // −0.8 / 1.2, about −0.67.
        gridLabel(at + QPointF(sizeOf(text).width() / 2 + 1, metrics.height() / 2 + 1), text);
    }
    for (double xn : reactances) {
        for (double sign : {1.0, -1.0}) {
            const calc::Complex g = calc::reflectionCoefficient({0, sign * xn * z0}, z0);
            // Five per cent outside the rim, in the margin that wholeRadius leaves; for xn = 1 the
            // two values stand straight above and below the chart.
            gridLabel(pointOf({g.re * 1.05, g.im * 1.05}),
                QStringLiteral("%1j%2").arg(sign > 0 ? "+" : "−").arg(xn * z0, 0, 'g', 3));
        }
    }
    return placed;
}

QSize SmithChart::sizeHint() const
{
    return {420, 420};
}

QSize SmithChart::minimumSizeHint() const
{
    return {220, 220};
}

// Paints from back to front: grid, circles, locus, the real build's path, the calculated path, the
// marks of ZL and Zs*, then the names. Moving a step changes what covers what.
void SmithChart::paintEvent(QPaintEvent *)
{
    (void)picture();
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(font());
    const double r = radius();
    // The origin of the Γ plane, which is the middle of the widget only while the view is not
    // panned.
    const QPointF centre = pointOf({});
    const double z0 = m_picture.z0;

    // The grid: circles of constant normalised resistance, arcs of constant reactance, both
    // cut to the unit circle.
    QPainterPath unit;
    unit.addEllipse(centre, r, r);
    p.save();
    // The reactance circles run far outside the chart; the clip leaves only their arcs inside it.
    // It is lifted before the rim and the design are drawn.
    p.setClipPath(unit);
    p.setPen(QPen(gridColour, 1));
    for (double rn : resistances) {
        // For rn = 1 the radius is r / 2 and the centre lies r / 2 to the right, so the circle
        // runs from the middle of the chart to its right end. All resistance circles touch there,
        // at Γ = 1.
        const double cr = r / (1 + rn);
        p.drawEllipse(QPointF(centre.x() + r * rn / (1 + rn), centre.y()), cr, cr);
    }
    for (double xn : reactances) {
        // For xn = 2 the radius is r / 2 and the centre lies that far above or below the right
        // end, so both circles pass through Γ = 1. The upper one is positive reactance.
        const double cr = r / xn;
        p.drawEllipse(QPointF(centre.x() + r, centre.y() - cr), cr, cr);
        p.drawEllipse(QPointF(centre.x() + r, centre.y() + cr), cr, cr);
    }
    p.drawLine(QPointF(centre.x() - r, centre.y()), QPointF(centre.x() + r, centre.y()));
    p.restore();
    p.setPen(QPen(Qt::black, 1));
    p.drawEllipse(centre, r, r);

    if (!hasPicture()) {
        for (const Label &label : labels()) {
            p.setPen(label.colour);
            p.drawText(label.rect, Qt::AlignCenter, label.text);
        }
        if (!m_why.isEmpty()) {
            p.setPen(Qt::black);
            p.drawText(rect().adjusted(8, 8, -8, -8),
                Qt::AlignTop | Qt::AlignHCenter | Qt::TextWordWrap, m_why);
        }
        // The code below relies on this return: it takes nodes.front(), which needs at least one
        // node.
        return;
    }

    const auto polyline = [&](const std::vector<calc::Complex> &points) {
        QPolygonF line;
        // Skips the same points as curves() does, so names avoid the very lines that are drawn.
        for (const calc::Complex &g : points)
            if (std::isfinite(g.re) && std::isfinite(g.im))
                line << pointOf(g);
        return line;
    };

    // The 10 dB and 20 dB circles around Zs*.
    p.setPen(QPen(circle10Colour, 1.2, Qt::DashLine));
    p.drawPolyline(polyline(m_picture.circle10dB));
    p.setPen(QPen(circle20Colour, 1.2, Qt::DashLine));
    p.drawPolyline(polyline(m_picture.circle20dB));

    // The locus of Zin, with f and the band edges.
    p.setPen(QPen(locusColour, 1.5));
    p.drawPolyline(polyline(m_picture.locus));
    // f a round dot, a band's edge a diamond, unlike the circles' dashes.
    p.setBrush(locusColour);
    for (const LocusMark &mark : m_picture.marks) {
        const QPointF at = pointOf(mark.reflection);
        if (mark.name == QLatin1String("f")) {
            p.drawEllipse(at, 2.5, 2.5);
        } else {
            const std::array<QPointF, 4> diamond {
                at + QPointF(0, -4), at + QPointF(4, 0), at + QPointF(0, 4), at + QPointF(-4, 0)};
            p.drawPolygon(diamond.data(), static_cast<int>(diamond.size()));
        }
    }
    // The build's end ring below would otherwise be filled with the locus colour.
    p.setBrush(Qt::NoBrush);

    // The real build's path at f, beside the calculated one.
    p.setPen(QPen(buildColour, 1.8, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
    for (const std::vector<calc::Complex> &step : m_picture.buildSteps)
        p.drawPolyline(polyline(step));
    if (m_picture.buildNodes.size() > 1) {
        p.setPen(QPen(buildColour, 1.5));
        p.drawEllipse(pointOf(m_picture.buildNodes.back().reflection), 3, 3);
    }

    // The path at f, part by part, each node named.
    p.setPen(QPen(pathColour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const std::vector<calc::Complex> &step : m_picture.steps)
        p.drawPolyline(polyline(step));
    for (const calc::SmithNode &node : m_picture.nodes) {
        const QPointF at = pointOf(node.reflection);
        p.setPen(QPen(pathColour, 1));
        // The white filling hides the ends of the path's lines, so that a node shows as an open
        // ring.
        p.setBrush(Qt::white);
        p.drawEllipse(at, 3.5, 3.5);
        p.setBrush(Qt::NoBrush);
    }

    // ZL and Zs*.
    const QPointF load = pointOf(m_picture.nodes.front().reflection);
    p.setPen(QPen(loadColour, 2));
    p.drawRect(QRectF(load - QPointF(5, 5), QSizeF(10, 10)));
    const QPointF match = pointOf(calc::reflectionCoefficient(m_picture.sourceConjugate, z0));
    p.setPen(QPen(matchColour, 2));
    p.drawLine(match + QPointF(-6, -6), match + QPointF(6, 6));
    p.drawLine(match + QPointF(-6, 6), match + QPointF(6, -6));
    // Every name, on a white ground.
    for (const Label &label : labels()) {
        // Slightly transparent, so a curve under a name that found no better place still shows
        // faintly.
        p.fillRect(label.rect, QColor(255, 255, 255, 210));
        p.setPen(label.colour);
        p.drawText(label.rect, Qt::AlignCenter, label.text);
    }

    if (hasFocus()) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
        // With a one pixel pen drawRect reaches one pixel beyond the rectangle's right and bottom,
        // hence −2 there against 1 at the left and top: the frame stays one pixel inside on all
        // sides.
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

} // namespace velunor::window
