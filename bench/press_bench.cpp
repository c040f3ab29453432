// One press of Calcola on the real window, offscreen: from the click to the last box written.

#include "window/main_window.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    // Set before the QApplication is constructed, because Qt chooses its platform plugin there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    velunor::window::MainWindow window;
    window.show();
    auto *calcola = window.findChild<QPushButton *>("Command1");

    constexpr int presses = 2000;
    std::vector<double> micros;
    micros.reserve(presses);
    for (int i = 0; i < presses; ++i) {
        const auto start = std::chrono::steady_clock::now();
        // The click is delivered before this call returns, so slots connected directly fall inside
        // the timing, while repaints left to the event loop do not.
        QTest::mouseClick(calcola, Qt::LeftButton);
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(micros.begin(), micros.end());
    // With 2000 sorted times these are the elements 1000 and 1800, taken without interpolation.
    std::printf("press of Calcola: median %.1f us, 90th percentile %.1f us (%d presses)\n",
        micros[presses / 2], micros[presses * 9 / 10], presses);
    return 0;
}
