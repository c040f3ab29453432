// The floor for the response window: a window of its size with one label, shown the same way.

#include "startup_probe.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *label = new QLabel(QStringLiteral("Risposta in frequenza"), &window);
    layout->addWidget(label);
    window.resize(900, 660);
    FirstPaintProbe probe(label); // cppcheck-suppress unreadVariable ; it watches the label
    window.show();
    return QApplication::exec();
}
