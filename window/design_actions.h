#pragma once

class QLabel;
class QWidget;

namespace velunor::window {

class MainWindow;

/// Gives Form1 its four actions, "Copia il progetto" (Ctrl+Shift+C), "Copia la netlist SPICE"
/// (Ctrl+Shift+N), "Risposta in frequenza…" (Ctrl+R) and "Scegli la rete…" (Ctrl+D): in the
/// right-click menu of the window's background and of the schematic, and on their shortcuts
/// anywhere in the window.
void addDesignActions(MainWindow &window, QWidget &schematic);

/// Gives a result box its right-click menu: "Copy", which copies the selected text or, with
/// nothing selected, the whole value, and "Select All". The texts are Qt's own, so Qt's
/// translation turns them into Italian.
void addCopyMenu(QLabel &box);

} // namespace velunor::window
