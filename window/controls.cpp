#include "window/controls.h"

#include "window/schematic.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <limits>
#include <utility>

namespace velunor::window {

namespace {

constexpr const char *ohm = "[Ω]";
constexpr const char *note
    = "Per ottenere il massimo trasferimento di potenza da generatore a carico è:  Zi = Zs* e Zo "
      "= ZL*, cioè l'impedenza Zi ha la stessa parte reale di Zs e parte immaginaria uguale ed "
      "opposta, Zo ha la stessa parte reale di ZL e parte immaginaria uguale ed opposta.";

using enum Look;

constexpr std::array rows {
    // Input area
    ControlRow {"Label1", Caption, "Re(Zs)", 6720, 360, 615, 255},
    ControlRow {"Text1", Input, "50", 7440, 240, 2055, 375, "Re(Zs), ohm"},
    ControlRow {"Label19", SymbolUnit, ohm, 9600, 360, 330, 255},
    ControlRow {"Label2", Caption, "Im(Zs)", 10080, 360, 615, 255},
    ControlRow {"Text2", Input, "30", 10680, 240, 2055, 375, "Im(Zs), ohm"},
    ControlRow {"Label20", SymbolUnit, ohm, 12840, 360, 330, 330},
    ControlRow {"Label3", Caption, "Re(ZL)", 6720, 960, 615, 255},
    ControlRow {"Text3", Input, "100", 7440, 840, 2055, 375, "Re(ZL), ohm"},
    ControlRow {"Label21", SymbolUnit, ohm, 9600, 960, 330, 255},
    ControlRow {"Label4", Caption, "Im(ZL)", 10080, 960, 615, 255},
    ControlRow {"Text4", Input, "70", 10680, 840, 2055, 375, "Im(ZL), ohm"},
    ControlRow {"Label22", SymbolUnit, ohm, 12840, 960, 330, 330},
    ControlRow {"Label5", Caption, "f", 8520, 1560, 135, 255},
    ControlRow {"Text5", Input, "1", 8880, 1440, 2055, 375, "f, MHz"},
    ControlRow {"Label17", Caption, "[MHz]", 11040, 1560, 540, 255},
    // Buttons
    ControlRow {"Command1", Button, "Calcola", 7680, 2160, 1095, 495,
        "Calcola la rete adattatrice e verifica Zi e Zo"},
    ControlRow {"Command2", Button, "Reset", 9240, 2160, 1095, 495, "Svuota i campi e i risultati"},
    ControlRow {"Command3", Button, "Esci", 10800, 2160, 1095, 495, "Chiude il programma"},
    // Schematic
    ControlRow {"Image1", Picture, "", 120, 120, 6480, 2715},
    // Pi-network elements
    ControlRow {"Label9", Caption, "C", 7200, 3120, 135, 255},
    ControlRow {"Label8", ResultBox, "", 7440, 3000, 2055, 375, "C, pF"},
    ControlRow {"Label33", Caption, "[pF]", 9600, 3120, 330, 255},
    ControlRow {"Label11", Caption, "L", 10320, 3120, 135, 255},
    ControlRow {"Label10", ResultBox, "", 10560, 3000, 2055, 375, "L, µH"},
    ControlRow {"Label29", Caption, "[uH]", 12720, 3120, 435, 255},
    // Cancelling elements
    ControlRow {"Label12", Caption, "-Im(Zs) è un condensatore di valore:", 7200, 3720, 3255, 255},
    ControlRow {"Label6", ResultBox, "", 10560, 3600, 2055, 375, "Condensatore per -Im(Zs), pF"},
    ControlRow {"Label32", Caption, "[pF]", 12720, 3720, 330, 255},
    ControlRow {"Label14", Caption, "-Im(Zs) è un induttore di valore:", 7200, 4200, 2895, 255},
    ControlRow {"Label7", ResultBox, "", 10560, 4080, 2055, 375, "Induttore per -Im(Zs), µH"},
    ControlRow {"Label30", Caption, "[uH]", 12720, 4200, 435, 255},
    ControlRow {"Label16", Caption, "-Im(ZL) è un condensatore di valore:", 7200, 4680, 3255, 255},
    ControlRow {"Label13", ResultBox, "", 10560, 4560, 2055, 375, "Condensatore per -Im(ZL), pF"},
    ControlRow {"Label34", Caption, "[pF]", 12720, 4560, 330, 255},
    ControlRow {"Label18", Caption, "-Im(ZL) è un induttore di valore:", 7200, 5160, 2895, 255},
    ControlRow {"Label15", ResultBox, "", 10560, 5040, 2055, 375, "Induttore per -Im(ZL), µH"},
    ControlRow {"Label31", Caption, "[uH]", 12720, 5160, 435, 255},
    // Match check
    ControlRow {"Label26", Caption, "Re(Zi)", 120, 3120, 615, 255},
    ControlRow {"Label24", ResultBox, "", 840, 3000, 2055, 375, "Re(Zi), ohm"},
    ControlRow {"Label23", SymbolUnit, ohm, 3000, 3120, 330, 255},
    ControlRow {"Label27", Caption, "Im(Zi)", 3600, 3120, 495, 255},
    ControlRow {"Label25", ResultBox, "", 4320, 3000, 2055, 375, "Im(Zi), ohm"},
    ControlRow {"Label28", SymbolUnit, ohm, 6480, 3120, 330, 255},
    ControlRow {"Label38", Caption, "Re(Zo)", 120, 3600, 615, 255},
    ControlRow {"Label36", ResultBox, "", 840, 3480, 2055, 375, "Re(Zo), ohm"},
    ControlRow {"Label39", SymbolUnit, ohm, 3000, 3600, 330, 255},
    ControlRow {"Label42", Caption, "Im(Zo)", 3600, 3600, 615, 255},
    ControlRow {"Label37", ResultBox, "", 4320, 3480, 2055, 375, "Im(Zo), ohm"},
    ControlRow {"Label40", SymbolUnit, ohm, 6480, 3600, 330, 255},
    // Note
    ControlRow {"Label35", Note, note, 120, 4080, 6015, 855},
};

// Each input field and the caption that labels it.
constexpr std::array<std::pair<const char *, const char *>, 5> captionedFields {{
    {"Label1", "Text1"},
    {"Label2", "Text2"},
    {"Label3", "Text3"},
    {"Label4", "Text4"},
    {"Label5", "Text5"},
}};

QLabel *createLabel(Look look, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    switch (look) {
    case ResultBox: {
        label->setFont(controlFont());
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setLineWidth(1);
        label->setIndent(3);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, Qt::white);
        label->setPalette(palette);
        label->setAutoFillBackground(true);
        break;
    }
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

std::span<const ControlRow> controlRows()
{
    return rows;
}

QStringList sansSerifFamilies()
{
    // MS Sans Serif where the system has it; otherwise Liberation Sans or Arimo, which share
    // Arial's widths, then Nimbus Sans, which shares Helvetica's, and Arial itself.
    return {"MS Sans Serif", "Liberation Sans", "Arimo", "Nimbus Sans", "Arial"};
}

QFont controlFont()
{
    QFont font;
    font.setFamilies(sansSerifFamilies());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    font.setWeight(QFont::Bold);
    return font;
}

QFont windowFont()
{
    QFont font;
    font.setFamilies(sansSerifFamilies());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8);
    return font;
}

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
    widget->setObjectName(QString::fromLatin1(row.name));
    if (row.spoken) {
        const QString spoken = QString::fromUtf8(row.spoken);
        if (row.look == Input)
            widget->setAccessibleName(spoken);
        else
            widget->setAccessibleDescription(spoken);
    }
    widget->setGeometry(pixels(row.left), pixels(row.top), pixels(row.width), pixels(row.height));
    return widget;
}

void linkCaptions(QWidget &window)
{
    // A caption without "&" takes no access key: the buddy only tells a screen reader which field
    // the caption labels.
    for (const auto &[caption, field] : captionedFields) {
        auto *label = window.findChild<QLabel *>(QString::fromLatin1(caption));
        auto *edit = window.findChild<QLineEdit *>(QString::fromLatin1(field));
        if (!label || !edit)
            qFatal("Form1 has no caption %s for its field %s", caption, field);
        label->setBuddy(edit);
    }
}

} // namespace velunor::window
