// Renders the program's eye icon to PNG files for the desktop's icon theme, from the same
// drawing as the window icon: render_icon OUTDIR SIZE... writes OUTDIR/SIZExSIZE/NAME.png.

#include "window/eye_icon.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: render_icon OUTDIR NAME SIZE...\n");
        return 2;
    }
    const QIcon icon = velunor::window::eyeIcon();
    for (qsizetype i = 3; i < args.size(); ++i) {
        const int side = args[i].toInt();
        const QString dir = QStringLiteral("%1/%2x%2").arg(args[1]).arg(side);
        if (!QDir().mkpath(dir) || !icon.pixmap(side, side).save(dir + '/' + args[2] + ".png")) {
            std::fprintf(stderr, "cannot write the %d pixel icon\n", side);
            return 1;
        }
    }
    return 0;
}
