#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <span>

class QWidget;

namespace velunor::window {

/// How a control looks and behaves; every control of the window has one.
enum class Look {
    Caption, ///< static bold text on the window's colour
    SymbolUnit, ///< the ohm unit, "[Ω]"
    ResultBox, ///< framed, white, right-aligned, not editable
    Input, ///< single-line, right-aligned text box
    Button,
    Picture, ///< the schematic
    Note, ///< the explanatory text, in the window's default font, word-wrapped
};

/// One control of the window: its place and size in twips (15 to a pixel at 96 dpi).
struct ControlRow
{
    const char *name;
    Look look;
    const char *text; ///< UTF-8
    int left;
    int top;
    int width;
    int height;
    /// What a screen reader tells of an input field, result box or button: the quantity and its
    /// unit. An input field takes it as its name; a result box, whose name is the value it shows,
    /// and a button, named by its caption, take it as their description.
    const char *spoken = nullptr;
};

/// Every control of the window, in the order they are created.
std::span<const ControlRow> controlRows();

/// The cancelling elements' captions, result boxes and units, hidden until a run shows one per
/// side, in the order they are hidden.
std::span<const char *const> controlsHiddenAtStart();

/// Twips to pixels at 96 dpi.
constexpr int pixels(int twips)
{
    return twips / 15;
}

/// The program's sans-serif faces, best first; every font of the window names them.
QStringList sansSerifFamilies();

/// The bold 8.25 pt font of captions, fields and buttons.
QFont controlFont();

/// The window's own font, in which the note is drawn.
QFont windowFont();

/// Makes the control of a row as a child of parent, with its look, text, place and size.
QWidget *createControl(const ControlRow &row, QWidget *parent);

/// Once every control exists: ties each input field's and each result box's caption to it, for
/// screen readers, and gives the caption the control's spoken name with its unit.
void linkCaptions(QWidget &window);

} // namespace velunor::window
