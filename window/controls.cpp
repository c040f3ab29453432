/*
 * Builds the controls of the window from one constant table. Each row holds a control's object
 * name, look, text, place and size, and for some a phrase for screen readers. createControl turns
 * one row into a child widget; linkCaptions, run once all of them exist, pairs captions with the
 * fields and boxes they describe. Object names tie these steps together: the pairing tables and
 * the hidden list refer to controls only by those strings, so a name changed in one table must
 * change in the others too.
 */
#include "window/controls.h"

#include "input/quantities.h"
#include "report/spoken_text.h"
#include "window/schematic.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <limits>
#include <utility>

namespace velunor::window {

namespace {

using input::Quantity;
using Q = input::Quantity;

// The texts of a quantity as the rows take them; each is a literal, ended by a NUL.
constexpr const char *caption(Quantity quantity)
{
    // data() passes on the pointer without the length, so QString::fromUtf8 in createControl reads
    // up to the first NUL.
    return input::quantityTexts(quantity).caption.data();
}
constexpr const char *unit(Quantity quantity)
{
    return input::quantityTexts(quantity).unit.data();
}
constexpr const char *spoken(Quantity quantity)
{
    return input::quantityTexts(quantity).spoken.data();
}

// The literals join into one string without line breaks; the Note label wraps it to its width,
// 6015 twips or 401 pixels.
constexpr const char *note
    = "Per ottenere il massimo trasferimento di potenza da generatore a carico è:  Zi = Zs* e Zo "
      "= ZL*, cioè l'impedenza Zi ha la stessa parte reale di Zs e parte immaginaria uguale ed "
      "opposta, Zo ha la stessa parte reale di ZL e parte immaginaria uguale ed opposta.";

using enum Look;

// Each entry spells out ControlRow so that std::array can deduce its type and length, and a new
// row needs no count changed. The four numbers are left, top, width and height, all multiples of
// 15: Text1 at 7440, 240 and 2055 by 375 twips lands at 496, 16 and 137 by 25 pixels. Qt's default
// tab order follows creation, so making the rows in this order takes the focus from Text1 through
// Text5 before the three buttons.
constexpr std::array rows {
    // Input area
    ControlRow {"Label1", Caption, caption(Q::ReZs), 6720, 360, 615, 255},
    ControlRow {"Text1", Input, "50", 7440, 240, 2055, 375, spoken(Q::ReZs)},
    ControlRow {"Label19", SymbolUnit, unit(Q::ReZs), 9600, 360, 330, 255},
    ControlRow {"Label2", Caption, caption(Q::ImZs), 10080, 360, 615, 255},
    ControlRow {"Text2", Input, "30", 10680, 240, 2055, 375, spoken(Q::ImZs)},
    ControlRow {"Label20", SymbolUnit, unit(Q::ImZs), 12840, 360, 330, 330},
    ControlRow {"Label3", Caption, caption(Q::ReZL), 6720, 960, 615, 255},
    ControlRow {"Text3", Input, "100", 7440, 840, 2055, 375, spoken(Q::ReZL)},
    ControlRow {"Label21", SymbolUnit, unit(Q::ReZL), 9600, 960, 330, 255},
    ControlRow {"Label4", Caption, caption(Q::ImZL), 10080, 960, 615, 255},
    ControlRow {"Text4", Input, "70", 10680, 840, 2055, 375, spoken(Q::ImZL)},
    ControlRow {"Label22", SymbolUnit, unit(Q::ImZL), 12840, 960, 330, 330},
    ControlRow {"Label5", Caption, caption(Q::Frequency), 8520, 1560, 135, 255},
    ControlRow {"Text5", Input, "1", 8880, 1440, 2055, 375, spoken(Q::Frequency)},
    ControlRow {"Label17", Caption, unit(Q::Frequency), 11040, 1560, 540, 255},
    // Buttons
    ControlRow {"Command1", Button, "Calcola", 7680, 2160, 1095, 495,
        "Calcola la rete adattatrice e verifica Zi e Zo"},
    ControlRow {"Command2", Button, "Reset", 9240, 2160, 1095, 495, "Svuota i campi e i risultati"},
    ControlRow {"Command3", Button, "Esci", 10800, 2160, 1095, 495, "Chiude il programma"},
    // Schematic
    ControlRow {"Image1", Picture, "", 120, 120, 6480, 2715},
    // Pi-network elements
    ControlRow {"Label9", Caption, caption(Q::C), 7200, 3120, 135, 255},
    ControlRow {"Label8", ResultBox, "", 7440, 3000, 2055, 375, spoken(Q::C)},
    ControlRow {"Label33", Caption, unit(Q::C), 9600, 3120, 330, 255},
    ControlRow {"Label11", Caption, caption(Q::L), 10320, 3120, 135, 255},
    ControlRow {"Label10", ResultBox, "", 10560, 3000, 2055, 375, spoken(Q::L)},
    ControlRow {"Label29", Caption, unit(Q::L), 12720, 3120, 435, 255},
    // Cancelling elements
    ControlRow {"Label12", Caption, caption(Q::GeneratorCapacitor), 7200, 3720, 3255, 255},
    ControlRow {"Label6", ResultBox, "", 10560, 3600, 2055, 375, spoken(Q::GeneratorCapacitor)},
    ControlRow {"Label32", Caption, unit(Q::GeneratorCapacitor), 12720, 3720, 330, 255},
    ControlRow {"Label14", Caption, caption(Q::GeneratorInductor), 7200, 4200, 2895, 255},
    ControlRow {"Label7", ResultBox, "", 10560, 4080, 2055, 375, spoken(Q::GeneratorInductor)},
    ControlRow {"Label30", Caption, unit(Q::GeneratorInductor), 12720, 4200, 435, 255},
    ControlRow {"Label16", Caption, caption(Q::LoadCapacitor), 7200, 4680, 3255, 255},
    ControlRow {"Label13", ResultBox, "", 10560, 4560, 2055, 375, spoken(Q::LoadCapacitor)},
    ControlRow {"Label34", Caption, unit(Q::LoadCapacitor), 12720, 4560, 330, 255},
    ControlRow {"Label18", Caption, caption(Q::LoadInductor), 7200, 5160, 2895, 255},
    ControlRow {"Label15", ResultBox, "", 10560, 5040, 2055, 375, spoken(Q::LoadInductor)},
    ControlRow {"Label31", Caption, unit(Q::LoadInductor), 12720, 5160, 435, 255},
    // Match check
    ControlRow {"Label26", Caption, caption(Q::ReZi), 120, 3120, 615, 255},
    ControlRow {"Label24", ResultBox, "", 840, 3000, 2055, 375, spoken(Q::ReZi)},
    ControlRow {"Label23", SymbolUnit, unit(Q::ReZi), 3000, 3120, 330, 255},
    ControlRow {"Label27", Caption, caption(Q::ImZi), 3600, 3120, 495, 255},
    ControlRow {"Label25", ResultBox, "", 4320, 3000, 2055, 375, spoken(Q::ImZi)},
    ControlRow {"Label28", SymbolUnit, unit(Q::ImZi), 6480, 3120, 330, 255},
    ControlRow {"Label38", Caption, caption(Q::ReZo), 120, 3600, 615, 255},
    ControlRow {"Label36", ResultBox, "", 840, 3480, 2055, 375, spoken(Q::ReZo)},
    ControlRow {"Label39", SymbolUnit, unit(Q::ReZo), 3000, 3600, 330, 255},
    ControlRow {"Label42", Caption, caption(Q::ImZo), 3600, 3600, 615, 255},
    ControlRow {"Label37", ResultBox, "", 4320, 3480, 2055, 375, spoken(Q::ImZo)},
    ControlRow {"Label40", SymbolUnit, unit(Q::ImZo), 6480, 3600, 330, 255},
    // Note
    ControlRow {"Label35", Note, note, 120, 4080, 6015, 855},
};

// The controls hidden before the window is first shown, in the order they are hidden.
constexpr std::array hiddenAtStart {"Label6", "Label12", "Label14", "Label7", "Label16", "Label13",
    "Label18", "Label15", "Label30", "Label31", "Label32", "Label34"};

// Each input field and the caption that labels it.
constexpr std::array<std::pair<const char *, const char *>, 5> captionedFields {{
    {"Label1", "Text1"},
    {"Label2", "Text2"},
    {"Label3", "Text3"},
    {"Label4", "Text4"},
    {"Label5", "Text5"},
}};

// Each result box and the caption that labels it.
constexpr std::array<std::pair<const char *, const char *>, 10> captionedBoxes {{
    {"Label9", "Label8"},
    {"Label11", "Label10"},
    {"Label12", "Label6"},
    {"Label14", "Label7"},
    {"Label16", "Label13"},
    {"Label18", "Label15"},
    {"Label26", "Label24"},
    {"Label27", "Label25"},
    {"Label38", "Label36"},
    {"Label42", "Label37"},
}};

QLabel *createLabel(Look look, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // QLabel's default format guesses whether a text is rich text; this shows any markup in it as
    // it stands.
    label->setTextFormat(Qt::PlainText);
    switch (look) {
    case ResultBox: {
        label->setFont(controlFont());
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setLineWidth(1);
        label->setIndent(3);
        // A child label normally lets its parent's background show through, so the white Window
        // colour appears only together with setAutoFillBackground below.
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, Qt::white);
        label->setPalette(palette);
        label->setAutoFillBackground(true);
        break;
    }
    // No font is set here, so the note inherits its parent's, unlike the other labels.
    case Note:
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        break;
    default:
        label->setFont(controlFont());
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        break;
    }
    return label;
}

} // namespace

// The span points into a constant with static storage, so it stays valid for the whole run.
std::span<const ControlRow> controlRows()
{
    return rows;
}

std::span<const char *const> controlsHiddenAtStart()
{
    return hiddenAtStart;
}

QStringList sansSerifFamilies()
{
    // MS Sans Serif where the system has it; otherwise Liberation Sans or Arimo, which share
    // Arial's widths, then Nimbus Sans, which shares Helvetica's, and Arial itself.
    return {"MS Sans Serif", "Liberation Sans", "Arimo", "Nimbus Sans", "Arial"};
}

// Qt tries the families in order and falls back on the style hint when it finds none of them. At
// 96 dpi the size comes to 8.25 * 96 / 72 = 11 pixels.
QFont controlFont()
{
    QFont font;
    font.setFamilies(sansSerifFamilies());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    font.setWeight(QFont::Bold);
    return font;
}

// Shares its families and hint with controlFont, but is 8 pt and keeps the weight of the
// application's font, which a default QFont starts from.
QFont windowFont()
{
    QFont font;
    font.setFamilies(sansSerifFamilies());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8);
    return font;
}

// Picks the widget class by look, then sets the object name, spoken text and geometry in one place
// for every kind. A non-null parent owns the widget through Qt's object tree.
QWidget *createControl(const ControlRow &row, QWidget *parent)
{
    const QString text = QString::fromUtf8(row.text);
    QWidget *widget = nullptr;
    switch (row.look) {
    case Input: {
        // The text comes after the font: a field made with its text lays it out at once in the
        // application's font, only to lay it out again in its own.
        auto *edit = new QLineEdit(parent);
        edit->setFont(controlFont());
        edit->setText(text);
        edit->setAlignment(Qt::AlignRight);
        edit->setMaxLength(std::numeric_limits<int>::max()); // a pasted text is never cut short
        widget = edit;
        break;
    }
    case Button: {
        auto *button = new QPushButton(text, parent);
        button->setFont(controlFont());
        // A button inside a QDialog is auto-default unless told otherwise, and Enter could then
        // press it from another control.
        button->setAutoDefault(false);
        widget = button;
        break;
    }
    case Picture:
        widget = new SchematicView(parent);
        break;
    default:
        widget = createLabel(row.look, text, parent);
        break;
    }
    // Set for every look, because linkCaptions searches by this name and ends the program when it
    // finds no match.
    widget->setObjectName(QString::fromLatin1(row.name));
    // Captions and units have a null spoken text and skip this; linkCaptions later names the
    // captions that label a field or a box.
    if (row.spoken) {
        const QString spoken = QString::fromUtf8(row.spoken);
        // Units in words, as an Italian voice reads them.
        const QString heard = QString::fromStdString(report::spokenText(row.spoken));
        // An accessible name takes the place of a label's or button's own text for a screen
        // reader, so on a result box it would hide the value shown.
        if (row.look == Input)
            widget->setAccessibleName(heard);
        else
            widget->setAccessibleDescription(heard);
    }
    // pixels divides integers, so twips that are not a multiple of 15 are cut: 380 would give 25,
    // the same as 375.
    widget->setGeometry(pixels(row.left), pixels(row.top), pixels(row.width), pixels(row.height));
    return widget;
}

// Must run after createControl has made the paired controls under window, since it reads back the
// accessible texts set there.
void linkCaptions(QWidget &window)
{
    // A caption without "&" takes no access key: the buddy only tells a screen reader which
    // control the caption labels. A screen reader names a labelled control by its label, so the
    // caption speaks the quantity with its unit ("Re(Zs), ohm"), as the control itself does.
    const auto link = [&window](const char *caption, const char *control) {
        auto *label = window.findChild<QLabel *>(QString::fromLatin1(caption));
        auto *widget = window.findChild<QWidget *>(QString::fromLatin1(control));
        // findChild gives null for an unknown name or for an object of another type. Ending the
        // program here exposes a pairing table that disagrees with rows at once, instead of
        // leaving a control unlabelled.
        if (!label || !widget)
            qFatal("Form1 has no caption %s for its control %s", caption, control);
        label->setBuddy(widget);
        return std::pair(label, widget);
    };
    for (const auto &[caption, field] : captionedFields) {
        const auto [label, edit] = link(caption, field);
        label->setAccessibleName(edit->accessibleName());
    }
    for (const auto &[caption, box] : captionedBoxes) {
        const auto [label, result] = link(caption, box);
        // For a result box createControl filled the description and left the name empty, so the
        // text comes from there: Label9 takes what Label8 was given for Q::C.
        label->setAccessibleName(result->accessibleDescription());
    }
}

} // namespace velunor::window
