/*
 * Paints the circuit as a fixed pixel picture. drawSchematic lays down a white ground and the two
 * rails first, then puts the parts over them, so the bars and the inductor can hide the stretch of
 * rail they replace. The helpers share the painter's state: each expects a black pen one pixel
 * wide and an empty brush, and leaves them that way for the next. SchematicView fixes its size to
 * the picture and passes its paint events to drawSchematic.
 */
#include "window/schematic.h"

#include "window/controls.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace velunor::window {

namespace {

// The y of the two wires. The shunt capacitors and the inductor follow these constants, but bars,
// plates and leads also use literal coordinates, so moving a rail means moving those too.
constexpr int topRail = 44;
constexpr int bottomRail = 159;

// An impedance drawn as a bar, white inside so that a rail through it is hidden.
void drawBar(QPainter &p, int x1, int y1, int x2, int y2)
{
    // A QRect made from two points includes both, so 21, 75, 30, 109 gives a width of 9 and a
    // height of 34. drawRect outlines one pixel more each way, which puts the edges on x2 = 30 and
    // y2 = 109, where the next lead starts.
    const QRect bar(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
    p.fillRect(bar, Qt::white);
    p.drawRect(bar);
}

void drawJunction(QPainter &p, int x, int y)
{
    // The brush is emptied again afterwards, or the next bar's outline would be filled black.
    p.setBrush(Qt::black);
    p.drawEllipse(QPoint(x, y), 2, 2);
    p.setBrush(Qt::NoBrush);
}

// A shunt capacitor between the rails, plates 13 pixels wide at y = 103 and 108.
void drawShuntCapacitor(QPainter &p, int x)
{
    p.drawLine(x, topRail, x, 103);
    p.drawLine(x - 6, 103, x + 6, 103);
    p.drawLine(x - 6, 108, x + 6, 108);
    p.drawLine(x, 108, x, bottomRail);
    drawJunction(p, x, topRail);
    drawJunction(p, x, bottomRail);
    p.drawText(x - 16, 110, QStringLiteral("C"));
}

void drawInductor(QPainter &p, int x1, int x2)
{
    // Four half circles share the width: from 201 to 252 each is 12.75 pixels wide and rises about
    // 6.4 above the rail. drawArc counts in sixteenths of a degree.
    const qreal turn = (x2 - x1) / 4.0;
    // Rubs out the rail under the coil, except for its end pixels, so that the wire still meets
    // the first and last turn.
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(x1 + 1, topRail, x2 - 1, topRail);
    p.setPen(QPen(Qt::black, 1));
    for (int i = 0; i < 4; ++i)
        p.drawArc(QRectF(x1 + i * turn, topRail - turn / 2, turn, turn), 0, 180 * 16);
}

void drawSource(QPainter &p, QPoint centre)
{
    p.drawEllipse(centre, 12, 12);
    QPainterPath sine;
    sine.moveTo(centre.x() - 8, centre.y());
    sine.cubicTo(
        centre.x() - 6, centre.y() - 7, centre.x() - 2, centre.y() - 7, centre.x(), centre.y());
    sine.cubicTo(
        centre.x() + 2, centre.y() + 7, centre.x() + 6, centre.y() + 7, centre.x() + 8, centre.y());
    p.drawPath(sine);
}

void drawArrowHead(QPainter &p, QPoint tip, int direction)
{
    // The base lies 6 pixels behind the tip: a tip at 83 with direction +1 has its base at 77, a
    // tip at 361 with -1 at 367, just where the arrows' shafts end.
    const std::array<QPoint, 3> head {
        tip, tip + QPoint(-6 * direction, -4), tip + QPoint(-6 * direction, 4)};
    p.setBrush(Qt::black);
    p.drawPolygon(head.data(), static_cast<int>(head.size()));
    p.setBrush(Qt::NoBrush);
}

void drawCentred(QPainter &p, int centreX, int baseline, const QString &text)
{
    const int width = p.fontMetrics().horizontalAdvance(text);
    p.drawText(centreX - width / 2, baseline, text);
}

} // namespace

void drawSchematic(QPainter &p)
{
    p.save();
    p.fillRect(QRect(QPoint(0, 0), schematicSize), Qt::white);
    p.setPen(QPen(Qt::black, 1));
    QFont font = windowFont(); // the window's face, with labels about 9 pixels high
    // A size in pixels keeps the labels in proportion to the fixed coordinates around them.
    font.setPixelSize(12);
    p.setFont(font);

    p.drawRect(0, 0, 428, 178);
    p.drawLine(25, topRail, 396, topRail);
    p.drawLine(25, bottomRail, 396, bottomRail);

    // Generator: internal impedance Zs in series with the source Vs.
    p.drawRect(10, 70, 51, 80);
    p.drawLine(25, topRail, 25, 75);
    drawBar(p, 21, 75, 30, 109);
    p.drawText(33, 96, QStringLiteral("Zs"));
    p.drawLine(25, 109, 25, 122);
    drawSource(p, {25, 134});
    p.drawText(40, 139, QStringLiteral("Vs"));
    p.drawLine(25, 146, 25, bottomRail);

    // Matching network: cancelling element, shunt C, series L, shunt C, cancelling element.
    p.drawRect(86, 12, 272, 158);
    drawBar(p, 96, 39, 130, 47);
    drawCentred(p, 113, 33, QStringLiteral("-Im(Zs)"));
    drawShuntCapacitor(p, 168);
    drawInductor(p, 201, 252);
    drawCentred(p, 227, 33, QStringLiteral("L"));
    drawShuntCapacitor(p, 287);
    drawBar(p, 322, 40, 357, 49);
    drawCentred(p, 337, 33, QStringLiteral("-Im(ZL)"));

    // Load.
    p.drawLine(396, topRail, 396, 77);
    drawBar(p, 392, 77, 401, 112);
    p.drawText(404, 98, QStringLiteral("ZL"));
    p.drawLine(396, 112, 396, bottomRail);

    // Zi looks into the network from the generator, Zo from the load.
    p.drawText(55, 17, QStringLiteral("Zi"));
    p.drawLine(73, 19, 73, 91);
    p.drawLine(73, 91, 77, 91);
    drawArrowHead(p, {83, 91}, +1);
    p.drawText(381, 17, QStringLiteral("Zo"));
    p.drawLine(376, 19, 376, 91);
    p.drawLine(376, 91, 367, 91);
    drawArrowHead(p, {361, 91}, -1);
    p.restore();
}

SchematicView::SchematicView(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(schematicSize);
    // Qt then leaves the background unpainted, which holds only because drawSchematic fills all of
    // schematicSize and the widget can have no other size.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // What a screen reader tells of the picture, from left to right as it is drawn.
    setAccessibleName(QStringLiteral("Schema della rete adattatrice"));
    setAccessibleDescription(QString::fromUtf8(
        "A sinistra il generatore, con l'impedenza interna Zs e la tensione Vs. Segue la rete "
        "adattatrice: in serie l'elemento di reattanza -Im(Zs), che annulla la parte immaginaria "
        "di Zs; la rete a pi greco, con un condensatore C in parallelo, un induttore L in serie e "
        "un secondo condensatore C in parallelo; in serie l'elemento di reattanza -Im(ZL), che "
        "annulla la parte immaginaria di ZL. A destra il carico ZL. Zi è l'impedenza che il "
        "generatore vede guardando verso la rete, Zo quella che il carico vede guardando verso "
        "la rete."));
}

void SchematicView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawSchematic(painter);
}

} // namespace velunor::window
