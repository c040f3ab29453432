#include "window/eye_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

namespace velunor::window {

void drawEye(QPainter &p, int side)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 32.0, side / 32.0);

    // The eyeball: an almond of two arcs, white with a grey outline.
    QPainterPath eyeball;
    eyeball.moveTo(2, 16);
    eyeball.quadTo(16, 2, 30, 16);
    eyeball.quadTo(16, 30, 2, 16);
    p.setPen(QPen(QColor(128, 128, 128), 1.2));
    p.setBrush(Qt::white);
    p.drawPath(eyeball);

    // The iris, dark blue with a grey rim, a black pupil and a white highlight.
    p.setClipPath(eyeball);
    p.setBrush(QColor(0, 0, 128));
    p.drawEllipse(QPointF(16, 16), 7, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(16, 16), 3, 3);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(13.5, 13.5), 1.8, 1.8);
    p.setClipping(false);

    // The upper lid and its lashes.
    QPainterPath lid;
    lid.moveTo(2, 16);
    lid.quadTo(16, 2, 30, 16);
    p.setPen(QPen(Qt::black, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(lid);
    p.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9, 10.5), QPointF(7, 7));
    p.drawLine(QPointF(16, 9), QPointF(16, 5));
    p.drawLine(QPointF(23, 10.5), QPointF(25, 7));
    p.restore();
}

namespace {

// Draws the eye when the desktop first asks for a size, at that size, so that start-up renders
// nothing and every size, high-density ones included, is drawn from the vector source.
class EyeIconEngine : public QIconEngine
{
public:
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        painter->save();
        painter->translate(rect.topLeft());
        drawEye(*painter, std::min(rect.width(), rect.height()));
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, pixmap.rect(), mode, state);
        return pixmap;
    }

    QIconEngine *clone() const override { return new EyeIconEngine; }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    }
};

} // namespace

QIcon eyeIcon()
{
    return QIcon(new EyeIconEngine);
}

} // namespace velunor::window
