#pragma once

#include <QFont>

namespace velunor::window {

/// The font of the windows that set none of their own (message boxes, menus, tooltips): the
/// desktop's font where it resolves to a proportional face; where it resolves to a fixed-pitch
/// face, as on a machine with only the fonts the package depends on, the program's sans-serif
/// families at the desktop's size.
QFont applicationFont(const QFont &desktop);

/// Installs Qt's own texts in Italian (qtbase_it, from Qt's translations folder), whatever the
/// user's locale. False when that translation is not installed: Qt's texts then stay English.
bool loadQtTranslation();

/// What the program sets on the running application before it makes its window: its name, the
/// font of message boxes, menus and tooltips, and Qt's own texts in Italian.
void setUpApplication();

} // namespace velunor::window
