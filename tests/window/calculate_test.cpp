// Calcola, Reset and Esci on the real window, driven as a user drives them.

#include "window_driver.h"

#include <QLocale>
#include <QTest>

#include <utility>

using namespace velunor::window;
using namespace velunor::window::testing;

/// Result boxes by name, with the text each shows.
using BoxTexts = QMap<QString, QString>;

namespace {

// The order matches the texts passed to typeAll: Re(Zs), Im(Zs), Re(ZL), Im(ZL), then f in MHz.
const char *const inputFields[] = {"Text1", "Text2", "Text3", "Text4", "Text5"};

// Label6 and Label7 are alternatives, as are Label13 and Label15: a run shows one of each pair and
// hides the other. A check across this whole list therefore also reaches boxes that are hidden at
// the time.
const char *const allBoxes[] = {"Label8", "Label10", "Label6", "Label7", "Label13", "Label15",
    "Label24", "Label25", "Label36", "Label37"};

// Shared ending of the refusals for text that is not a number. The rows that expect it use an
// inner space, a decimal comma, a unit suffix and Cyrillic letters; an empty field has a different
// message.
const QString malformedTail = QStringLiteral(
    ". Puoi scrivere soltanto numeri razionali con il punto come separatore decimale, anche in "
    "forma esponenziale e senza spazi vuoti tra i caratteri. Ad es: 1.23 , 1E-5 , 5E3");

// The name must be the objectName of a widget inside the window, because the search result is
// dereferenced directly.
bool isShown(QWidget &window, const char *name)
{
    // isVisibleTo asks whether the widget would show if the window did, so the answer reflects
    // hiding inside the window and not whether the window itself is on screen.
    return window.findChild<QWidget *>(name)->isVisibleTo(&window);
}

} // namespace

// Qt Test runs the private slots in declaration order. A slot ending in _data is not a test of its
// own: it fills the table for the slot of the same name without the suffix, which then runs once
// per row.
class CalculateTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so every case starts from a new window holding its
    // design-time inputs and nothing carries over from the previous row.
    void init() { m_window = openWindow(); }
    // A failed QCOMPARE or QVERIFY returns from the test at once. Restoring the locale here, and
    // not at the end of the test that changes it, keeps Italian from leaking into later tests even
    // after a failure.
    void cleanup()
    {
        m_window.reset();
        QLocale::setDefault(QLocale::c());
    }

    void designTimeInputsShowTheConjugates();
    void inductorBranchesSwapTheGroups();
    void designTimeResultsUnderItalianLocale();
    void equalResistancesShowZeroAndTheMessage_data();
    void equalResistancesShowZeroAndTheMessage();
    void nearlyEqualResistancesRunInFull();
    void tenthDigitOfPiShows_data();
    void tenthDigitOfPiShows();
    void firstRefusalWins_data();
    void firstRefusalWins();
    void arithmeticLimitLeavesWindowUnchanged_data();
    void arithmeticLimitLeavesWindowUnchanged();
    void pastedMegabyteIsKeptWhole_data();
    void pastedMegabyteIsKeptWhole();
    void hiddenBoxKeepsItsText();
    void enterInAFieldRunsNothing();
    void resetEmptiesEveryFieldAndBoxShownOrHidden_data();
    void resetEmptiesEveryFieldAndBoxShownOrHidden();
    void calcolaAfterResetRefusesTheFirstField();
    void esciClosesTheWindow();
    void unreliableCheckEmptiesZiAndZoAndSaysWhy();

private:
    // Owns the window from init to cleanup. The references named w in the tests borrow it and are
    // valid only within that span.
    std::unique_ptr<MainWindow> m_window;
};

// With 50+j30 against 100+j70 at 1 MHz, positive imaginary parts are compensated by capacitors:
// 1/(2π·1E6·30) is 5305.2 pF, shown as 530.52E+01. Label8 and Label10 both have the reactance
// sqrt(50·100) = 70.71 ohm, which gives 2250.8 pF and 11.254 µH. The last four boxes hold the
// conjugates 50-j30 and 100-j70.
void CalculateTest::designTimeInputsShowTheConjugates()
{
    QWidget &w = *m_window;
    QVERIFY(pressCalcola(w).isEmpty());
    QCOMPARE(shown(w, "Label6"), "530.52E+01");
    QCOMPARE(shown(w, "Label13"), "227.36E+01");
    QCOMPARE(shown(w, "Label8"), "225.08E+01");
    QCOMPARE(shown(w, "Label10"), "112.54E-01");
    QCOMPARE(shown(w, "Label24"), "500.00E-01");
    QCOMPARE(shown(w, "Label25"), "-300.00E-01");
    QCOMPARE(shown(w, "Label36"), "100.00E+00");
    QCOMPARE(shown(w, "Label37"), "-700.00E-01");
    for (const char *name : {"Label6", "Label12", "Label32", "Label13", "Label16", "Label34"})
        QVERIFY2(isShown(w, name), name);
    for (const char *name : {"Label7", "Label14", "Label30", "Label15", "Label18", "Label31"})
        QVERIFY2(!isShown(w, name), name);
    // The hidden inductor boxes must not have been written either: the branch not taken leaves its
    // box as it was, here still empty.
    QCOMPARE(shown(w, "Label7"), "");
    QCOMPARE(shown(w, "Label15"), "");
}

void CalculateTest::inductorBranchesSwapTheGroups()
{
    QWidget &w = *m_window;
    // The first run puts the window in the capacitor state, so the second has to swap the groups
    // and not merely fill an untouched window.
    QVERIFY(pressCalcola(w).isEmpty());
    type(w, "Text2", "-30");
    type(w, "Text4", "-70");
    QVERIFY(pressCalcola(w).isEmpty());
    // Negative reactances take inductors: 30/(2π·1E6) is 4.7746 µH, and 70 gives 11.141 µH in
    // Label15.
    QCOMPARE(shown(w, "Label7"), "477.46E-02");
    QCOMPARE(shown(w, "Label15"), "111.41E-01");
    QCOMPARE(shown(w, "Label24"), "500.00E-01");
    QCOMPARE(shown(w, "Label25"), "300.00E-01");
    QCOMPARE(shown(w, "Label36"), "100.00E+00");
    QCOMPARE(shown(w, "Label37"), "700.00E-01");
    for (const char *name : {"Label7", "Label14", "Label30", "Label18", "Label15", "Label31"})
        QVERIFY2(isShown(w, name), name);
    for (const char *name : {"Label6", "Label12", "Label32", "Label16", "Label13", "Label34"})
        QVERIFY2(!isShown(w, name), name);
}

void CalculateTest::designTimeResultsUnderItalianLocale()
{
    // The default locale changes after init has opened the window. Results must keep the decimal
    // point even though this locale writes a comma, which the next line confirms.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QCOMPARE(QLocale().decimalPoint(), ",");
    QWidget &w = *m_window;
    // Zero belongs to the inductor branch, so Label7 receives a value and Label6 does not.
    type(w, "Text2", "0");
    QVERIFY(pressCalcola(w).isEmpty());
    QCOMPARE(shown(w, "Label8"), "225.08E+01");
    QCOMPARE(shown(w, "Label7"), "000.00E+00"); // the inductor for Im(Zs) = 0 is a negative zero
    QCOMPARE(shown(w, "Label37"), "-700.00E-01");
}

void CalculateTest::equalResistancesShowZeroAndTheMessage_data()
{
    QTest::addColumn<QString>("reZs");
    QTest::addColumn<QString>("reZL");
    QTest::newRow("same text") << "50"
                               << "50";
    // 50 and 5E1 differ as text but are the same number, so the equality test has to compare
    // parsed values.
    QTest::newRow("same number written differently") << "50"
                                                     << "5E1";
}

void CalculateTest::equalResistancesShowZeroAndTheMessage()
{
    QFETCH(QString, reZs);
    QFETCH(QString, reZL);
    QWidget &w = *m_window;
    // A marker no calculation could produce. If it is still there at the end, the run stopped
    // before writing Label24.
    label(w, "Label24")->setText("earlier");
    type(w, "Text1", reZs);
    type(w, "Text3", reZL);
    // Read through the callback handed to pressCalcola instead of after it returns, to pin the
    // order: the zeros are written before the message is answered.
    QString behindBox;
    const auto messages
        = pressCalcola(w, [&] { behindBox = shown(w, "Label8") + " " + shown(w, "Label10"); });
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text,
        QString::fromUtf8("Non è necessaria la rete adattatrice, basta collegare direttamente "
                          "il generatore al carico compensando solo le parti immaginarie"));
    QCOMPARE(messages[0].title, "Velunor");
    QCOMPARE(messages[0].icon, QMessageBox::NoIcon);
    QCOMPARE(messages[0].buttonCount, 1);
    // These are bare zeros, unlike a computed zero, which shows as 000.00E+00.
    QCOMPARE(behindBox, "0 0");
    // The compensating elements for 30 and 70 are still calculated, since the message tells the
    // user to compensate the imaginary parts.
    QCOMPARE(shown(w, "Label6"), "530.52E+01");
    QCOMPARE(shown(w, "Label13"), "227.36E+01");
    QCOMPARE(shown(w, "Label24"), "earlier");
    QCOMPARE(shown(w, "Label25"), "");
}

// Equality of the resistances is exact, with no tolerance. 50.000001 differs from 50 by 2 parts in
// 10^8, far below the five digits displayed, yet it must go through the whole calculation without
// the message.
void CalculateTest::nearlyEqualResistancesRunInFull()
{
    QWidget &w = *m_window;
    type(w, "Text3", "50.000001");
    QVERIFY(pressCalcola(w).isEmpty());
    QVERIFY(shown(w, "Label8") != "0");
    QCOMPARE(shown(w, "Label24"), "500.00E-01");
}

void CalculateTest::tenthDigitOfPiShows_data()
{
    // Texts that come out otherwise if PI were carried to full double precision instead of
    // 3.141592654: the near-zero residues of Im(Zi) and Im(Zo), and an L that lies a few parts
    // in 10^11 below halfway between two five-digit mantissas.
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<BoxTexts>("expected");
    // With no imaginary parts, Im(Zi) and Im(Zo) would be zero in exact arithmetic. What shows is
    // rounding residue, 4.3368E-15 and -1.7347E-14, so even reordering the floating-point
    // operations can change these digits.
    QTest::newRow("residues without imaginary parts")
        << QStringList {"50", "0", "100", "0", "1"}
        << BoxTexts {{"Label7", "000.00E+00"}, {"Label15", "000.00E+00"}, {"Label8", "225.08E+01"},
               {"Label10", "112.54E-01"}, {"Label24", "500.00E-01"}, {"Label25", "433.68E-17"},
               {"Label36", "100.00E+00"}, {"Label37", "-173.47E-16"}};
    // The frequency is chosen so that L = 70.7107/(2π·f) falls next to 11.2545 µH, the midpoint
    // between 112.54E-01 and 112.55E-01. The slightly larger rounded PI keeps it below the
    // midpoint, hence 112.54E-01.
    QTest::newRow("inductor just below halfway")
        << QStringList {"50", "30", "100", "70", "0.99995148174"}
        << BoxTexts {{"Label6", "530.54E+01"}, {"Label13", "227.38E+01"}, {"Label8", "225.09E+01"},
               {"Label10", "112.54E-01"}, {"Label24", "500.00E-01"}, {"Label25", "-300.00E-01"},
               {"Label36", "100.00E+00"}, {"Label37", "-700.00E-01"}};
}

void CalculateTest::tenthDigitOfPiShows()
{
    QFETCH(QStringList, texts);
    QFETCH(BoxTexts, expected);
    QWidget &w = *m_window;
    typeAll(w, texts);
    QVERIFY(pressCalcola(w).isEmpty());
    for (auto [box, text] : expected.asKeyValueRange()) {
        // Paired with the box's name, so that a failure says which box it is.
        const QString actual = shown(w, box.toLatin1().constData());
        QCOMPARE(std::pair(box, actual), std::pair(box, text));
    }
}

// The fields are judged one after another, each for both emptiness and form, and the first failure
// is the one reported. The two rows mixing an empty and a malformed field fix this: checking all
// fields for emptiness first would fail the one with Text3 empty, and checking form first would
// fail the one with Text2 a letter.
void CalculateTest::firstRefusalWins_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("message");
    QTest::newRow("all empty") << QStringList {"", "", "", "", ""}
                               << "Hai dimenticato di scrivere la parte reale dell'impedenza "
                                  "interna del generatore Re(Zs)";
    QTest::newRow("Text3 empty, Text1 malformed")
        << QStringList {"5 0", "30", "", "70", "1"}
        << "Errore di inserimento dati per la parte reale dell'impedenza interna del generatore "
           "Re(Zs)"
            + malformedTail;
    QTest::newRow("Text1 empty, Text2 a letter") << QStringList {"", "x", "100", "70", "1"}
                                                 << "Hai dimenticato di scrivere la parte reale "
                                                    "dell'impedenza interna del generatore Re(Zs)";
    // The expected message ends in a space. The comparison is exact, so trimming the text in the
    // window would fail this row.
    QTest::newRow("only f empty") << QStringList {"50", "30", "100", "70", ""}
                                  << "Hai dimenticato di scrivere la frequenza f in MHz ";
    QTest::newRow("f with a comma") << QStringList {"50", "30", "100", "70",
        "1,5"} << "Errore di inserimento dati per la frequenza f in MHz" + malformedTail;
    QTest::newRow("Im(ZL) with a suffix")
        << QStringList {"50", "30", "100", "10k", "1"}
        << "Errore di inserimento dati per la parte immaginaria dell'impedenza di carico Im(ZL)"
            + malformedTail;
}

void CalculateTest::firstRefusalWins()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, message);
    QWidget &w = *m_window;
    typeAll(w, texts);
    // Taken after typing and before the press, so the comparison covers what the press itself
    // changes.
    const auto before = snapshot(w);
    const auto messages = pressCalcola(w);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, message);
    QCOMPARE(messages[0].title, "Velunor");
    QCOMPARE(snapshot(w), before);
}

void CalculateTest::arithmeticLimitLeavesWindowUnchanged_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("message");
    QTest::newRow("zero frequency") << QStringList {"50", "30", "100", "70", "0"}
                                    << "La frequenza f deve essere diversa da zero.";
    // The product is under the square root that gives the common reactance. Row values 0·100 = 0
    // and -50·100 = -5000 both miss the condition of being above zero.
    const QString product = QString::fromUtf8(
        "Il prodotto Re(Zs) · Re(ZL) deve essere maggiore di zero: le due parti reali devono "
        "essere diverse da zero e dello stesso segno.");
    QTest::newRow("zero resistance") << QStringList {"0", "30", "100", "70", "1"} << product;
    QTest::newRow("opposite signs") << QStringList {"-50", "30", "100", "70", "1"} << product;
    const QString range = QStringLiteral(
        "I dati inseriti danno valori fuori dall'intervallo dei numeri calcolabili. Controlla gli "
        "ordini di grandezza.");
    // 1e99999 is well formed but exceeds the largest double, about 1.8E308, so it must get the
    // range message and not the one for malformed input.
    QTest::newRow("huge exponent") << QStringList {"1e99999", "30", "100", "70", "1"} << range;
    // 1e-320 is nonzero, so the zero-frequency message does not apply, but 1/(2π·1E6·1E-320·30) is
    // about 5E311, beyond a double.
    QTest::newRow("tiny frequency") << QStringList {"50", "30", "100", "70", "1e-320"} << range;
    // 1e300 itself fits in a double, so this refusal has to come from the calculation and not from
    // reading the field.
    QTest::newRow("huge load reactance") << QStringList {"50", "30", "100", "1e300", "1"} << range;
}

void CalculateTest::arithmeticLimitLeavesWindowUnchanged()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, message);
    QWidget &w = *m_window;
    // Fills the boxes with a valid design first; otherwise a refused run that cleared old results
    // would go unnoticed.
    QVERIFY(pressCalcola(w).isEmpty());
    typeAll(w, texts);
    const auto before = snapshot(w);
    const auto messages = pressCalcola(w);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, message);
    QCOMPARE(snapshot(w), before);
}

void CalculateTest::pastedMegabyteIsKeptWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // A million digits form a valid number in syntax, with a magnitude near 1E999999, so the
    // refusal is about range.
    QTest::newRow("a million digits")
        << QString(1'000'000, '1')
        << "I dati inseriti danno valori fuori dall'intervallo dei numeri calcolabili. Controlla "
           "gli ordini di grandezza.";
    // Each letter takes two bytes in UTF-8, so 500,000 of them make the megabyte.
    QTest::newRow("a line of Cyrillic")
        << QString::fromUtf8("Ж").repeated(500'000)
        << "Errore di inserimento dati per la parte reale dell'impedenza interna del generatore "
           "Re(Zs)"
            + malformedTail;
}

void CalculateTest::pastedMegabyteIsKeptWhole()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QWidget &w = *m_window;
    paste(w, "Text1", text);
    const auto messages = pressCalcola(w);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, message);
    // The field must return the full text. A length cap, such as the default maxLength of 32767 in
    // QLineEdit, would fail here.
    QCOMPARE(field(w, "Text1")->text(), text);
}

// The run with -30 writes 4.7746 µH into Label7. The run with 30 switches to the capacitor and
// hides Label7 without clearing it, so its old text remains.
void CalculateTest::hiddenBoxKeepsItsText()
{
    QWidget &w = *m_window;
    type(w, "Text2", "-30");
    QVERIFY(pressCalcola(w).isEmpty());
    type(w, "Text2", "30");
    QVERIFY(pressCalcola(w).isEmpty());
    QVERIFY(!isShown(w, "Label7"));
    QCOMPARE(shown(w, "Label7"), "477.46E-02");
}

void CalculateTest::enterInAFieldRunsNothing()
{
    QWidget &w = *m_window;
    // In a dialog, Return and Enter would trigger a default button and Escape would close the
    // window. The checks below cover these in turn: no message, no result in Label8, and the
    // window still visible.
    const auto messages = messagesDuring([&] {
        QTest::keyClick(field(w, "Text1"), Qt::Key_Return);
        QTest::keyClick(field(w, "Text5"), Qt::Key_Enter);
        QTest::keyClick(field(w, "Text5"), Qt::Key_Escape);
    });
    QVERIFY(messages.isEmpty());
    QCOMPARE(shown(w, "Label8"), "");
    QVERIFY(w.isVisible());
}

void CalculateTest::resetEmptiesEveryFieldAndBoxShownOrHidden_data()
{
    // Two runs: the first fills the boxes of one kind, the second those of the other kind and
    // hides the first ones with their texts still in them.
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QStringList>("hiddenBoxes");
    const QStringList capacitors {"50", "30", "100", "70", "1"};
    const QStringList inductors {"50", "-30", "100", "-70", "1"};
    QTest::newRow("capacitor boxes hidden")
        << capacitors << inductors << QStringList {"Label6", "Label13"};
    QTest::newRow("inductor boxes hidden")
        << inductors << capacitors << QStringList {"Label7", "Label15"};
}

void CalculateTest::resetEmptiesEveryFieldAndBoxShownOrHidden()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QStringList, hiddenBoxes);
    QWidget &w = *m_window;
    typeAll(w, first);
    QVERIFY(pressCalcola(w).isEmpty());
    typeAll(w, second);
    QVERIFY(pressCalcola(w).isEmpty());
    // Everything must be filled before Reset, the hidden boxes included, or finding it empty
    // afterwards would prove nothing.
    for (const char *name : inputFields)
        QVERIFY2(!field(w, name)->text().isEmpty(), name);
    for (const char *name : allBoxes) {
        QVERIFY2(!shown(w, name).isEmpty(), name);
        QCOMPARE(isShown(w, name), !hiddenBoxes.contains(QLatin1String(name)));
    }
    // Records the visibility of the window's direct children by object name. The same pointers are
    // used again after the click, so Reset has to keep the existing widgets.
    const auto controls = w.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QMap<QString, bool> visibility;
    for (const QWidget *control : controls)
        visibility[control->objectName()] = control->isVisibleTo(&w);

    click(w, "Command2");
    for (const char *name : inputFields)
        QVERIFY2(field(w, name)->text().isEmpty(), name);
    for (const char *name : allBoxes)
        QVERIFY2(shown(w, name).isEmpty(), name);
    // Reset clears texts but must not bring back the design-time grouping: whichever kind was
    // hidden stays hidden.
    for (const QWidget *control : controls)
        QVERIFY2(control->isVisibleTo(&w) == visibility.value(control->objectName()),
            qPrintable(control->objectName()));

    // A second Reset on an already empty window must change nothing.
    const auto afterOne = snapshot(w);
    click(w, "Command2");
    QCOMPARE(snapshot(w), afterOne);
}

// Reset leaves the fields empty and does not restore the design-time numbers, so the next press is
// refused at Text1, the first field checked.
void CalculateTest::calcolaAfterResetRefusesTheFirstField()
{
    QWidget &w = *m_window;
    click(w, "Command2");
    const auto before = snapshot(w);
    const auto messages = pressCalcola(w);
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].text.startsWith("Hai dimenticato di scrivere la parte reale"));
    QCOMPARE(snapshot(w), before);
}

void CalculateTest::esciClosesTheWindow()
{
    QWidget &w = *m_window;
    // Malformed text in a field must not hold up closing, since Esci does not validate the input.
    type(w, "Text1", "unfinished");
    click(w, "Command3");
    // The window is read after it closes, so closing may hide it but must not delete it; m_window
    // still owns it.
    QVERIFY(!w.isVisible());
}

// Zs = 1e150 against ZL = 100: the elements are shown, Zi and Zo cannot be shown to five
// digits; their boxes are emptied, also of a previous design's values, and a message says why.
void CalculateTest::unreliableCheckEmptiesZiAndZoAndSaysWhy()
{
    QWidget &w = *m_window;
    // A normal design first fills the Zi and Zo boxes, so the empty texts checked at the end show
    // that old values were removed.
    QVERIFY(pressCalcola(w).isEmpty());
    QCOMPARE(shown(w, "Label24"), "500.00E-01");
    typeAll(w, {"1e150", "0", "100", "0", "1"});
    const auto messages = pressCalcola(w);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text,
        QString::fromUtf8("Zi e Zo non vengono mostrate: con valori così distanti fra loro gli "
                          "arrotondamenti del calcolo ne alterano già la quinta cifra. I valori "
                          "degli elementi restano validi."));
    // The reactance is sqrt(1E150·100) = 1E76 ohm. The capacitor is then 1/(2π·1E6·1E76) F, or
    // 1.5915E-71 pF, and the inductor 1.5915E75 µH. Both are far from ordinary sizes but still
    // within a double, so they are shown.
    QCOMPARE(shown(w, "Label8"), "159.15E-73");
    QCOMPARE(shown(w, "Label10"), "159.15E+73");
    QCOMPARE(shown(w, "Label7"), "000.00E+00");
    for (const char *box : {"Label24", "Label25", "Label36", "Label37"})
        QCOMPARE(shown(w, box), QString());
}

// Supplies main, which creates the application object the widgets need and runs the class. The moc
// output is included below because a Q_OBJECT class defined in a .cpp file needs its generated
// code in the same translation unit.
QTEST_MAIN(CalculateTest)
#include "calculate_test.moc"
