#include "window/main_window.h"
#include "window/result_display.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(velunor::window::applicationTitle));
    QApplication::setDesktopFileName(QStringLiteral(VELUNOR_APP_ID));
    velunor::window::MainWindow window;
    window.show();
    return QApplication::exec();
}
