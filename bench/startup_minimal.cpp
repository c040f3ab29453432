// The floor that Qt sets: a window of the same size with one short bold 8.25 pt text in the same
// fonts as the program, shown and closed the same way.

#include "startup_probe.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setGeometry(58, 184, 889, 374);
    QLabel label(QStringLiteral("Calcola"), &window);
    QFont font;
    font.setFamilies({"MS Sans Serif", "Liberation Sans", "Arimo", "Nimbus Sans", "Arial"});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    font.setWeight(QFont::Bold);
    label.setFont(font);
    FirstPaintProbe probe(&window); // cppcheck-suppress unreadVariable ; it watches the window
    window.show();
    return QApplication::exec();
}
