// The first Ctrl+R of a run: the program started, its window painted and at rest, then Ctrl+R's
// action; the time from it to the response window's plot painted, through the event loop as on
// a desktop. Each start is a new process, since only the first Ctrl+R of a run builds the window.
// The same for a window of the response window's size with one label, made at the same moment:
// the floor. On the Qt platform given (offscreen, or xcb with DISPLAY naming an X server).
// usage: bench_first_response [STARTS] [PLATFORM]

#include "startup_probe.h"
#include "window/application_setup.h"
#include "window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

long long nowNanos()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// One run: prints the nanoseconds from the key (or the label window's making) to the first paint.
int once(int argc, char *argv[], bool label)
{
    QApplication app(argc, argv);
    velunor::window::setUpApplication();
    velunor::window::MainWindow window;
    window.show();
    long long pressed = 0;
    std::unique_ptr<QWidget> floor;
    // Once the main window is painted and the start's events are done.
    QTimer::singleShot(300, &window, [&] {
        pressed = nowNanos();
        if (label) {
            floor = std::make_unique<QWidget>();
            auto *layout = new QVBoxLayout(floor.get());
            auto *text = new QLabel(QStringLiteral("Risposta in frequenza"), floor.get());
            layout->addWidget(text);
            floor->resize(900, 660);
            text->installEventFilter(new FirstPaintProbe(text));
            floor->show();
        } else {
            // Ctrl+R's action, as its shortcut triggers it.
            window.findChild<QAction *>(QStringLiteral("actionShowResponse"))->trigger();
            // Made and shown by now; painted once the loop runs.
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->objectName() == QLatin1String("ResponseWindow"))
                    new FirstPaintProbe(top->findChild<QWidget *>(QStringLiteral("ResponsePlot")));
        }
    });
    // The probe prints the moment of the paint; the difference is printed after it.
    std::fflush(stdout);
    const int status = QApplication::exec();
    std::printf("from %lld\n", pressed);
    return status;
}

std::vector<double> runs(const char *self, const char *platform, bool label, int starts)
{
    std::vector<double> millis;
    for (int i = 0; i < starts; ++i) {
        int out[2];
        if (pipe(out) != 0)
            std::exit(1);
        const pid_t child = fork();
        if (child == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            setenv("QT_QPA_PLATFORM", platform, 1);
            execl(self, self, label ? "--label" : "--once", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(out[1]);
        std::string text;
        char buffer[128];
        ssize_t n = 0;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        close(out[0]);
        int status = 0;
        waitpid(child, &status, 0);
        const std::size_t from = text.find("from ");
        if (from == std::string::npos) {
            std::fprintf(stderr, "a run did not report its paint\n");
            std::exit(1);
        }
        const long long painted = std::atoll(text.c_str());
        const long long pressed = std::atoll(text.c_str() + from + 5);
        if (i > 0) // the first warms the file cache
            millis.push_back(static_cast<double>(painted - pressed) / 1e6);
    }
    std::sort(millis.begin(), millis.end());
    return millis;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--once") == 0)
        return once(argc, argv, false);
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0)
        return once(argc, argv, true);
    const int starts = argc > 1 ? std::atoi(argv[1]) : 15;
    const char *platform = argc > 2 ? argv[2] : "offscreen";
    const std::vector<double> response = runs(argv[0], platform, false, starts + 1);
    const std::vector<double> label = runs(argv[0], platform, true, starts + 1);
    const double r = response[response.size() / 2];
    const double l = label[label.size() / 2];
    std::printf("first Ctrl+R to the plot painted (%s): median %.1f ms (90th percentile %.1f ms); "
                "a 900x660 window with one label made then: %.1f ms; a frame at 60 Hz is 16.7 ms "
                "(%d runs each)\n",
        platform, r, response[response.size() * 9 / 10], l, starts);
    return 0;
}
