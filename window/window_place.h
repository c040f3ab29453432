#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace velunor::window {

/// Gives a window of its own the size and place it was left at, kept under `key` in the
/// program's settings file; the first time (or where the kept one cannot be used), `size`
/// centred on the primary screen's free area, a little above the middle for the title bar.
void restorePlace(QWidget &window, const QString &key, QSize size);

/// Keeps the window's size and place under `key`, for the next time it opens.
void savePlace(const QWidget &window, const QString &key);

} // namespace velunor::window
