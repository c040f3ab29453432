#include "window/eye_icon.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <future>
#include <iterator>
#include <memory>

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

// The sizes the desktop is offered. On X every one of them is handed over as soon as a window is
// given the icon.
const QList<QSize> &offeredSizes()
{
    static const QList<QSize> sizes {
        {16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    return sizes;
}

// The eye at one size, as a pixmap with the same pixels: the same raster painter on the same
// transparent premultiplied ARGB.
QImage eyeImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawEye(painter, std::min(size.width(), size.height()));
    return image;
}

// The offered sizes, drawn on a thread of their own.
std::shared_ptr<std::shared_future<QList<QImage>>> offeredImagesInBackground()
{
    return std::make_shared<std::shared_future<QList<QImage>>>(std::async(std::launch::async, [] {
        QList<QImage> images;
        const QList<QSize> &sizes = offeredSizes();
        std::transform(sizes.begin(), sizes.end(), std::back_inserter(images), eyeImage);
        return images;
    }));
}

// The offered sizes drawn in the background, shared by every icon made while one is alive: the
// response window's icon takes the pictures the main window's icon drew, instead of drawing
// them again as it is first shown.
std::shared_ptr<std::shared_future<QList<QImage>>> sharedOfferedImages()
{
    static std::weak_ptr<std::shared_future<QList<QImage>>> last;
    if (std::shared_ptr<std::shared_future<QList<QImage>>> alive = last.lock())
        return alive;
    std::shared_ptr<std::shared_future<QList<QImage>>> made = offeredImagesInBackground();
    last = made;
    return made;
}

// Draws the eye when the desktop first asks for a size, at that size, so that every size,
// high-density ones included, is drawn from the vector source. On X (the xcb platform) every
// offered size is taken as soon as a window is given the icon, and drawing them then took 3 ms:
// there they are drawn on a thread from the moment the icon is made, while the window is built
// and first painted. Elsewhere nothing asks for them so early, and the thread would only slow
// the start down.
class EyeIconEngine : public QIconEngine
{
public:
    explicit EyeIconEngine(bool offeredSizesAhead)
        : m_offered(offeredSizesAhead ? sharedOfferedImages() : nullptr)
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        painter->save();
        painter->translate(rect.topLeft());
        drawEye(*painter, std::min(rect.width(), rect.height()));
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        if (const qsizetype at = offeredSizes().indexOf(size); m_offered && at >= 0)
            return QPixmap::fromImage(m_offered->get().at(at));
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, pixmap.rect(), mode, state);
        return pixmap;
    }

    QIconEngine *clone() const override { return new EyeIconEngine(*this); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return offeredSizes(); }

private:
    /// The offered sizes drawn in the background, shared by the clones; null where not drawn so.
    std::shared_ptr<std::shared_future<QList<QImage>>> m_offered;
};

} // namespace

QIcon eyeIcon()
{
    return QIcon(new EyeIconEngine(QGuiApplication::platformName() == QLatin1String("xcb")));
}

QIcon eyeIconDrawnAhead()
{
    return QIcon(new EyeIconEngine(true));
}

namespace {

// Watches a window for its first paint, then gives it the icon it holds, once that paint is done.
class IconAfterFirstPaint : public QObject
{
public:
    explicit IconAfterFirstPaint(QWidget &window)
        : QObject(&window)
        , m_window(window)
        , m_icon(eyeIcon())
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window && event->type() == QEvent::Paint) {
            m_window.removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                m_window.setWindowIcon(m_icon);
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget &m_window;
    QIcon m_icon;
};

} // namespace

void giveEyeIconAfterFirstPaint(QWidget &window)
{
    new IconAfterFirstPaint(window); // owned by the window, gone once the icon is given
}

} // namespace velunor::window
