#pragma once

#include <QIcon>

class QPainter;

namespace velunor::window {

/// Draws the program's eye in a square of the given side, on a transparent background.
void drawEye(QPainter &painter, int side);

/// The eye as an icon, drawn on demand at whatever size is asked for.
QIcon eyeIcon();

} // namespace velunor::window
