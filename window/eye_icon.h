#pragma once

#include <QIcon>

class QPainter;

namespace velunor::window {

/// Draws the program's eye in a square of the given side, on a transparent background.
void drawEye(QPainter &painter, int side);

/// The eye at the sizes a title bar asks for, 16 to 64 pixels.
QIcon eyeIcon();

} // namespace velunor::window
