/*
 * Readies the running QApplication: a fixed-pitch desktop font is replaced by a sans-serif one,
 * and a missing Italian translation does not stop the start, since setUpApplication ignores that
 * result.
 */
#include "window/application_setup.h"

#include "window/controls.h"
#include "window/result_display.h"

#include <QApplication>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace velunor::window {

QFont applicationFont(const QFont &desktop)
{
    // QFontInfo describes the face the system really matched, while the QFont itself holds just
    // the request.
    if (!QFontInfo(desktop).fixedPitch())
        return desktop;
    QFont font = desktop;
    font.setFamilies(sansSerifFamilies());
    font.setStyleHint(QFont::SansSerif);
    return font;
}

bool loadQtTranslation()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(
            QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Parented to the application, the empty translator would otherwise stay allocated until
        // exit.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void setUpApplication()
{
    QApplication::setApplicationName(QString::fromLatin1(applicationTitle));
    // Set only when it changes: an application font set explicitly no longer follows the desktop.
    const QFont desktop = QApplication::font();
    const QFont font = applicationFont(desktop);
    if (font != desktop)
        QApplication::setFont(font);
    loadQtTranslation();
}

} // namespace velunor::window
