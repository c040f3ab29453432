#pragma once

#include <QIcon>

class QPainter;
class QWidget;

namespace velunor::window {

/// Draws the program's eye in a square of the given side, on a transparent background.
void drawEye(QPainter &painter, int side);

/// The eye as an icon, drawn on demand at whatever size is asked for; on X (the xcb platform)
/// its offered sizes are drawn ahead, on a thread, as eyeIconDrawnAhead() draws them.
QIcon eyeIcon();

/// The eye as an icon whose offered sizes (16 to 256 pixels) are drawn at once on a thread of
/// their own; the same pixels as eyeIcon() at every size.
QIcon eyeIconDrawnAhead();

/// Gives the window the eye as its icon once the window's first picture is out: on X, handing an
/// icon's pictures to the desktop takes longer than drawing the whole window. The icon is made
/// now, so that on X its pictures are drawn on a thread while the window is built and painted.
void giveEyeIconAfterFirstPaint(QWidget &window);

} // namespace velunor::window
