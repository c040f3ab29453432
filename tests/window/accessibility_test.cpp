// What a screen reader hears: every input field, button and result box says what it is and in
// which unit, result boxes still read out their values, captions label their fields, the
// schematic has a name and a description, and message boxes read as dialogs.

#include "window_driver.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QTest>

using namespace velunor::window;
using namespace velunor::window::testing;

namespace {

// Finds the widget by its objectName anywhere below the window. Qt caches interfaces per object
// and owns them, so callers never delete the result, and two lookups of one widget give the same
// pointer, which the relation tests compare.
QAccessibleInterface *accessible(QWidget &window, const char *name)
{
    return QAccessible::queryAccessibleInterface(window.findChild<QWidget *>(name));
}

// Whether the interface or one of its descendants is named text.
bool speaks(QAccessibleInterface *iface, const QString &text)
{
    // Also ends the recursion when a child has no interface to offer.
    if (!iface)
        return false;
    // The comparison is on the whole string, so a trailing space in the spoken text has to be in
    // the expected text too.
    if (iface->text(QAccessible::Name) == text || iface->text(QAccessible::Value) == text)
        return true;
    // Searches depth first and stops at the first match.
    for (int i = 0; i < iface->childCount(); ++i) {
        if (speaks(iface->child(i), text))
            return true;
    }
    return false;
}

} // namespace

// Qt Test calls init before and cleanup after each test function, and again for each data row, so
// what one test types or calculates never reaches the next. A slot ending in _data fills the table
// for the function of the same name.
class AccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_window = openWindow(); }
    // Destroys the window together with its widgets, so an interface pointer must not be kept
    // beyond one test.
    void cleanup() { m_window.reset(); }

    void inputFieldsNameTheirQuantityAndUnit_data();
    void inputFieldsNameTheirQuantityAndUnit();
    void resultBoxesReadTheirValueAndDescribeIt();
    void buttonsAreNamedByTheirCaption();
    void captionsLabelTheirFields_data();
    void captionsLabelTheirFields();
    void resultBoxesAreLabelledByTheirCaption();
    void schematicIsNamedAndDescribed();
    void messageBoxesReadAsDialogs();

private:
    std::unique_ptr<MainWindow> m_window;
};

// The value column holds what a newly opened window shows in the field, as the test reads it
// without typing anything.
void AccessibilityTest::inputFieldsNameTheirQuantityAndUnit_data()
{
    // QFETCH finds a column by this string and checks its type, so a renamed column needs the same
    // change in the test function.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("Re(Zs)") << "Text1"
                            << "Re(Zs), ohm"
                            << "50";
    QTest::newRow("Im(Zs)") << "Text2"
                            << "Im(Zs), ohm"
                            << "30";
    QTest::newRow("Re(ZL)") << "Text3"
                            << "Re(ZL), ohm"
                            << "100";
    QTest::newRow("Im(ZL)") << "Text4"
                            << "Im(ZL), ohm"
                            << "70";
    QTest::newRow("f") << "Text5"
                       << "f, megahertz"
                       << "1";
}

void AccessibilityTest::inputFieldsNameTheirQuantityAndUnit()
{
    QFETCH(QString, field);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QAccessibleInterface *iface = accessible(*m_window, qPrintable(field));
    // A failed QVERIFY returns from the function, which keeps the lines below from using a null
    // interface.
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Value), value);
}

// A result box speaks its value as its name and the quantity with its unit as its description. The
// boxes are read after a calculation that raised no message.
void AccessibilityTest::resultBoxesReadTheirValueAndDescribeIt()
{
    QWidget &w = *m_window;
    QVERIFY(pressCalcola(w).isEmpty());
    // Both signs are spoken as "meno" and the exponent loses its leading zero: "-700.00E-01" reads
    // "meno 700,00 per dieci alla meno 1", that is -70 ohm.
    const std::tuple<const char *, const char *, const char *> boxes[] = {
        // The value shown, "225.08E+01", with the decimal comma and the exponent in words.
        {"Label8", "225,08 per dieci alla 1", "C, picofarad"},
        {"Label10", "112,54 per dieci alla meno 1", "L, microhenry"},
        {"Label6", "530,52 per dieci alla 1", "Condensatore per -Im(Zs), picofarad"},
        {"Label13", "227,36 per dieci alla 1", "Condensatore per -Im(ZL), picofarad"},
        {"Label24", "500,00 per dieci alla meno 1", "Re(Zi), ohm"},
        {"Label37", "meno 700,00 per dieci alla meno 1", "Im(Zo), ohm"},
    };
    for (const auto &[name, value, description] : boxes) {
        QAccessibleInterface *iface = accessible(w, name);
        // The box's name goes into the failure message, since a loop has no row name to tell the
        // boxes apart.
        QVERIFY2(iface, name);
        QCOMPARE(iface->text(QAccessible::Name), QString::fromUtf8(value));
        QCOMPARE(iface->text(QAccessible::Description), QString::fromUtf8(description));
    }
    // Label7 and Label15 belong to the inductor branch, which the positive start reactances do not
    // choose. A description has to be there whether or not the box is in use; its wording is left
    // open here.
    for (const char *name : {"Label7", "Label15", "Label25", "Label36"})
        QVERIFY2(!accessible(w, name)->text(QAccessible::Description).isEmpty(), name);
}

void AccessibilityTest::buttonsAreNamedByTheirCaption()
{
    for (const char *name : {"Command1", "Command2", "Command3"}) {
        QAccessibleInterface *iface = accessible(*m_window, name);
        QCOMPARE(iface->role(), QAccessible::Button);
        // The expected name is read from the button itself, so rewording a caption needs no change
        // here.
        QCOMPARE(iface->text(QAccessible::Name), m_window->findChild<QPushButton *>(name)->text());
        QVERIFY(!iface->text(QAccessible::Description).isEmpty());
    }
}

// Two rows share the letter R and two share I, so each row checks its own caption's letter against
// the whole window.
void AccessibilityTest::captionsLabelTheirFields_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("accessKey"); // the key a mnemonic on the caption's first letter takes
    QTest::addColumn<QString>("spoken"); // what a screen reader reads for the labelled field
    QTest::newRow("Re(Zs)") << "Label1"
                            << "Text1"
                            << "Re(Zs)" << int(Qt::Key_R) << "Re(Zs), ohm";
    QTest::newRow("Im(Zs)") << "Label2"
                            << "Text2"
                            << "Im(Zs)" << int(Qt::Key_I) << "Im(Zs), ohm";
    QTest::newRow("Re(ZL)") << "Label3"
                            << "Text3"
                            << "Re(ZL)" << int(Qt::Key_R) << "Re(ZL), ohm";
    QTest::newRow("Im(ZL)") << "Label4"
                            << "Text4"
                            << "Im(ZL)" << int(Qt::Key_I) << "Im(ZL), ohm";
    QTest::newRow("f") << "Label5"
                       << "Text5"
                       << "f" << int(Qt::Key_F) << "f, megahertz";
}

// Each caption is its field's label for a screen reader (AT-SPI's labelled-by), and stays a
// plain text: no underline, no access key. A screen reader such as Orca names a field by its
// label rather than by the field's own name, so the label speaks the unit too.
void AccessibilityTest::captionsLabelTheirFields()
{
    QFETCH(QString, caption);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, accessKey);
    QFETCH(QString, spoken);
    QWidget &w = *m_window;
    QAccessibleInterface *captionIface = accessible(w, qPrintable(caption));
    QAccessibleInterface *fieldIface = accessible(w, qPrintable(field));

    // Asked for Label, a field returns the objects that label it; asked for Labelled, a caption
    // returns the objects it labels. The link is checked from both ends, and exactly one partner
    // is accepted each way.
    const auto labels = fieldIface->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first, captionIface);
    const auto labelled = captionIface->relations(QAccessible::Labelled);
    QCOMPARE(labelled.size(), 1);
    QCOMPARE(labelled.first().first, fieldIface);

    // The text on screen stays "Re(Zs)" while the name spoken for it is "Re(Zs), ohm".
    QCOMPARE(label(w, qPrintable(caption))->text(), text);
    QCOMPARE(captionIface->text(QAccessible::Name), spoken);
    QCOMPARE(fieldIface->text(QAccessible::Name), spoken);
    // Focus is parked on a button that none of these captions labels. If a caption had a mnemonic,
    // Alt with its letter would move the focus to the field, and the last comparison would notice.
    auto *esci = w.findChild<QPushButton *>("Command3");
    esci->setFocus();
    QTest::keyClick(esci, Qt::Key(accessKey), Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), esci);
}

// Each result box is labelled by its caption, which speaks the quantity and its unit; the box
// still reads its value as its name.
void AccessibilityTest::resultBoxesAreLabelledByTheirCaption()
{
    QWidget &w = *m_window;
    QVERIFY(pressCalcola(w).isEmpty());
    // Each entry gives the caption, its box and the words spoken. Both the capacitor and the
    // inductor captions are listed, though one calculation uses only one of each pair.
    const std::tuple<const char *, const char *, const char *> boxes[] = {
        {"Label9", "Label8", "C, picofarad"},
        {"Label11", "Label10", "L, microhenry"},
        {"Label12", "Label6", "Condensatore per -Im(Zs), picofarad"},
        {"Label14", "Label7", "Induttore per -Im(Zs), microhenry"},
        {"Label16", "Label13", "Condensatore per -Im(ZL), picofarad"},
        {"Label18", "Label15", "Induttore per -Im(ZL), microhenry"},
        {"Label26", "Label24", "Re(Zi), ohm"},
        {"Label27", "Label25", "Im(Zi), ohm"},
        {"Label38", "Label36", "Re(Zo), ohm"},
        {"Label42", "Label37", "Im(Zo), ohm"},
    };
    for (const auto &[caption, box, spoken] : boxes) {
        QAccessibleInterface *captionIface = accessible(w, caption);
        QAccessibleInterface *boxIface = accessible(w, box);
        // Both pointers are checked before use, and the message names the box of the failing pair.
        QVERIFY2(captionIface && boxIface, box);
        const auto labels = boxIface->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first, captionIface);
        QCOMPARE(captionIface->text(QAccessible::Name), QString::fromUtf8(spoken));
        // The value as shown, for the ear: the digits are the box's own.
        if (!label(w, box)->text().isEmpty()) {
            // "225.08E+01" gives "225.08" and then "225,08". A negative value loses one digit to
            // its sign: "-300.00E-01" gives "-300.0", then "300,0", which is still part of the
            // spoken "300,00". The minus is removed because it is spoken as a word.
            QString digits = label(w, box)->text().left(6);
            digits.replace(QLatin1Char('.'), QLatin1Char(','));
            QVERIFY2(
                boxIface->text(QAccessible::Name).contains(digits.remove(QLatin1Char('-'))), box);
        }
    }
}

void AccessibilityTest::schematicIsNamedAndDescribed()
{
    QAccessibleInterface *iface = accessible(*m_window, "Image1");
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Schema della rete adattatrice"));
    // The adjacent literals join into one string that must match exactly, so the space at the end
    // of each piece counts.
    QCOMPARE(iface->text(QAccessible::Description),
        QString::fromUtf8("A sinistra il generatore, con l'impedenza interna Zs e la tensione Vs. "
                          "Segue la rete adattatrice: in serie l'elemento di reattanza -Im(Zs), "
                          "che annulla la parte immaginaria di Zs; la rete a pi greco, con un "
                          "condensatore C in parallelo, un induttore L in serie e un secondo "
                          "condensatore C in parallelo; in serie l'elemento di reattanza "
                          "-Im(ZL), che annulla la parte immaginaria di ZL. A destra il carico "
                          "ZL. Zi è l'impedenza che il generatore vede guardando verso la rete, "
                          "Zo quella che il carico vede guardando verso la rete."));
}

void AccessibilityTest::messageBoxesReadAsDialogs()
{
    QWidget &w = *m_window;
    // An empty frequency makes the calculation refuse with a message box, which is the dialog
    // examined here.
    type(w, "Text5", "");
    QAccessible::Role role = QAccessible::NoRole;
    bool textSpoken = false;
    // The callback runs while the box is the active modal widget. It only stores what it finds,
    // because a failed check inside a lambda would leave the lambda and not the test.
    const auto messages = pressCalcola(w, [&] {
        QAccessibleInterface *box
            = QAccessible::queryAccessibleInterface(QApplication::activeModalWidget());
        role = box->role();
        textSpoken = speaks(box, "Hai dimenticato di scrivere la frequenza f in MHz ");
    });
    QCOMPARE(messages.size(), 1);
    // Either role is accepted, since both tell a screen reader that a dialog has opened.
    QVERIFY(role == QAccessible::Dialog || role == QAccessible::AlertMessage);
    QVERIFY(textSpoken);
}

// Creates the QApplication that widgets need and runs the private slots. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
