// The window as designed: every control in its place with its look and text, the start state,
// the focus order and the schematic. The design comes from expected_layout.tsv, written out from
// the window's design tables, never from the table that builds the window.

#include "window_driver.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QSet>
#include <QTest>

#include <optional>
#include <utility>

using namespace velunor::window;
using namespace velunor::window::testing;

namespace {

/// One row of the design: a control's name, look, the text the user sees, and its place and size
/// in twips.
struct DesignedControl
{
    // Unique in the table. It must equal the widget's objectName, because the tests find each
    // control by it.
    QString name;
    QString look;
    QString text;
    QRect twips;

    /// 15 twips to a pixel at 96 dpi.
    QRect pixels() const
    {
        // The integer division loses nothing, since initTestCase refuses any figure that is not a
        // multiple of 15. A width of 6480 twips, for instance, gives 432 pixels.
        return {twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15};
    }
};

// The words allowed in the look column. shownText and everyControlHasTheLookOfItsKind branch on
// these exact strings, and a look without a branch of its own is treated there as a plain QLabel,
// so a new one needs handling in both.
const QStringList looks {
    "caption", "symbol unit", "result box", "input", "button", "picture", "note"};

const QStringList hiddenAtStart {"Label6", "Label12", "Label14", "Label7", "Label16", "Label13",
    "Label18", "Label15", "Label30", "Label31", "Label32", "Label34"};

/// The text a control shows, or nothing when it is not the kind of widget its look asks for.
std::optional<QString> shownText(QWidget *control, const QString &look)
{
    // A null result means the wrong kind of widget, while an empty string is a real text to
    // compare. The caller fails on the first before it compares the second.
    if (look == "input") {
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            return edit->text();
        return std::nullopt;
    }
    if (look == "button") {
        if (auto *button = qobject_cast<QPushButton *>(control))
            return button->text();
        return std::nullopt;
    }
    // No single class is demanded of a picture; it only must not be a label, a field or a button.
    // Its text is empty, so its caption cell in the design must be empty too.
    if (look == "picture") {
        if (qobject_cast<QLabel *>(control) || qobject_cast<QLineEdit *>(control)
            || qobject_cast<QAbstractButton *>(control))
            return std::nullopt;
        return QString();
    }
    if (auto *text = qobject_cast<QLabel *>(control))
        return text->text();
    return std::nullopt;
}

} // namespace

// Checks the main window against a table read once, before the first test. If reading the table
// fails, Qt Test runs none of the tests. Each test then gets a window of its own from init, so
// focus, size or texts changed by one do not reach the next, and most tests walk the table row by
// row, looking up the live control by name.
class LayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { m_window = openWindow(); }
    void cleanup() { m_window.reset(); }

    void windowHasItsDesign();
    void everyControlStandsInItsPlaceWithItsText();
    void windowHasNoOtherControls();
    void everyControlHasTheLookOfItsKind();
    void startStateHidesTheCancellingElements();
    void textsFitTheirBoxes();
    void noteWrapsInsideItsBox();
    void tabCyclesThroughFieldsAndButtons();
    void schematicIsDrawnAtItsOwnSize();
    void enlargingTheWindowMovesNothing();

private:
    // Filled by initTestCase and only read afterwards; the window is remade for each test, this
    // list is not.
    QList<DesignedControl> m_design;
    std::unique_ptr<MainWindow> m_window;
};

void LayoutTest::initTestCase()
{
    QFile file(QStringLiteral(VELUNOR_EXPECTED_LAYOUT));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    // Skipping empty parts drops the piece after a final newline, which would otherwise fail the
    // check for seven cells.
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // Taking the heading off leaves only controls for the loop, and comparing it pins the column
    // order that the cell indices below rely on.
    QCOMPARE(lines.takeFirst(), "name\tlook\tcaption\tleft\ttop\twidth\theight");
    QSet<QString> names;
    for (const QString &line : lines) {
        // Empty cells are kept here, unlike empty lines above, so a control with no caption still
        // has seven cells.
        const QStringList cells = line.split('\t');
        QCOMPARE(cells.size(), 7);
        QVERIFY2(looks.contains(cells[1]), qPrintable(line));
        QVERIFY2(!names.contains(cells[0]), qPrintable(cells[0]));
        names.insert(cells[0]);
        int twips[4];
        for (int i = 0; i < 4; ++i) {
            bool isNumber = false;
            twips[i] = cells[3 + i].toInt(&isNumber);
            QVERIFY2(isNumber && twips[i] % 15 == 0, qPrintable(line));
        }
        m_design.append({cells[0], cells[1], cells[2], {twips[0], twips[1], twips[2], twips[3]}});
    }
    // Guards against a shortened table: the tests loop over its rows, so a missing row would mean
    // a control left unchecked.
    QCOMPARE(m_design.size(), 50);
}

void LayoutTest::windowHasItsDesign()
{
    QWidget &w = *m_window;
    QCOMPARE(w.objectName(), "Form1");
    QCOMPARE(w.windowTitle(), "Velunor");
    QCOMPARE(w.geometry(), QRect(58, 184, 889, 374));
    QCOMPARE(w.palette().color(QPalette::Window), QColor(192, 192, 0));
    QVERIFY(w.layout() == nullptr);
    // The icon comes once the window's first picture is out.
    QTRY_VERIFY(!w.windowIcon().isNull());
    // Both sizes must be in the icon itself, as pixmap() does not enlarge a smaller picture to the
    // size asked for.
    const QList<QSize> iconSizes = w.windowIcon().availableSizes();
    QVERIFY(iconSizes.contains(QSize(16, 16)));
    QVERIFY(iconSizes.contains(QSize(32, 32)));
    // The eye on a transparent background, its iris dark blue.
    const QImage eye = w.windowIcon().pixmap(32, 32).toImage();
    QCOMPARE(eye.size(), QSize(32, 32));
    QCOMPARE(eye.pixelColor(0, 0).alpha(), 0);
    // Bounds on each channel rather than one exact colour, so slight differences in drawing do not
    // fail the test.
    const QColor iris = eye.pixelColor(21, 16);
    QVERIFY(iris.blue() > 100 && iris.red() < 40 && iris.green() < 40);
}

void LayoutTest::everyControlStandsInItsPlaceWithItsText()
{
    QWidget &w = *m_window;
    for (const DesignedControl &designed : m_design) {
        const QByteArray name = designed.name.toLatin1();
        // The search goes through all descendants, so a second widget of the same name nested
        // deeper also fails the count. The parent check below then requires a direct child, whose
        // geometry is in the window's own coordinates.
        const QList<QWidget *> found = w.findChildren<QWidget *>(designed.name);
        QVERIFY2(found.size() == 1, name);
        QWidget *control = found.front();
        QVERIFY2(control->parentWidget() == &w, name);
        const std::optional<QString> text = shownText(control, designed.look);
        QVERIFY2(text, qPrintable(designed.name + " is not a widget for a " + designed.look));
        // Paired with the name, so that a failure says which control it is.
        QCOMPARE(std::pair(designed.name, *text), std::pair(designed.name, designed.text));
        QCOMPARE(std::pair(designed.name, control->geometry()),
            std::pair(designed.name, designed.pixels()));
    }
}

void LayoutTest::windowHasNoOtherControls()
{
    QSet<QString> designed;
    for (const DesignedControl &control : m_design)
        designed.insert(control.name);
    QSet<QString> present;
    for (const QWidget *control : m_window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        present.insert(control->objectName());
    QCOMPARE(present, designed);
    // The set above merges equal names, so two controls sharing one would pass it; the plain count
    // would then be 51 and fail.
    QCOMPARE(m_window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 50);
}

void LayoutTest::everyControlHasTheLookOfItsKind()
{
    QWidget &w = *m_window;
    const QColor windowColour(192, 192, 0);
    for (const DesignedControl &designed : m_design) {
        const QByteArray name = designed.name.toLatin1();
        auto *control = w.findChild<QWidget *>(designed.name);
        const QString &look = designed.look;
        const bool takesFocus = look == "input" || look == "button";
        // Only the Tab bit is compared. A label that takes the focus by a click alone still passes
        // as one that Tab skips.
        QVERIFY2(bool(control->focusPolicy() & Qt::TabFocus) == takesFocus, name);
        if (look == "picture")
            continue;
        const QFont font = control->font();
        if (look == "note") {
            // Drawn in the window's own font, not in the bold font of the other controls.
            QVERIFY2(font == w.font() && !font.bold(), name);
        } else {
            QVERIFY2(font.bold() && font.weight() == QFont::Bold, name);
            // An exact comparison is sound here because 8.25 has an exact binary form. At 96 dpi
            // it is 8.25 × 96 / 72 = 11 pixels.
            QVERIFY2(font.pointSizeF() == 8.25, name);
        }
        QVERIFY2(!font.italic() && !font.underline() && !font.strikeOut(), name);
        if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            QVERIFY2(edit->alignment() & Qt::AlignRight, name);
            QVERIFY2(edit->hasFrame() && !edit->isReadOnly(), name);
        } else if (auto *button = qobject_cast<QPushButton *>(control)) {
            QVERIFY2(!button->isDefault() && !button->autoDefault(), name);
        } else {
            auto *text = qobject_cast<QLabel *>(control);
            // Result boxes are right-aligned, framed and white; captions, symbols and the note
            // share the opposite values in the checks below.
            const bool box = look == "result box";
            QVERIFY2(bool(text->alignment() & (box ? Qt::AlignRight : Qt::AlignLeft)), name);
            QVERIFY2(text->frameShape() == (box ? QFrame::Box : QFrame::NoFrame), name);
            QVERIFY2(
                text->palette().color(QPalette::Window) == (box ? QColor(Qt::white) : windowColour),
                name);
            // The palette colour alone paints nothing behind a label. With filling on, a box shows
            // its white; with it off, the window's colour shows through the others.
            QVERIFY2(text->autoFillBackground() == box, name);
            QVERIFY2(!(text->textInteractionFlags() & Qt::TextEditable), name);
        }
    }
}

void LayoutTest::startStateHidesTheCancellingElements()
{
    QWidget &w = *m_window;
    for (const DesignedControl &designed : m_design) {
        // The inequality works as an exclusive or: a control is either visible or in the hidden
        // list, never both or neither. isVisibleTo asks about the control relative to the window,
        // whatever the state of the window itself.
        QVERIFY2(w.findChild<QWidget *>(designed.name)->isVisibleTo(&w)
                != hiddenAtStart.contains(designed.name),
            qPrintable(designed.name));
    }
    QCOMPARE(QApplication::focusWidget(), field(w, "Text1"));
}

void LayoutTest::textsFitTheirBoxes()
{
    QWidget &w = *m_window;
    // QFontInfo names the font really in use, which may be a substitute for the one requested. The
    // widths measured below depend on it.
    const QString family = QFontInfo(label(w, "Label1")->font()).family();
    QVERIFY2(QStringList({"MS Sans Serif", "Liberation Sans", "Arimo", "Nimbus Sans", "Arial"})
                 .contains(family),
        qPrintable(family));
    for (const DesignedControl &designed : m_design) {
        if (designed.look != "caption" && designed.look != "symbol unit")
            continue;
        auto *caption = w.findChild<QLabel *>(designed.name);
        const QFontMetrics metrics(caption->font());
        // The advance is that of the text on a single line, so a caption passes only if it fits
        // without wrapping. The note, which does wrap, has its own test.
        QVERIFY2(metrics.horizontalAdvance(caption->text()) <= caption->width(),
            qPrintable(designed.name));
        QVERIFY2(metrics.height() <= caption->height(), qPrintable(designed.name));
    }
}

void LayoutTest::noteWrapsInsideItsBox()
{
    QLabel *note = label(*m_window, "Label35");
    QVERIFY(note->wordWrap());
    // Asks how tall the text becomes when wrapped at the label's present width; a failure prints
    // that height.
    QVERIFY2(note->heightForWidth(note->width()) <= note->height(),
        qPrintable(QString::number(note->heightForWidth(note->width()))));
}

void LayoutTest::tabCyclesThroughFieldsAndButtons()
{
    // Starts at the second field because the window opens with the focus on Text1. The eighth Tab
    // wraps round to Text1, and the Shift+Tab after the loop wraps back to Command3.
    const QStringList order {
        "Text2", "Text3", "Text4", "Text5", "Command1", "Command2", "Command3", "Text1"};
    for (const QString &expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), expected);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), "Command3");
}

void LayoutTest::schematicIsDrawnAtItsOwnSize()
{
    auto *picture = m_window->findChild<QWidget *>("Image1");
    QCOMPARE(picture->size(), QSize(432, 181));
    const QImage image = picture->grab().toImage();
    // The grabbed image is as large as the widget in logical pixels, so the coordinates below are
    // logical ones, at a device ratio of 1.
    QCOMPARE(image.size(), QSize(432, 181));
    const QColor black(Qt::black);
    QCOMPARE(image.pixelColor(0, 0), black); // frame
    QCOMPARE(image.pixelColor(428, 178), black);
    QCOMPARE(image.pixelColor(50, 44), black); // top rail
    QCOMPARE(image.pixelColor(50, 159), black); // bottom rail
    QCOMPARE(image.pixelColor(168, 103), black); // capacitor plate
    // A point that must stay white, so a picture filled with black cannot pass.
    QCOMPARE(image.pixelColor(300, 100), QColor(Qt::white));
}

void LayoutTest::enlargingTheWindowMovesNothing()
{
    QWidget &w = *m_window;
    w.showMaximized();
    // Sets a size larger than the designed 889 × 374 both ways, whatever the screen made of
    // maximising.
    w.resize(1600, 1000);
    // Lets pending resize events be handled first; otherwise the places could be read before
    // anything had a chance to move.
    QTest::qWait(10);
    for (const DesignedControl &designed : m_design) {
        QCOMPARE(std::pair(designed.name, w.findChild<QWidget *>(designed.name)->geometry()),
            std::pair(designed.name, designed.pixels()));
    }
}

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
