#include "window/application_setup.h"
#include "window/main_window.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

// Whether the window system a platform plugin needs is there to be reached: xcb needs DISPLAY,
// Wayland its socket (WAYLAND_DISPLAY, or wayland-0 in XDG_RUNTIME_DIR); any other plugin
// (offscreen, minimal, eglfs…) is left to Qt.
bool reachable(std::string_view platform)
{
    // Options of the plugin follow a colon: "xcb:foo".
    platform = platform.substr(0, platform.find(':'));
    if (platform == "xcb")
        return !environment("DISPLAY").empty();
    if (platform.starts_with("wayland")) {
        if (!environment("WAYLAND_DISPLAY").empty())
            return true;
        const std::string runtime = environment("XDG_RUNTIME_DIR");
        std::error_code error;
        return !runtime.empty()
            && std::filesystem::exists(std::filesystem::path(runtime) / "wayland-0", error);
    }
    return true;
}

// Whether one of the platforms Qt will try can be had: those named by -platform or
// QT_QPA_PLATFORM (a list separated by semicolons, tried in order), or else the session's
// (x11 or wayland) or X11's.
bool platformReachable(int argc, char *argv[])
{
    std::string platforms = environment("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string_view(argv[i]) == "-platform" || std::string_view(argv[i]) == "--platform")
            platforms = argv[i + 1];
    if (platforms.empty())
        return reachable("xcb") || reachable("wayland");
    for (std::size_t start = 0; start <= platforms.size();) {
        const std::size_t end = std::min(platforms.find(';', start), platforms.size());
        if (end > start && reachable(std::string_view(platforms).substr(start, end - start)))
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // Without a display Qt would abort with advice to reinstall the program: say what is wrong
    // instead, and end as a refused start does.
    if (!platformReachable(argc, argv)) {
        std::fputs("velunor: nessuno schermo raggiungibile: avvia il programma in una sessione "
                   "grafica (DISPLAY o WAYLAND_DISPLAY).\n",
            stderr);
        return 1;
    }
    QApplication app(argc, argv);
    velunor::window::setUpApplication();
    QApplication::setDesktopFileName(QStringLiteral(VELUNOR_APP_ID));
    velunor::window::MainWindow window;
    window.show();
    return QApplication::exec();
}
