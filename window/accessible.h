#pragma once

#include <QColor>
#include <QString>

class QComboBox;
class QLabel;
class QWidget;

namespace velunor::window {

/// The roles a screen reader names that the widgets would not have by themselves: the plot and
/// the Smith chart are charts, the announcer a notification. Installed once; every window
/// installs it before it makes its widgets.
void installAccessibleRoles();

/// The object name of the widget a window announces through.
inline constexpr const char *announcerName = "Announcer";

/// Makes, as a child of host, the hidden widget through which announce speaks in host's window.
void addAnnouncer(QWidget &host);

/// Tells a screen reader `text`, already written for the ear (report::spokenText), whichever
/// window has the focus: the texts announced from one source in one turn of the event loop are
/// spoken once, the last of each source, in the order the sources first spoke. A screen reader
/// speaks a notification that appears whatever has the focus; the change of a name or of a
/// description it drops or, for any object but the focused one, ignores.
void announce(const QWidget &source, const QString &text);

/// Notes that window has just been shown: a screen reader is then busy with the many events of
/// a new window (Orca drops a flood of them, an announcement among them), so what is announced
/// in the next moments waits until that has passed.
void noteWindowShown();

/// The spoken form of a text the window shows.
QString spoken(const QString &shown);

/// A field that takes the focus tells a screen reader that it has it before anything else: the
/// caret and the selection it tells as it takes the focus are not passed on, for a screen
/// reader would take them for the focus and say nothing of the field (as it does on the first
/// Tab into an empty field).
void tellFocusFirst(QWidget &field);

/// A field and its caption named alike, by what the field is for: a screen reader names a
/// labelled field by its caption's name.
void nameLabelledField(QLabel &caption, QWidget &field, const QString &name);

/// A combo box heard with its value (its description is the current item), and a new item
/// told as "name: item" before what it changes.
void tellComboValue(QComboBox &box);

/// Shift+F10 in window opens the right-click menu of the focused control, as the Menu key does.
void addMenuKey(QWidget &window);

/// Makes the text labels that are drawn on a background of their own readable on it: a label
/// whose ordinary text colour has a contrast below readableContrast on its background (its own
/// where it fills it, else the window's) is drawn dark; any other keeps the ordinary colour.
/// Called again whenever the palette changes.
void makeLabelsReadable(QWidget &window);

/// Colours a message label red, or a light red where the red would not read on the label's
/// background (a dark palette), and again whenever the palette changes.
void colourAsMessage(QLabel &message);

/// The WCAG contrast ratio below which a text is not readable on its background.
inline constexpr double readableContrast = 4.5;
/// `wanted` where it reads on background, otherwise `fallback`.
QColor readableOn(const QColor &wanted, const QColor &background, const QColor &fallback);

} // namespace velunor::window
