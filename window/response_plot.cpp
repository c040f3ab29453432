/*
 * Plots return loss against frequency on a logarithmic axis, for one or more curves, and lets the
 * user zoom, pan and read values off it. setCurves() takes the data and derives from it the axis
 * top, the peaks and the first view; zooming, panning and the keys then go through setView(),
 * which keeps the view inside the full range and announces it. Painting, ticks, curve outlines and
 * the readout are worked out afresh from that view, the axis top and the widget's size and font.
 * Points must be in ascending frequency, since they are found by binary search.
 */
#include "window/response_plot.h"

#include "report/response_summary.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace velunor::window {

namespace {

const QColor gridColour(222, 222, 222);
const QColor minorGridColour(240, 240, 240);
const QColor designColour(200, 0, 0);
// The fourth figure is the opacity out of 255. bandMatchShade is painted after the curves, so it
// has to stay faint enough for them to show through.
const QColor bandShade(255, 160, 40, 40);
const QColor bandMatchShade(40, 120, 255, 36);
const QColor limitColour(120, 0, 160);
const QColor pointerColour(120, 120, 120);

// A dashed line across the plot, named in the right margin. plotArea() sizes that margin from the
// texts "10 dB" and "20 dB" themselves, so a longer text here needs a change there too.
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

// In logical pixels. plotArea() reserves the margins with these two and paintEvent() places the
// texts with them, so both follow a change together.
constexpr double tickLength = 5;
constexpr double gap = 6;
// The narrowest view, as a share of its frequency: finer than any band the analysis finds.
constexpr double narrowestLogSpan = 1e-9;

// Views are handled in decades, where equal ratios are equal distances. Zero gives minus infinity
// and a negative value NaN, which setView() refuses.
double logOf(double mhz)
{
    return std::log10(mhz);
}

// The return loss the axis reaches, in dB: the best of the curves rounded up to a 10 dB step,
// between 30 dB (so both levels are always in sight) and 60 dB (so a near-perfect match does not
// squeeze the bands into the bottom of the plot). Higher values are drawn at the top.
double topOf(const std::vector<PlotCurve> &curves)
{
    // An undefined value counts as 0 dB, so it cannot raise the axis.
    double best = 0.0;
    for (const PlotCurve &c : curves)
        for (const calc::ResponsePoint &p : c.points)
            best = std::max(best, std::isnan(p.returnLossDb) ? 0.0 : p.returnLossDb);
    if (std::isinf(best))
        return 60.0;
    // A best of 34.2 dB gives 40; 12 dB rounds to 20 and is raised to 30; 75 dB rounds to 80 and
    // is held at 60.
    return std::clamp(std::ceil(best / 10.0) * 10.0, 30.0, 60.0);
}

QString shortNumber(double value, int digits)
{
    return QString::number(value, 'g', digits);
}

// The return loss of a curve at f, on the straight line between its neighbouring points.
std::optional<double> interpolated(const std::vector<calc::ResponsePoint> &points, double f)
{
    // The first point at or above f. Nothing is returned outside the points' range, and an empty
    // list ends at the first test, before the iterator is read.
    const auto after = std::ranges::lower_bound(points, f, {}, &calc::ResponsePoint::frequencyMHz);
    if (after == points.end() || (after == points.begin() && after->frequencyMHz != f))
        return std::nullopt;
    if (after->frequencyMHz == f)
        return after->returnLossDb;
    // There is a point before this one: the case of f lying below the first point has already
    // returned.
    const calc::ResponsePoint &a = *(after - 1);
    const calc::ResponsePoint &b = *after;
    // Next to a perfect match the larger value stands for the whole interval. Weighting two
    // infinities of opposite sign would give NaN.
    if (std::isinf(a.returnLossDb) || std::isinf(b.returnLossDb))
        return std::max(a.returnLossDb, b.returnLossDb);
    // The share is taken in log frequency, so the value agrees with the straight line drawn on the
    // log axis. Between 10 MHz at 10 dB and 40 MHz at 30 dB, f = 20 MHz gives t = 0.5 and 20 dB.
    const double t = std::log(f / a.frequencyMHz) / std::log(b.frequencyMHz / a.frequencyMHz);
    return a.returnLossDb * (1 - t) + b.returnLossDb * t;
}

// A curve two pixels wide. Into pixels, as lines one device pixel wide laid side by side, which
// the raster engine draws many times faster than a wide pen's outline and which look the same;
// into a picture (SVG), with the wide pen itself.
void drawCurve(QPainter &p, const QPolygonF &line, const QColor &colour, Qt::PenStyle style,
    double deviceRatio)
{
    if (p.paintEngine()->type() != QPaintEngine::Raster) {
        p.setPen(QPen(colour, 2.0, style, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(line);
        return;
    }
    QPen pen(colour, 1);
    // A cosmetic pen keeps its width of one device pixel whatever the painter's scale; the dash
    // lengths are then in device pixels too, hence the ratio below.
    pen.setCosmetic(true);
    if (style == Qt::DashLine) // the wide pen's dashes: 4 and 2 widths of 2 pixels
        pen.setDashPattern({8 * deviceRatio, 4 * deviceRatio});
    p.setPen(pen);
    // Two logical pixels in device pixels: 2 lines at a ratio of 1, 3 at 1.5, 4 at 2. Dividing k
    // by the ratio moves each line by exactly one device pixel.
    const int across = std::max(1, static_cast<int>(std::lround(2 * deviceRatio)));
    for (int k = 0; k < across; ++k) {
        const double d = k / deviceRatio;
        // The shift to the right thickens the steep parts of the curve, the shift downwards the
        // flat ones. At k = 0 both are the same line, so it is drawn once.
        p.drawPolyline(line.translated(d, 0));
        if (k > 0)
            p.drawPolyline(line.translated(0, d));
    }
}

} // namespace

// The view that shows the 10 dB band with room around it. Without both ends of the band, or with
// ends that do not ascend, it is the full range; the negated comparisons also catch NaN.
calc::SweepRange bandView(calc::SweepRange full, const std::optional<calc::Band> &band10dB)
{
    if (!band10dB || !band10dB->lowMHz || !band10dB->highMHz || !(full.lowMHz > 0)
        || !(*band10dB->highMHz > *band10dB->lowMHz))
        return full;
    const double low = logOf(*band10dB->lowMHz);
    const double high = logOf(*band10dB->highMHz);
    const double width = high - low;
    // One and a half band widths on each side, in decades, so the band fills the middle quarter
    // unless the full range cuts the view short. A band from 10 to 20 MHz gives about 3.54 to 56.6
    // MHz.
    return {std::max(full.lowMHz, std::pow(10.0, low - 1.5 * width)),
        std::min(full.highMHz, std::pow(10.0, high + 1.5 * width))};
}

ResponsePlot::ResponsePlot(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ResponsePlot"));
    setAccessibleName(QStringLiteral("Perdita di ritorno in funzione della frequenza"));
    // Focus by Tab and by click, without which keyPressEvent() would get no keys.
    setFocusPolicy(Qt::StrongFocus);
    // Moves are reported with no button held too; the pointer line and the readout depend on it.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent() must fill the whole widget before it can
    // return early.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Starts afresh with a new design. The band match of the previous one is dropped, so
// setBandMatch() has to come after this call. The signal goes out last, when the curves, peaks and
// view already agree.
void ResponsePlot::setCurves(
    std::vector<PlotCurve> curves, calc::SweepRange full, const PlotMarkers &markers)
{
    m_curves = std::move(curves);
    m_full = full;
    m_markers = markers;
    m_bandMatch.reset();
    m_why.clear();
    m_topDb = topOf(m_curves);
    findPeaks();
    m_view = bandView(m_full, m_markers.band10dB);
    update();
    emit viewChanged();
}

// Adds or removes the band overlay. The view stays as it is, so viewChanged() is not emitted.
void ResponsePlot::setBandMatch(std::optional<PlotBandMatch> match)
{
    m_bandMatch = match;
    update();
}

QString ResponsePlot::limitLabel() const
{
    if (!m_bandMatch)
        return {};
    return QString::fromUtf8("limite di Bode–Fano ")
        + QString::fromStdString(report::decibelsText(m_bandMatch->limitDb));
}

// Empties the plot and keeps the reason, which paintEvent() writes inside the frame. The zeroed
// full range makes hasCurves() false, which turns zooming, panning and the readout into no-ops.
void ResponsePlot::clear(const QString &why)
{
    m_curves.clear();
    m_peaks.clear();
    m_full = {};
    m_view = {};
    m_markers = {};
    m_bandMatch.reset();
    m_why = why;
    m_topDb = 30;
    update();
    emit viewChanged();
}

namespace {

// points() and secondPoints() return references, so the empty answer needs an object that outlives
// the call.
const std::vector<calc::ResponsePoint> noPoints;

} // namespace

// Swaps the curves and leaves the view, the markers and the band match alone, so a zoomed-in user
// stays where they were. The full range is not updated either: the new curves should cover the
// same one.
void ResponsePlot::replaceCurves(std::vector<PlotCurve> curves)
{
    m_curves = std::move(curves);
    m_topDb = topOf(m_curves);
    findPeaks();
    update();
}

// Keeps one peak per curve, at the same index as in m_curves. It must run after each change of the
// curves, as outOfViewNotes() pairs the two lists by index.
void ResponsePlot::findPeaks()
{
    m_peaks.clear();
    for (const PlotCurve &curve : m_curves) {
        const auto best = std::ranges::max_element(curve.points, [](const auto &a, const auto &b) {
            // NaN is no peak.
            return std::isnan(a.returnLossDb)
                || (!std::isnan(b.returnLossDb) && a.returnLossDb < b.returnLossDb);
        });
        // An empty curve still gets an entry, or the peaks of the curves after it would move to
        // the wrong names.
        m_peaks.push_back(best == curve.points.end() ? calc::ResponsePoint {} : *best);
    }
}

namespace {

// A peak's frequency to five digits, in its own unit: "14.334 MHz".
QString peakFrequency(double mhz)
{
    const report::FrequencyUnit unit = report::frequencyUnit(mhz);
    return QString::number(mhz * unit.perMHz, 'g', 5) + QLatin1Char(' ')
        + QString::fromLatin1(unit.name);
}

} // namespace

// The three texts go in with a single arg() call, so a "%2" inside a curve's name is not taken for
// a placeholder.
QString ResponsePlot::OutOfViewNote::text() const
{
    return QStringLiteral("%1: picco di %2 a %3, fuori vista").arg(curve, peak, at);
}

QString ResponsePlot::OutOfViewNote::brief() const
{
    return QStringLiteral("%1: picco a %2").arg(curve, at);
}

// One note for each curve whose peak the current view does not show, in the order of the curves.
// Worked out on each call, so it follows zooming and panning.
std::vector<ResponsePlot::OutOfViewNote> ResponsePlot::outOfViewNotes() const
{
    std::vector<OutOfViewNote> notes;
    if (!hasCurves())
        return notes;
    for (std::size_t i = 0; i < m_curves.size() && i < m_peaks.size(); ++i) {
        const calc::ResponsePoint &peak = m_peaks[i];
        // A peak without a positive frequency, or whose value is infinite or NaN, gets no note.
        if (!(peak.frequencyMHz > 0) || !std::isfinite(peak.returnLossDb))
            continue;
        const bool left = peak.frequencyMHz < m_view.lowMHz;
        // The view's ends count as in view. With a view of 20 to 30 MHz, a peak at 14.3 MHz is
        // noted on the left, one at 30 MHz not at all.
        if (!left && peak.frequencyMHz <= m_view.highMHz)
            continue;
        notes.push_back(
            {m_curves[i].name, QString::fromStdString(report::decibelsText(peak.returnLossDb)),
                peakFrequency(peak.frequencyMHz), left});
    }
    return notes;
}

// The points of the first curve, which is also the one the readout follows. The reference holds
// until the curves are next set or cleared.
const std::vector<calc::ResponsePoint> &ResponsePlot::points() const
{
    return m_curves.empty() ? noPoints : m_curves.front().points;
}

const std::vector<calc::ResponsePoint> &ResponsePlot::secondPoints() const
{
    return m_curves.size() < 2 ? noPoints : m_curves[1].points;
}

QString ResponsePlot::secondName() const
{
    return m_curves.size() < 2 ? QString() : m_curves[1].name;
}

// Guards the logarithms: a range that starts above zero and has some width gives a finite start
// and a span to divide by.
bool ResponsePlot::hasCurves() const
{
    return !m_curves.empty() && m_full.lowMHz > 0 && m_full.highMHz > m_full.lowMHz;
}

// Takes a wished-for view and fits it to the full range. A view too wide or too narrow is resized,
// one that sticks out is slid back in, and one with ends that are not finite or not ascending is
// ignored.
void ResponsePlot::setView(calc::SweepRange view)
{
    if (!hasCurves())
        return;
    const double fullLow = logOf(m_full.lowMHz);
    const double fullHigh = logOf(m_full.highMHz);
    double low = logOf(view.lowMHz);
    double high = logOf(view.highMHz);
    if (!(high > low) || !std::isfinite(low) || !std::isfinite(high))
        return;
    const double span = std::clamp(high - low, narrowestLogSpan, fullHigh - fullLow);
    // Clamping the middle rather than the ends keeps the zoom level at the borders. With a full
    // range of 1 to 100 MHz (0 to 2 decades), a request for -0.5 to 0.5 becomes 0 to 1, that is 1
    // to 10 MHz.
    const double middle = std::clamp(0.5 * (low + high), fullLow + span / 2, fullHigh - span / 2);
    low = middle - span / 2;
    high = middle + span / 2;
    // Going to logarithms and back can round an end just past the full range, hence the second
    // limit.
    m_view = {std::max(m_full.lowMHz, std::pow(10.0, low)),
        std::min(m_full.highMHz, std::pow(10.0, high))};
    update();
    emit viewChanged();
}

void ResponsePlot::showBandView()
{
    if (hasCurves())
        setView(bandView(m_full, m_markers.band10dB));
}

void ResponsePlot::showFullView()
{
    if (hasCurves())
        setView(m_full);
}

// Scales the view's width by factor around the frequency under x; below 1 zooms in. From 1 to 2
// decades with the anchor at 1.25, a factor of 0.8 gives 1.05 to 1.85, and the anchor still sits a
// quarter of the way across. At the borders setView() may slide the view, and the anchor with it.
void ResponsePlot::zoomAbout(double x, double factor)
{
    if (!hasCurves())
        return;
    const double anchor = logOf(frequencyAt(x));
    const double low = logOf(m_view.lowMHz);
    const double high = logOf(m_view.highMHz);
    setView({std::pow(10.0, anchor - (anchor - low) * factor),
        std::pow(10.0, anchor + (high - anchor) * factor)});
}

void ResponsePlot::panBy(double pixels)
{
    const QRectF area = plotArea();
    const double low = logOf(m_view.lowMHz);
    const double high = logOf(m_view.highMHz);
    // Moving the picture to the right brings lower frequencies into view, hence the minus. On a
    // 500 pixel area showing 1 to 2 decades, 100 pixels shift the view to 0.8 to 1.8.
    const double shift = -pixels / area.width() * (high - low);
    setView({std::pow(10.0, low + shift), std::pow(10.0, high + shift)});
}

// The rectangle inside the axes; the margins follow the font. On the left stand the turned title,
// the widest dB number ("60", the highest the axis goes) and a tick; above, one line for the
// design label and the peak notes; below, a tick, the frequency labels and the axis title.
QRectF ResponsePlot::plotArea() const
{
    const QFontMetricsF metrics(font());
    const double lineHeight = metrics.height();
    const double levelWidth = std::max(metrics.horizontalAdvance(QStringLiteral("10 dB")),
        metrics.horizontalAdvance(QStringLiteral("20 dB")));
    const double left = gap + lineHeight + gap + metrics.horizontalAdvance(QStringLiteral("60"))
        + gap + tickLength;
    const double top = gap + lineHeight + gap;
    const double right = width() - gap - levelWidth - gap;
    const double bottom = height() - (tickLength + gap / 2 + lineHeight + gap + lineHeight + gap);
    return {QPointF(left, top), QPointF(right, bottom)};
}

// The area, view and axis top gathered once, so that converting thousands of points does not
// measure the font each time. It is a snapshot: take a new one after a change of view, size or
// curves.
ResponsePlot::Mapping ResponsePlot::mapping() const
{
    const double low = logOf(m_view.lowMHz);
    return {plotArea(), low, logOf(m_view.highMHz) - low, m_topDb};
}

// Not limited to the area: a frequency outside the view lands outside it, which strokedCurve()
// needs for the lines that cross the edges.
double ResponsePlot::Mapping::x(double mhz) const
{
    return area.left() + (logOf(mhz) - logLow) / logSpan * area.width();
}

// Values are held to the axis, so an infinite return loss runs along the top and a negative one
// along the bottom. With a top of 40 dB and a height of 200 pixels, 10 dB lies 50 pixels above the
// bottom. NaN has to be filtered out beforehand.
double ResponsePlot::Mapping::y(double dB) const
{
    return area.bottom() - std::clamp(dB, 0.0, topDb) / topDb * area.height();
}

double ResponsePlot::xOf(double mhz) const
{
    return mapping().x(mhz);
}

// The inverse of Mapping::x(). A position in the margin gives a frequency beyond the view, without
// any limit.
double ResponsePlot::frequencyAt(double x) const
{
    const QRectF area = plotArea();
    const double low = logOf(m_view.lowMHz);
    const double share = (x - area.left()) / area.width();
    return std::pow(10.0, low + share * (logOf(m_view.highMHz) - low));
}

double ResponsePlot::yOf(double dB) const
{
    return mapping().y(dB);
}

LabelWidth ResponsePlot::labelWidth() const
{
    // The metrics are captured by value, so the function can outlive this call; it keeps measuring
    // with the font of that moment.
    return [metrics = QFontMetricsF(font())](
               const QString &text) { return metrics.horizontalAdvance(text); };
}

FrequencyTicks ResponsePlot::ticks() const
{
    if (!hasCurves())
        return {};
    const QRectF area = plotArea();
    // How far a label may stick out past the ends of the axis: the narrower side margin less two
    // pixels, so that it is not cut at the widget's edge.
    const double overhang = std::min(area.left(), width() - area.right()) - 2;
    FrequencyTicks t = frequencyTicks({m_view.lowMHz, m_view.highMHz, area.width()}, labelWidth(),
        QFontMetricsF(font()).horizontalAdvance(QStringLiteral("0")), overhang);
    // The tick positions count from the left end of the axis; here they become widget coordinates.
    for (FrequencyTick &tick : t.major)
        tick.x += area.left();
    for (FrequencyTick &tick : t.minor)
        tick.x += area.left();
    return t;
}

// The curve in widget pixels, thinned to at most four vertices per pixel column. However dense the
// sweep, a plot 600 pixels wide gets about 2400 vertices at most, which keeps repainting during a
// drag cheap.
QPolygonF ResponsePlot::strokedCurve(std::size_t curve) const
{
    QPolygonF line;
    if (curve >= m_curves.size() || !hasCurves())
        return line;
    const std::vector<calc::ResponsePoint> &curvePoints = m_curves[curve].points;
    const Mapping map = mapping();
    // From the last point before the view to the first after it.
    auto first = std::ranges::lower_bound(
        curvePoints, m_view.lowMHz, {}, &calc::ResponsePoint::frequencyMHz);
    auto last = std::ranges::upper_bound(
        curvePoints, m_view.highMHz, {}, &calc::ResponsePoint::frequencyMHz);
    // One more point on each side carries the line right to the edges of the plot; paintEvent()
    // clips what sticks out.
    if (first != curvePoints.begin())
        --first;
    if (last != curvePoints.end())
        ++last;
    // One column of pixels keeps its first, lowest, highest and last points, in their order:
    // the line looks the same, and a dip narrower than a pixel keeps its depth.
    struct Column
    {
        long index = 0;
        // Low and high are meant as seen on the screen: y grows downwards, so low has the largest
        // y and the smallest return loss.
        QPointF first, low, high, last;
        std::size_t count = 0;
    };
    std::optional<Column> column;
    // Writes out the finished column. The two extremes go in order of x so the line does not run
    // backwards, and a point that plays two roles in a row is written once: if the first point is
    // also the lowest, three vertices remain.
    const auto flush = [&] {
        if (!column)
            return;
        line << column->first;
        if (column->count > 1) {
            const bool lowFirst = column->low.x() <= column->high.x();
            const QPointF a = lowFirst ? column->low : column->high;
            const QPointF b = lowFirst ? column->high : column->low;
            if (a != column->first)
                line << a;
            if (b != a)
                line << b;
            if (column->last != b)
                line << column->last;
        }
    };
    for (auto it = first; it != last; ++it) {
        if (std::isnan(it->returnLossDb))
            continue;
        const QPointF at(map.x(it->frequencyMHz), map.y(it->returnLossDb));
        const long index = std::lround(std::floor(at.x()));
        if (!column || column->index != index) {
            flush();
            // The first point of a column takes all four roles until others replace it.
            column = Column {index, at, at, at, at, 1};
            continue;
        }
        ++column->count;
        column->last = at;
        if (at.y() > column->low.y())
            column->low = at;
        if (at.y() < column->high.y())
            column->high = at;
    }
    // A column is written when the next one begins; the last has no next, so it is written here.
    flush();
    return line;
}

QString ResponsePlot::readoutAt(double x) const
{
    if (!hasCurves())
        return {};
    const double f = frequencyAt(x);
    const std::optional<double> rl = interpolated(points(), f);
    // Enough digits for the view: a band of a few hundred hertz needs eight.
    const double span = std::max(m_view.highMHz - m_view.lowMHz, 1e-12);
    // The finer the view is against f, the more digits. At 14.2 MHz in a view 300 Hz wide the
    // ratio is about 47000, its logarithm rounds up to 5, and 8 digits result; a view of 1 to 100
    // MHz falls to the minimum of 4.
    const int digits = std::clamp(static_cast<int>(std::ceil(std::log10(f / span))) + 3, 4, 12);
    // The unit comes from the view's upper end, not from f, so it does not change while the
    // pointer moves across.
    const report::FrequencyUnit unit = report::frequencyUnit(m_view.highMHz);
    QString text = QStringLiteral("f = %1 %2")
                       .arg(shortNumber(f * unit.perMHz, digits), QString::fromLatin1(unit.name));
    // Outside the curve's points there is no value, and the frequency stands alone.
    if (rl)
        text += std::isinf(*rl) && *rl > 0
            ? QStringLiteral(", RL: adattamento perfetto")
            : QStringLiteral(", RL = ") + QString::fromStdString(report::decibelsText(*rl));
    return text;
}

QString ResponsePlot::verticalTitle() const
{
    QString full = QStringLiteral("Perdita di ritorno [dB]");
    // The title is written upwards, so its length has to fit the plot's height.
    if (QFontMetricsF(font()).horizontalAdvance(full) <= plotArea().height())
        return full;
    return QStringLiteral("RL [dB]");
}

QString ResponsePlot::designLabel() const
{
    // In the axis's unit, so that the marker reads against the axis's labels.
    return QStringLiteral("f = ")
        + QString::fromStdString(
            report::frequencyText(m_markers.designMHz, report::frequencyUnit(m_view.highMHz)));
}

QSize ResponsePlot::sizeHint() const
{
    return {720, 420};
}

QSize ResponsePlot::minimumSizeHint() const
{
    return {360, 220};
}

// Paints from back to front: later steps lie over earlier ones, so their order matters. The 10 dB
// band and the grid come first, then levels, design line and frame, then the curves, and over them
// the band match, legend, notes and pointer.
void ResponsePlot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QFontMetricsF metrics(font());
    const double lineHeight = metrics.height();
    const Mapping map = mapping();
    const QRectF area = map.area;
    // Too small to draw axes in; the background is already filled.
    if (area.width() < 20 || area.height() < 20)
        return;
    const auto xAt = [&map](double mhz) { return map.x(mhz); };
    const auto yAt = [&map](double dB) { return map.y(dB); };

    if (!hasCurves()) {
        p.setPen(Qt::black);
        p.drawRect(area);
        if (!m_why.isEmpty())
            p.drawText(
                area.adjusted(gap, gap, -gap, -gap), Qt::AlignCenter | Qt::TextWordWrap, m_why);
        return;
    }

    // The 10 dB band, shaded where it is in view.
    if (m_markers.band10dB) {
        // An end the band lacks is taken as the edge of the plot, so a band open on one side is
        // shaded up to there.
        const double low
            = m_markers.band10dB->lowMHz ? xAt(*m_markers.band10dB->lowMHz) : area.left();
        const double high
            = m_markers.band10dB->highMHz ? xAt(*m_markers.band10dB->highMHz) : area.right();
        const QRectF band(QPointF(std::max(low, area.left()), area.top()),
            QPointF(std::min(high, area.right()), area.bottom()));
        // A band wholly out of view comes out with its ends crossed, and so a negative width.
        if (band.width() > 0)
            p.fillRect(band, bandShade);
    }

    // Grid: the minor frequencies faintly, the labelled ones and each dB step clearly.
    // Each set of lines in one call.
    const FrequencyTicks t = ticks();
    // A vertical line at each tick from y0 to y1.
    const auto verticals = [](const std::vector<FrequencyTick> &ticks, double y0, double y1,
                               std::vector<QLineF> &into) {
        std::ranges::transform(ticks, std::back_inserter(into),
            [&](const FrequencyTick &tick) { return QLineF(tick.x, y0, tick.x, y1); });
    };
    std::vector<QLineF> lines;
    // Eight more for the dB lines: at the highest axis, 60 dB in steps of 10, there are seven
    // ticks.
    lines.reserve(t.minor.size() + t.major.size() + 8);
    verticals(t.minor, area.top(), area.bottom(), lines);
    p.setPen(minorGridColour);
    p.drawLines(lines.data(), static_cast<int>(lines.size()));
    lines.clear();
    verticals(t.major, area.top(), area.bottom(), lines);
    // A label every 10 dB, or every 20 dB where the plot is too low for one every 10.
    const int dBStep = area.height() * 10 / m_topDb >= 1.5 * lineHeight ? 10 : 20;
    // The axis top is a multiple of ten, so the cast loses nothing. For the step above: at a top
    // of 60 dB and a line height of 16, a height of 180 gives 30 pixels per 10 dB, over the 24
    // needed, and a height of 120 only 20, so labels go every 20 dB.
    const int topDb = static_cast<int>(m_topDb);
    // The lines at 0 dB and at the top are left out: the frame draws them.
    for (int dB = dBStep; dB < topDb; dB += dBStep)
        lines.emplace_back(QPointF(area.left(), yAt(dB)), QPointF(area.right(), yAt(dB)));
    p.setPen(gridColour);
    p.drawLines(lines.data(), static_cast<int>(lines.size()));

    // Ticks and their labels.
    lines.clear();
    verticals(t.minor, area.bottom(), area.bottom() + tickLength / 2, lines);
    verticals(t.major, area.bottom(), area.bottom() + tickLength, lines);
    for (int dB = 0; dB <= topDb; dB += dBStep)
        lines.emplace_back(
            QPointF(area.left() - tickLength, yAt(dB)), QPointF(area.left(), yAt(dB)));
    p.setPen(Qt::black);
    p.drawLines(lines.data(), static_cast<int>(lines.size()));
    for (const FrequencyTick &tick : t.major) {
        const double w = metrics.horizontalAdvance(tick.label);
        p.drawText(QRectF(tick.x - w / 2, area.bottom() + tickLength + gap / 2, w, lineHeight),
            Qt::AlignCenter | Qt::TextDontClip, tick.label);
    }
    for (int dB = 0; dB <= topDb; dB += dBStep) {
        const double y = yAt(dB);
        p.drawText(QRectF(0, y - lineHeight / 2, area.left() - tickLength - gap / 2, lineHeight),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(dB));
    }

    // Axis titles.
    p.drawText(QRectF(area.left(), height() - gap - lineHeight, area.width(), lineHeight),
        Qt::AlignCenter, QStringLiteral("Frequenza [%1]").arg(t.unit));
    // After the turn by -90 degrees the x axis points up the screen, so the box is as wide as the
    // plot is high and centred on its middle. Restoring brings back the upright axes for what
    // follows.
    p.save();
    p.translate(gap, area.center().y());
    p.rotate(-90);
    p.drawText(
        QRectF(-area.height() / 2, 0, area.height(), lineHeight), Qt::AlignCenter, verticalTitle());
    p.restore();

    // Switched on only now, so that the grid and tick lines before it stay sharp.
    p.setRenderHint(QPainter::Antialiasing);

    // The 10 dB and 20 dB levels, named in the margin at the right, off the curve.
    for (const Level &level : levels) {
        const double y = yAt(level.dB);
        p.setPen(QPen(level.colour, 1.5, Qt::DashLine));
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        p.drawText(QRectF(area.right() + gap, y - lineHeight / 2, width() - area.right() - gap,
                       lineHeight),
            Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(level.text));
    }

    // The design frequency, named above the plot.
    const double xDesign = xAt(m_markers.designMHz);
    // Half a pixel of tolerance, so that rounding does not hide the line when the view begins or
    // ends exactly at f.
    const bool designInView = xDesign >= area.left() - 0.5 && xDesign <= area.right() + 0.5;
    if (designInView) {
        p.setPen(QPen(designColour, 1.5, Qt::DashDotLine));
        p.drawLine(QPointF(xDesign, area.top()), QPointF(xDesign, area.bottom()));
    }
    const QString designText = designLabel();
    const double designWidth = metrics.horizontalAdvance(designText);
    // The label stays even when f is out of view, pushed to the edge on that side. The peak notes
    // below are laid out around this position.
    const double textLeft = std::clamp(xDesign - designWidth / 2, 0.0, width() - designWidth - 1);
    p.setPen(designColour);
    p.drawText(QRectF(textLeft, gap, designWidth + 1, lineHeight), Qt::AlignCenter, designText);

    // The frame under the curves, so that a curve along the 0 dB axis is seen over it.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    p.drawRect(area);
    p.setRenderHint(QPainter::Antialiasing);

    // The curves, cut where a value is undefined; above the top of the axis they run along it.
    p.setClipRect(area.adjusted(0, -1, 1, 1));
    for (std::size_t i = 0; i < m_curves.size(); ++i)
        drawCurve(p, strokedCurve(i), m_curves[i].colour, m_curves[i].style, devicePixelRatioF());
    // The texts that follow reach into the margins.
    p.setClipping(false);

    // Where the return loss at f leaves the top of the axis: a mark there, with its value.
    const double atDesign = m_markers.returnLossAtDesignDb;
    // An infinite value passes this test too. There is a first curve to take the colour from,
    // since the case without curves returned earlier.
    if (designInView && atDesign > m_topDb) {
        QPainterPath arrow;
        arrow.moveTo(xDesign, area.top() + 1);
        arrow.lineTo(xDesign - 5, area.top() + 9);
        arrow.lineTo(xDesign + 5, area.top() + 9);
        arrow.closeSubpath();
        p.fillPath(arrow, m_curves.front().colour);
        // Written as the summary writes it.
        const QString value = QString::fromStdString(report::decibelsText(atDesign));
        const double w = metrics.horizontalAdvance(value);
        // To the right of the mark, or to its left where the text would cross the plot's right
        // edge.
        const double left = xDesign + 8 + w < area.right() ? xDesign + 8 : xDesign - 8 - w;
        p.setPen(m_curves.front().colour);
        p.drawText(QRectF(left, area.top() + 2, w + 1, lineHeight), Qt::AlignCenter, value);
    }

    // A band design's band, its worst point and the Bode–Fano limit of the load.
    if (m_bandMatch) {
        const QRectF band(QPointF(std::max(xAt(m_bandMatch->lowMHz), area.left()), area.top()),
            QPointF(std::min(xAt(m_bandMatch->highMHz), area.right()), area.bottom()));
        if (band.width() > 0)
            p.fillRect(band, bandMatchShade);
        // Without a finite limit there is no line. One above the axis is drawn along its top,
        // while the label still gives the true figure.
        if (std::isfinite(m_bandMatch->limitDb)) {
            const double y = yAt(std::min(m_bandMatch->limitDb, m_topDb));
            p.setPen(QPen(limitColour, 1.5, Qt::DashDotLine));
            p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
            const QString text = limitLabel();
            p.drawText(
                QRectF(area.left() + gap, y - lineHeight - 1, area.width() - 2 * gap, lineHeight),
                Qt::AlignRight | Qt::AlignVCenter, text);
        }
        const QPointF worst(
            xAt(m_bandMatch->worstMHz), yAt(std::min(m_bandMatch->worstDb, m_topDb)));
        if (area.adjusted(-1, -1, 1, 1).contains(worst)) {
            p.setPen(QPen(limitColour, 2));
            p.setBrush(Qt::white);
            p.drawEllipse(worst, 4, 4);
            p.setBrush(Qt::NoBrush);
        }
    }

    // A legend where there is more than one curve.
    if (m_curves.size() > 1) {
        double widest = 0;
        for (const PlotCurve &c : m_curves)
            widest = std::max(widest, metrics.horizontalAdvance(c.name));
        p.setPen(gridColour);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(area.left() + gap / 2, area.top() + gap / 2, 3 * gap + 20 + widest,
            static_cast<double>(m_curves.size()) * lineHeight + gap));
        // The focus frame at the end is a rectangle around the whole widget: with a white brush
        // still set it would cover the plot.
        p.setBrush(Qt::NoBrush);
        double y = area.top() + gap;
        for (const PlotCurve &c : m_curves) {
            p.setPen(QPen(c.colour, 2.0, c.style));
            p.drawLine(QPointF(area.left() + gap, y + lineHeight / 2),
                QPointF(area.left() + gap + 20, y + lineHeight / 2));
            p.setPen(Qt::black);
            // Text placed at a point sits on its baseline, hence the ascent.
            p.drawText(QPointF(area.left() + 2 * gap + 20, y + metrics.ascent()), c.name);
            y += lineHeight;
        }
    }

    // Where a curve's peak lies outside the view: in the margin above the plot, on the side it
    // lies to of f's label, over no curve; the notes of one side on one line, shortened to the
    // frequency alone ("Componenti reali: picco a 14.334 MHz") where the whole is too wide.
    {
        QStringList toLeft;
        QStringList toRight;
        QStringList shortLeft;
        QStringList shortRight;
        for (const OutOfViewNote &note : outOfViewNotes()) {
            (note.left ? toLeft : toRight) << note.text();
            (note.left ? shortLeft : shortRight) << note.brief();
        }
        // The full notes if they fit, else the brief ones. Those are cut from the left if still
        // too wide, which keeps the end of the text, where the last frequency stands.
        const auto fitted = [&](const QString &whole, const QString &brief, double room) {
            if (metrics.horizontalAdvance(whole) <= room)
                return whole;
            return metrics.elidedText(brief, Qt::ElideLeft, room);
        };
        p.setPen(Qt::black);
        if (!toRight.isEmpty()) {
            const double from = std::max(area.left(), textLeft + designWidth + 2 * gap);
            const QRectF box(from, gap, std::max(0.0, width() - gap - from), lineHeight);
            const QString arrow = QStringLiteral(" →");
            p.drawText(box,
                fitted(toRight.join(QStringLiteral("; ")) + arrow,
                    shortRight.join(QStringLiteral("; ")) + arrow, box.width()),
                QTextOption(Qt::AlignRight | Qt::AlignVCenter));
        }
        if (!toLeft.isEmpty()) {
            // Ends two gaps before the design label: with the label at 200 and a gap of 6, the box
            // runs from 6 to 188. Held at zero where the label leaves no room.
            const QRectF box(gap, gap, std::max(0.0, textLeft - 3 * gap), lineHeight);
            const QString arrow = QStringLiteral("← ");
            p.drawText(box,
                fitted(arrow + toLeft.join(QStringLiteral("; ")),
                    arrow + shortLeft.join(QStringLiteral("; ")), box.width()),
                QTextOption(Qt::AlignLeft | Qt::AlignVCenter));
        }
    }

    // The pointer's frequency.
    if (m_pointerX && *m_pointerX >= area.left() && *m_pointerX <= area.right()) {
        p.setPen(QPen(pointerColour, 1, Qt::DotLine));
        p.drawLine(QPointF(*m_pointerX, area.top()), QPointF(*m_pointerX, area.bottom()));
    }

    p.setRenderHint(QPainter::Antialiasing, false);
    if (hasFocus()) {
        p.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void ResponsePlot::wheelEvent(QWheelEvent *event)
{
    // Qt gives 120 for one notch of a common wheel; finer wheels send fractions, and half a notch
    // zooms by the square root of 0.8. Equal turns forwards and back cancel out, since the factors
    // multiply to 1.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0 || !hasCurves()) {
        // Left to the parent, so that a sideways turn, or a turn over an empty plot, can still
        // scroll what surrounds it.
        event->ignore();
        return;
    }
    zoomAbout(event->position().x(), std::pow(0.8, notches));
    event->accept();
}

void ResponsePlot::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && hasCurves()) {
        m_dragX = event->position().x();
        // The view at the press, from which each later move is measured.
        m_dragView = m_view;
        setCursor(Qt::ClosedHandCursor);
    }
    QWidget::mousePressEvent(event);
}

void ResponsePlot::mouseMoveEvent(QMouseEvent *event)
{
    const double x = event->position().x();
    if (m_dragX) {
        const double dragged = x - *m_dragX;
        // Back to the view at the press before panning by the whole distance since then. Panning
        // from the current view would add the earlier moves again with each event.
        m_view = m_dragView;
        panBy(dragged);
    }
    m_pointerX = x;
    update();
    // Sent after the pan, so the readout is for the view now shown.
    emit readoutChanged(readoutAt(x));
}

void ResponsePlot::mouseReleaseEvent(QMouseEvent *event)
{
    // The release of any button ends the drag.
    m_dragX.reset();
    unsetCursor();
    QWidget::mouseReleaseEvent(event);
}

void ResponsePlot::mouseDoubleClickEvent(QMouseEvent *event)
{
    // QWidget's own handler is not called: it would pass the event on to mousePressEvent() and
    // begin a drag.
    showBandView();
    event->accept();
}

void ResponsePlot::keyPressEvent(QKeyEvent *event)
{
    const QRectF area = plotArea();
    switch (event->key()) {
    case Qt::Key_Home:
        showBandView();
        break;
    case Qt::Key_End:
        showFullView();
        break;
    case Qt::Key_Plus:
    // On many keyboards plus shares its key with the equals sign; accepting both spares the Shift
    // key.
    case Qt::Key_Equal:
        zoomAbout(area.center().x(), 0.8);
        break;
    case Qt::Key_Minus:
        // 1.25 is the inverse of 0.8, so plus and minus undo each other, except where a limit of
        // the view cuts in.
        zoomAbout(area.center().x(), 1.25);
        break;
    case Qt::Key_Left:
        // A positive distance moves the picture to the right, so Left goes to lower frequencies, a
        // tenth of the view at a time.
        panBy(area.width() / 10);
        break;
    case Qt::Key_Right:
        panBy(-area.width() / 10);
        break;
    default:
        QWidget::keyPressEvent(event);
        // Returns before the event is accepted, so keys not used here can go on to the parent.
        return;
    }
    event->accept();
}

void ResponsePlot::leaveEvent(QEvent *event)
{
    m_pointerX.reset();
    update();
    // An empty text tells the receiver that there is no longer a position to read.
    emit readoutChanged({});
    QWidget::leaveEvent(event);
}

} // namespace velunor::window
