// The response window, offscreen: the cost of a Calcola while it is open (the analysis, the
// adaptive sampling and the repaint of the plot), and the cost of opening it against opening a
// window of the same size with one label, each from construction to its first full paint.

#include "report/design_report.h"
#include "report/evaluation.h"
#include "window/main_window.h"
#include "window/response_plot.h"
#include "window/response_window.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double microsOf(const std::function<void()> &run)
{
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

struct Figures
{
    double median;
    double high; // the 90th percentile
};

Figures figuresOf(std::vector<double> micros)
{
    std::sort(micros.begin(), micros.end());
    return {micros[micros.size() / 2], micros[micros.size() * 9 / 10]};
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notes on size hints would bury the figures.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QApplication app(argc, argv);
    const velunor::calc::BuiltCircuit loop
        = std::get<velunor::calc::BuiltCircuit>(velunor::report::buildableCircuit(
            velunor::report::evaluate({"50", "0", "0.5", "500", "14.2"})));
    const velunor::calc::BuiltCircuit start
        = std::get<velunor::calc::BuiltCircuit>(velunor::report::buildableCircuit(
            velunor::report::evaluate({"50", "30", "100", "70", "1"})));

    // A Calcola with the window open: the analysis and sampling, then the repaint of the plot.
    {
        velunor::window::MainWindow window;
        window.show();
        window.showResponse();
        QWidget *top = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("ResponseWindow"))
                top = w;
        auto *plot = top->findChild<velunor::window::ResponsePlot *>("ResponsePlot");
        auto *calcola = window.findChild<QPushButton *>("Command1");
        // The paint itself, into an image of the plot's size: offscreen, a repaint draws nothing.
        QImage canvas(
            plot->size() * plot->devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(plot->devicePixelRatioF());
        constexpr int presses = 400;
        std::vector<double> press;
        std::vector<double> paint;
        for (int i = 0; i < presses; ++i) {
            press.push_back(microsOf([&] { QTest::mouseClick(calcola, Qt::LeftButton); }));
            paint.push_back(microsOf([&] { plot->render(&canvas); }));
        }
        const Figures p = figuresOf(press);
        const Figures r = figuresOf(paint);
        std::printf(
            "Calcola with the response window open (analysis, sampling, texts): median %.0f "
            "us, 90th percentile %.0f us\n",
            p.median, p.high);
        std::printf("repaint of the return-loss plot (%zu points, %lld drawn): median %.0f us, "
                    "90th percentile %.0f us; a frame at 60 Hz is 16667 us\n",
            plot->points().size(), static_cast<long long>(plot->strokedCurve(0).size()), r.median,
            r.high);
    }

    // At 1900 x 1000 with the real build drawn 10⁴ times (E24, QL 100, QC 1000, ±5 %): a
    // Calcola, then the repaint of the whole window, both curves and the panel.
    {
        velunor::window::MainWindow window;
        window.show();
        window.showResponse();
        QWidget *top = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("ResponseWindow"))
                top = w;
        top->resize(1900, 1000);
        for (const char *name : {"SeriesC", "SeriesL"}) {
            auto *box = top->findChild<QComboBox *>(name);
            box->setCurrentIndex(box->findText(QStringLiteral("E24")));
        }
        top->findChild<QLineEdit *>("QualityL")->setText(QStringLiteral("100"));
        top->findChild<QLineEdit *>("QualityC")->setText(QStringLiteral("1000"));
        top->findChild<QLineEdit *>("ToleranceC")->setText(QStringLiteral("5"));
        top->findChild<QLineEdit *>("ToleranceL")->setText(QStringLiteral("5"));
        QApplication::processEvents();
        auto *calcola = window.findChild<QPushButton *>("Command1");
        QImage canvas(top->size() * top->devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(top->devicePixelRatioF());
        constexpr int presses = 60;
        std::vector<double> press;
        std::vector<double> paint;
        for (int i = 0; i < presses; ++i) {
            press.push_back(microsOf([&] { QTest::mouseClick(calcola, Qt::LeftButton); }));
            paint.push_back(microsOf([&] { top->render(&canvas); }));
        }
        // What a Calcola changes, each part repainted on its own (the plot is opaque: its
        // update repaints nothing under it).
        double changed = 0;
        for (const char *name : {"ResponsePlot", "ResponseSummary", "PartsTable"}) {
            auto *part = top->findChild<QWidget *>(name);
            QImage image(part->size(), QImage::Format_ARGB32_Premultiplied);
            std::vector<double> times;
            for (int i = 0; i < 30; ++i)
                times.push_back(microsOf([&] { part->render(&image); }));
            const double median = figuresOf(times).median;
            changed += median;
            std::printf("  repaint of %s (%dx%d): median %.0f us\n", name, part->width(),
                part->height(), median);
        }
        std::printf("  repaint of what a Calcola changes (the three): %.0f us; a frame at 120 Hz "
                    "is 8333 us\n",
            changed);
        const Figures p = figuresOf(press);
        const Figures r = figuresOf(paint);
        std::printf("at 1900x1000 with 10^4 drawn builds: Calcola (analysis, draws, sampling, "
                    "texts) median %.0f us, 90th percentile %.0f us; repaint of the whole window "
                    "median %.0f us, 90th percentile %.0f us\n",
            p.median, p.high, r.median, r.high);
    }

    // Opening: construction, the design, show and the first paint of every visible part.
    const auto openResponse = [&](const velunor::calc::BuiltCircuit &circuit) {
        velunor::window::ResponseWindow w;
        w.showCircuit(circuit);
        w.show();
        (void)w.grab(); // every visible part painted
    };
    const auto openLabel = [] {
        QWidget w;
        auto *layout = new QVBoxLayout(&w);
        layout->addWidget(new QLabel(QStringLiteral("Risposta in frequenza"), &w));
        w.resize(900, 660);
        w.show();
        (void)w.grab(); // every visible part painted
    };
    for (int i = 0; i < 5; ++i) {
        openResponse(start);
        openLabel();
    }
    constexpr int opens = 41;
    std::vector<double> responseOpens;
    std::vector<double> loopOpens;
    std::vector<double> labelOpens;
    for (int i = 0; i < opens; ++i) {
        responseOpens.push_back(microsOf([&] { openResponse(start); }));
        labelOpens.push_back(microsOf(openLabel));
        loopOpens.push_back(microsOf([&] { openResponse(loop); }));
    }
    const Figures response = figuresOf(responseOpens);
    const Figures narrow = figuresOf(loopOpens);
    const Figures label = figuresOf(labelOpens);
    std::printf("opening in process, to every part painted: the response window (start example): "
                "median %.0f us; (small loop): "
                "median %.0f us; a 900x660 window with one label: median %.0f us; ratio %.2f and "
                "%.2f (%d alternating opens)\n",
        response.median, narrow.median, label.median, response.median / label.median,
        narrow.median / label.median, opens);
    return 0;
}
