#pragma once

#include <QString>

#include <string>

class QLabel;
class QWidget;

namespace velunor::window {

/// The title of every message box and of the window.
inline constexpr const char *applicationTitle = "Velunor";

/// Writes a value into a result box as the core has written it, in the notation "000.00E+00"
/// with "." as the separator whatever the user's regional settings.
/// A screen reader is given the value with the decimal comma and its exponent in words.
void ShowResult(QLabel *box, const std::string &shown);

/// Empties a result box, for the eye and for a screen reader.
void ClearResult(QLabel *box);

/// Selects the whole value of a result box, and makes it the primary selection where the
/// platform has one (X11: a middle click pastes it elsewhere).
void selectWholeValue(QLabel &box);

/// A double click on the box selects its whole value ("161.43E+00", not "43E" between the
/// point and the sign), as selectWholeValue does.
void selectWholeValueOnDoubleClick(QLabel &box);

/// A modal box with the text alone, one OK button, no icon, titled "Velunor". Returns when the
/// user has closed it.
void ShowMessage(QWidget *parent, const QString &text);

} // namespace velunor::window
