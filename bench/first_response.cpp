// The first Ctrl+R of a run: the program started, its window painted and at rest, then Ctrl+R's
// action; the time from it to the response window's plot painted, through the event loop as on
// a desktop. Each start is a new process, since only the first Ctrl+R of a run builds the window.
// The same for a window of the response window's size with one label, made at the same moment:
// the floor. On the Qt platform given (offscreen, or xcb with DISPLAY naming an X server).
// usage: bench_first_response [STARTS] [PLATFORM]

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

long long nanosOf(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

long long nowNanos()
{
    return nanosOf(CLOCK_MONOTONIC);
}

// The processor time of the window's thread: what a busy machine does not stretch.
long long threadNanos()
{
    return nanosOf(CLOCK_THREAD_CPUTIME_ID);
}

// On the first paint of the widget it watches: the moment and the thread's time, then the end.
class PaintProbe : public QObject
{
public:
    explicit PaintProbe(QWidget *watched)
        : QObject(watched)
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            std::printf("%lld %lld\n", nowNanos(), threadNanos());
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

// One run: prints the nanoseconds from the key (or the label window's making) to the first paint.
int once(int argc, char *argv[], bool label)
{
    QApplication app(argc, argv);
    velunor::window::setUpApplication();
    velunor::window::MainWindow window;
    window.show();
    long long pressed = 0;
    long long pressedThread = 0;
    std::unique_ptr<QWidget> floor;
    // Once the main window is painted and the start's events are done.
    QTimer::singleShot(300, &window, [&] {
        pressed = nowNanos();
        pressedThread = threadNanos();
        if (label) {
            floor = std::make_unique<QWidget>();
            auto *layout = new QVBoxLayout(floor.get());
            auto *text = new QLabel(QStringLiteral("Risposta in frequenza"), floor.get());
            layout->addWidget(text);
            floor->resize(900, 660);
            new PaintProbe(text);
            floor->show();
        } else {
            // Ctrl+R's action, as its shortcut triggers it.
            window.findChild<QAction *>(QStringLiteral("actionShowResponse"))->trigger();
            // Made and shown by now; painted once the loop runs.
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->objectName() == QLatin1String("ResponseWindow"))
                    new PaintProbe(top->findChild<QWidget *>(QStringLiteral("ResponsePlot")));
        }
    });
    // The probe prints the moment of the paint; the difference is printed after it.
    std::fflush(stdout);
    const int status = QApplication::exec();
    std::printf("from %lld %lld\n", pressed, pressedThread);
    return status;
}

struct Runs
{
    std::vector<double> wall; ///< ms, sorted
    std::vector<double> thread; ///< ms of the window's thread, sorted
};

Runs runs(const char *self, const char *platform, bool label, int starts)
{
    Runs r;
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
        long long painted = 0;
        long long paintedThread = 0;
        long long pressed = 0;
        long long pressedThread = 0;
        if (std::sscanf(text.c_str(), "%lld %lld from %lld %lld", &painted, &paintedThread,
                &pressed, &pressedThread)
            != 4) {
            std::fprintf(stderr, "a run did not report its paint\n");
            std::exit(1);
        }
        if (i > 0) { // the first warms the file cache
            r.wall.push_back(static_cast<double>(painted - pressed) / 1e6);
            r.thread.push_back(static_cast<double>(paintedThread - pressedThread) / 1e6);
        }
    }
    std::ranges::sort(r.wall);
    std::ranges::sort(r.thread);
    return r;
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
    const Runs response = runs(argv[0], platform, false, starts + 1);
    const Runs label = runs(argv[0], platform, true, starts + 1);
    const auto median = [](const std::vector<double> &v) { return v[v.size() / 2]; };
    std::printf("first Ctrl+R to the plot painted (%s): median %.1f ms, of it the window's "
                "thread %.1f ms; a 900x660 window with one label made then: %.1f ms, thread "
                "%.1f ms; a frame at 60 Hz is 16.7 ms (%d runs each)\n",
        platform, median(response.wall), median(response.thread), median(label.wall),
        median(label.thread), starts);
    return 0;
}
