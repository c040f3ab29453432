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
void ShowResult(QLabel *box, const std::string &shown);

/// A modal box with the text alone, one OK button, no icon, titled "Velunor". Returns when the
/// user has closed it.
void ShowMessage(QWidget *parent, const QString &text);

} // namespace velunor::window
