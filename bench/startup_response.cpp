// A start that opens the response window on the start example, with a probe on the first paint
// of its plot (painted after the window around it).

#include "report/design_report.h"
#include "report/evaluation.h"
#include "startup_probe.h"
#include "window/application_setup.h"
#include "window/response_plot.h"
#include "window/response_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    velunor::window::setUpApplication();
    velunor::window::ResponseWindow window;
    window.showCircuit(std::get<velunor::calc::BuiltCircuit>(velunor::report::buildableCircuit(
        velunor::report::evaluate({"50", "30", "100", "70", "1"}))));
    // cppcheck-suppress unreadVariable ; it watches the plot
    FirstPaintProbe probe(window.findChild<velunor::window::ResponsePlot *>("ResponsePlot"));
    window.show();
    return QApplication::exec();
}
