// The window as designed and nothing else: the main window's colour, place, font and controls,
// made from the same table and drawn the same way, the cancelling elements hidden and the focus
// in the first field; no actions, no icon, no screen reader's names, no translations and none of
// the libraries the rest of the program needs. What Qt takes to show this is the floor that the
// window's design sets under the program's own start.

#include "startup_probe.h"
#include "window/controls.h"

#include <QApplication>

using namespace velunor::window;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFont(windowFont());
    QPalette background = window.palette();
    background.setColor(QPalette::Window, QColor(192, 192, 0));
    window.setPalette(background);
    window.setAutoFillBackground(true);
    window.setGeometry(pixels(870), pixels(2760), pixels(13335), pixels(5610));
    for (const ControlRow &row : controlRows())
        createControl(row, &window);
    for (const char *name : controlsHiddenAtStart())
        window.findChild<QWidget *>(QString::fromLatin1(name))->hide();
    window.findChild<QWidget *>(QStringLiteral("Text1"))->setFocus();
    FirstPaintProbe probe(&window); // cppcheck-suppress unreadVariable ; it watches the window
    window.show();
    return QApplication::exec();
}
