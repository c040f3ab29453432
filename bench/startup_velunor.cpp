// The program's own start, with a probe on its first paint.

#include "startup_probe.h"
#include "window/application_setup.h"
#include "window/main_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    velunor::window::setUpApplication();
    velunor::window::MainWindow window;
    FirstPaintProbe probe(&window); // cppcheck-suppress unreadVariable ; it watches the window
    window.show();
    return QApplication::exec();
}
