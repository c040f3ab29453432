/*
 * Starts Qt, applies the application setup, shows the main window and returns the event loop's
 * exit code.
 */
#include "window/application_setup.h"
#include "window/main_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    velunor::window::setUpApplication();
    QApplication::setDesktopFileName(QStringLiteral(VELUNOR_APP_ID));
    velunor::window::MainWindow window;
    window.show();
    return QApplication::exec();
}
