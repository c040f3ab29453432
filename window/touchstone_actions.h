#pragma once

#include "window/measured_state.h"

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

namespace velunor::window {

class MainWindow;

/// Asks for a file to open: its path, or an empty text when the user cancels.
using FileChooser = std::function<QString(QWidget *parent, const QString &caption)>;

/// The filter of the file dialog: the one-port Touchstone files.
inline constexpr const char *touchstoneFilter
    = "File Touchstone a una porta (*.s1p *.z1p *.y1p *.ts)";

/// Gives Form1 "Carica il carico da file Touchstone…" (Ctrl+L) and "Carica il generatore da file
/// Touchstone…" (Ctrl+G), in the right-click menu of the window's background and of the
/// schematic. Each needs a valid f in Text5, asks for a file, and writes the impedance the file
/// gives at f into Re and Im of its side, as the shortest texts that read back to the same
/// numbers; nothing else changes. It remembers the file for the response window.
class TouchstoneActions : public QObject
{
    Q_OBJECT

public:
    TouchstoneActions(MainWindow &window, QWidget &schematic);

    /// Replaces Qt's file dialog, for tests.
    void setFileChooser(FileChooser chooser);

    /// Loads a file into a side, as the action does.
    void load(MeasuredSide side);

    const MeasuredState &state() const { return m_state; }

private:
    MainWindow &m_window;
    FileChooser m_chooser;
    MeasuredState m_state;
};

} // namespace velunor::window
