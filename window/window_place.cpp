/*
 * Stores and restores window geometry through the application settings, with a centred fallback.
 */
#include "window/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>

namespace velunor::window {

namespace {

QSettings settings()
{
    return QSettings(QStringLiteral("Velunor"), QStringLiteral("Velunor"));
}

} // namespace

void restorePlace(QWidget &window, const QString &key, QSize size)
{
    // Resized before the restore, because the fallback below centres by the window's current size.
    window.resize(size);
    if (window.restoreGeometry(settings().value(key).toByteArray()))
        return;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        // A window 600 high in a free area of 1000 starts 180 below its top; one too large starts
        // at the area's top left corner, keeping its title bar reachable.
        window.move(free.left() + std::max(0, (free.width() - window.width()) / 2),
            free.top() + std::max(0, (free.height() - window.height()) / 2 - 20));
    }
}

void savePlace(const QWidget &window, const QString &key)
{
    settings().setValue(key, window.saveGeometry());
}

} // namespace velunor::window
