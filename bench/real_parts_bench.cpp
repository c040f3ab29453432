// One change of a setting in the panel "Componenti reali", offscreen: from the keystroke in a
// tolerance field to the parts list, the real build's curve and the summary written again, with
// 10,000 builds drawn each time. The window needs this within one frame (16 ms).

#include "report/evaluation.h"
#include "window/response_window.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <variant>
#include <vector>

int main(int argc, char *argv[])
{
    using namespace velunor;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    window::ResponseWindow response;
    const input::FieldTexts startExample {"50", "30", "100", "70", "1"};
    response.showCircuit(
        std::get<calc::BuiltCircuit>(report::buildableCircuit(report::evaluate(startExample))));
    response.findChild<QComboBox *>("SeriesC")->setCurrentIndex(3);
    response.findChild<QComboBox *>("SeriesL")->setCurrentIndex(3);
    response.findChild<QLineEdit *>("QualityL")->setText("100");
    response.findChild<QLineEdit *>("ToleranceL")->setText("5");
    response.show();
    auto *tolerance = response.findChild<QLineEdit *>("ToleranceC");
    tolerance->setText("5");
    tolerance->setFocus();

    constexpr int changes = 300;
    std::vector<double> millis;
    millis.reserve(changes);
    for (int i = 0; i < changes; ++i) {
        // Alternately "5." and "5": one keystroke, one full update.
        const auto start = std::chrono::steady_clock::now();
        if (i % 2 == 0)
            QTest::keyClick(tolerance, Qt::Key_Period, Qt::NoModifier);
        else
            QTest::keyClick(tolerance, Qt::Key_Backspace);
        const auto end = std::chrono::steady_clock::now();
        millis.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(millis.begin(), millis.end());
    std::printf("keystroke in a tolerance field (a full update with 10,000 builds): "
                "median %.2f ms, 90th percentile %.2f ms (%d keystrokes)\n",
        millis[changes / 2], millis[changes * 9 / 10], changes);
    return 0;
}
