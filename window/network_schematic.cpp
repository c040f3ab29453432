/*
 * Lays out a ladder as rectangles and texts and paints it between a generator at the left and a
 * load at the right. layOut() walks the elements once, moving a left edge along by each column's
 * width, so the frame, the load and the total size follow from the widths of the texts.
 * setNetwork() and clear() store a new layout, fix the widget's size from it and ask for a
 * repaint; paintEvent() draws from what they stored. Measuring and painting must both use
 * schematicFont(), or the texts would not fit their boxes.
 */
#include "window/network_schematic.h"

#include "report/network_choice.h"
#include "window/accessible.h"
#include "window/controls.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace velunor::window {

namespace {

constexpr double generatorRail = 25; // the generator's side of both rails
constexpr double frameLeft = 86; // the network's frame, as in the main window's picture
constexpr double frameTop = 12;
constexpr double frameBottom = 170;
constexpr double columnGap = 8; // between a column's widest thing and its neighbour
constexpr double seriesCapacitorWidth = 12;
constexpr double seriesInductorWidth = 44;
constexpr double shuntLead = 14; // from a shunt column's left to its symbol
constexpr double shuntTextGap = 12; // from a shunt symbol to its texts
constexpr double loadGap = 38; // from the network's frame to the load

QFont schematicFont()
{
    QFont font = windowFont(); // the window's face, as the main window's picture has it
    // Pixels rather than points, because the boxes and symbols around the texts are placed in
    // fixed pixels.
    font.setPixelSize(12);
    return font;
}

void drawJunction(QPainter &p, QPointF at)
{
    p.setBrush(Qt::black);
    p.drawEllipse(at, 2, 2);
    // Without this, outlines drawn later, such as the load's bar, would be filled black.
    p.setBrush(Qt::NoBrush);
}

void drawBar(QPainter &p, const QRectF &bar)
{
    p.fillRect(bar, Qt::white);
    p.drawRect(bar);
}

void drawSource(QPainter &p, QPointF centre)
{
    p.drawEllipse(centre, 12, 12);
    QPainterPath sine;
    sine.moveTo(centre.x() - 8, centre.y());
    // One cubic for the upper half wave and one for the lower; control points 7 pixels off the
    // axis give crests of 5.25 pixels.
    sine.cubicTo(
        centre.x() - 6, centre.y() - 7, centre.x() - 2, centre.y() - 7, centre.x(), centre.y());
    sine.cubicTo(
        centre.x() + 2, centre.y() + 7, centre.x() + 6, centre.y() + 7, centre.x() + 8, centre.y());
    p.drawPath(sine);
}

void drawElement(QPainter &p, const DrawnElement &e, const LadderDrawing &d)
{
    const QRectF &s = e.symbol;
    const double top = d.topRail;
    const double bottom = d.bottomRail;
    if (e.position == calc::Position::Series) {
        // The rail is broken where the element sits.
        p.setPen(QPen(Qt::white, 1));
        // Works only on a rail already painted, so the rails come before the elements. A pixel is
        // left at either end to keep the rail joined to the symbol.
        p.drawLine(QPointF(s.left() + 1, top), QPointF(s.right() - 1, top));
        // Black again for the symbol and texts, and for a following shunt element, which sets no
        // pen of its own.
        p.setPen(QPen(Qt::black, 1));
        if (e.kind == calc::ElementKind::Capacitor) {
            // The 12-pixel symbol has a 3-pixel lead at either side, which leaves the plates 6
            // pixels apart.
            p.drawLine(QPointF(s.left(), top), QPointF(s.left() + 3, top));
            p.drawLine(QPointF(s.right() - 3, top), QPointF(s.right(), top));
            p.drawLine(QPointF(s.left() + 3, s.top()), QPointF(s.left() + 3, s.bottom()));
            p.drawLine(QPointF(s.right() - 3, s.top()), QPointF(s.right() - 3, s.bottom()));
        } else {
            // Four half circles in a row: a width of 44 gives turns of 11, rising 5.5 above the
            // rail. Qt takes arc angles in sixteenths of a degree.
            const double turn = s.width() / 4;
            for (int i = 0; i < 4; ++i)
                p.drawArc(QRectF(s.left() + i * turn, top - turn / 2, turn, turn), 0, 180 * 16);
        }
    } else {
        const double x = s.center().x();
        p.drawLine(QPointF(x, top), QPointF(x, s.top()));
        p.drawLine(QPointF(x, s.bottom()), QPointF(x, bottom));
        if (e.kind == calc::ElementKind::Capacitor) {
            p.drawLine(QPointF(s.left(), s.top()), QPointF(s.right(), s.top()));
            p.drawLine(QPointF(s.left(), s.bottom()), QPointF(s.right(), s.bottom()));
        } else {
            // Four half circles stacked: a height of 40 gives turns of 10. The negative span runs
            // clockwise from the top, so they bulge right to x + 5, short of the texts at x + 12.
            const double turn = s.height() / 4;
            for (int i = 0; i < 4; ++i)
                p.drawArc(QRectF(x - turn / 2, s.top() + i * turn, turn, turn), 90 * 16, -180 * 16);
        }
        drawJunction(p, {x, top});
        drawJunction(p, {x, bottom});
    }
    p.drawText(e.nameBox, Qt::AlignCenter, e.name);
    p.drawText(e.valueBox, Qt::AlignCenter, e.value);
}

} // namespace

LadderDrawing layOut(const calc::Network &network, const QFont &font)
{
    const QFontMetricsF metrics(font);
    const double lineHeight = metrics.height();
    LadderDrawing d;
    d.generator = QRectF(10, 70, 51, 80);
    const std::vector<std::string> names = calc::elementNames(network);
    double left = frameLeft + 10;
    // Names and elements are paired by index, so the network must have at least as many elements
    // as names.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const calc::NetworkElement &element = network.elements[i];
        DrawnElement e;
        e.position = element.position;
        e.kind = element.kind;
        e.name = QString::fromStdString(names[i]);
        e.value = QString::fromStdString(report::elementValueText(element));
        // The extra pixel gives the text a little room in its box.
        const double nameWidth = metrics.horizontalAdvance(e.name) + 1;
        const double valueWidth = metrics.horizontalAdvance(e.value) + 1;
        const double texts = std::max(nameWidth, valueWidth);
        double width = 0;
        if (element.position == calc::Position::Series) {
            const double symbolWidth = element.kind == calc::ElementKind::Capacitor
                ? seriesCapacitorWidth
                : seriesInductorWidth;
            // The wider of symbol and texts sets the column. An inductor with 60-pixel texts takes
            // 60 + 16 = 76; starting at 96, its centre is 134 and its symbol runs from 112 to 156.
            width = std::max(symbolWidth, texts) + 2 * columnGap;
            const double centre = left + width / 2;
            // The capacitor's box straddles the rail; the inductor's stands on it, an eighth of
            // its width high, which is the radius of one turn.
            e.symbol = element.kind == calc::ElementKind::Capacitor
                ? QRectF(centre - symbolWidth / 2, d.topRail - 8, symbolWidth, 16)
                : QRectF(centre - symbolWidth / 2, d.topRail - symbolWidth / 8, symbolWidth,
                    symbolWidth / 8);
            e.nameBox = QRectF(
                centre - nameWidth / 2, d.topRail - 12 - lineHeight, nameWidth, lineHeight);
            e.valueBox = QRectF(centre - valueWidth / 2, d.topRail + 12, valueWidth, lineHeight);
        } else {
            // Texts stand beside the symbol, so their width adds to the column instead of
            // competing with the symbol's: 60-pixel texts take 14 + 12 + 60 + 8 = 94.
            width = shuntLead + shuntTextGap + texts + columnGap;
            const double x = left + shuntLead;
            // The plates lie at 103 and 108 and the turns span 82 to 122; drawElement() wires
            // either symbol to both rails.
            e.symbol = element.kind == calc::ElementKind::Capacitor ? QRectF(x - 6, 103, 12, 5)
                                                                    : QRectF(x - 4, 82, 8, 40);
            const double textLeft = x + shuntTextGap;
            e.nameBox = QRectF(textLeft, 101 - lineHeight, nameWidth, lineHeight);
            e.valueBox = QRectF(textLeft, 105, valueWidth, lineHeight);
        }
        d.elements.push_back(e);
        left += width;
    }
    // An empty or narrow ladder still gets a frame 120 pixels wide. Columns of 76 and 94 move left
    // from 96 to 266, so the frame ends at 276 and the load stands at 314.
    const double frameRight = std::max(left + 10, frameLeft + 120);
    d.network = QRectF(QPointF(frameLeft, frameTop), QPointF(frameRight, frameBottom));
    const double loadX = frameRight + loadGap;
    d.load = QRectF(loadX - 4, 77, 9, 35);
    // The label starts 8 pixels right of loadX, where paintEvent() writes it, and 12 pixels of
    // margin follow.
    const double right = loadX + 8 + metrics.horizontalAdvance(QStringLiteral("ZL")) + 12;
    // Rounded up, so that a fraction of a pixel is not cut off the right margin.
    d.size = QSize(static_cast<int>(std::ceil(right)), 181);
    return d;
}

NetworkSchematic::NetworkSchematic(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("NetworkSchematic"));
    setAccessibleName(QStringLiteral("Schema della rete scelta"));
    // Reached by Tab, so that a screen reader reads the description.
    setFocusPolicy(Qt::StrongFocus);
    // Qt then skips erasing the background, so paintEvent() has to fill the whole widget before it
    // draws.
    setAttribute(Qt::WA_OpaquePaintEvent);
    clear({});
}

void NetworkSchematic::setNetwork(const calc::Network &network)
{
    m_drawing = layOut(network, schematicFont());
    m_shown = true;
    m_why.clear();
    // The width changes with the network, so the size is fixed anew each time.
    setFixedSize(m_drawing.size);
    setAccessibleDescription(spoken(QString::fromStdString(report::networkDescription(network))));
    // Two networks can have drawings of equal size, and then no resize would bring a repaint.
    update();
}

void NetworkSchematic::clear(const QString &why)
{
    // An empty network is laid out for its size alone; paintEvent() returns before drawing its
    // generator, frame or load.
    m_drawing = layOut(calc::Network {}, schematicFont());
    m_shown = false;
    m_why = why;
    // The 200 extra pixels give the reason room to wrap. The stored drawing keeps its narrower
    // size.
    setFixedSize(m_drawing.size.width() + 200, m_drawing.size.height());
    setAccessibleDescription(why);
    update();
}

QSize NetworkSchematic::sizeHint() const
{
    // Both setters fix the size, so the current size is the one a layout should give.
    return size();
}

void NetworkSchematic::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const LadderDrawing &d = m_drawing;
    // Takes the widget's width, not the drawing's, because clear() makes the widget wider than its
    // layout.
    const QRect picture(0, 0, width(), d.size.height());
    p.fillRect(picture, Qt::white);
    p.setPen(QPen(Qt::black, 1));
    p.setFont(schematicFont());
    p.drawRect(picture.adjusted(0, 0, -4, -3));
    if (!m_shown) {
        p.drawText(picture.adjusted(10, 10, -14, -13), Qt::AlignCenter | Qt::TextWordWrap, m_why);
        return;
    }
    // The bar's centre, half a pixel right of the loadX used in layOut(), so that the wires meet
    // the middle of the bar.
    const double loadX = d.load.center().x();
    p.drawLine(QPointF(generatorRail, d.topRail), QPointF(loadX, d.topRail));
    p.drawLine(QPointF(generatorRail, d.bottomRail), QPointF(loadX, d.bottomRail));

    // Generator: internal impedance Zs in series with the source Vs.
    p.drawRect(d.generator);
    // The wires fill the gaps between fixed parts: the bar spans 75 to 109 and the source's circle
    // 122 to 146, down to the rail at 159.
    p.drawLine(QPointF(generatorRail, d.topRail), QPointF(generatorRail, 75));
    drawBar(p, QRectF(21, 75, 9, 34));
    p.drawText(QPointF(33, 96), QStringLiteral("Zs"));
    p.drawLine(QPointF(generatorRail, 109), QPointF(generatorRail, 122));
    drawSource(p, {generatorRail, 134});
    p.drawText(QPointF(40, 139), QStringLiteral("Vs"));
    p.drawLine(QPointF(generatorRail, 146), QPointF(generatorRail, d.bottomRail));

    p.drawRect(d.network);
    // Smooth edges are for the elements' arcs and dots; the hint goes off again before the load's
    // straight lines.
    p.setRenderHint(QPainter::Antialiasing);
    for (const DrawnElement &e : d.elements)
        drawElement(p, e, d);
    p.setRenderHint(QPainter::Antialiasing, false);

    // Load.
    p.drawLine(QPointF(loadX, d.topRail), QPointF(loadX, d.load.top()));
    drawBar(p, d.load);
    p.drawText(QPointF(d.load.right() + 3, 98), QStringLiteral("ZL"));
    p.drawLine(QPointF(loadX, d.load.bottom()), QPointF(loadX, d.bottomRail));

    // Drawn last, so that no fill covers it.
    if (hasFocus()) {
        p.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

} // namespace velunor::window
