// Taking the design out of the window: selectable result boxes, and the actions that copy the
// design and its SPICE netlist, driven through their shortcuts and right-click menus.

#include "window_driver.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

using namespace velunor::window;
using namespace velunor::window::testing;

namespace {

// The boxes of both the capacitor and the inductor branch are listed, so the check covers them
// whichever one a calculation would fill.
const char *const resultBoxes[] = {"Label6", "Label7", "Label8", "Label10", "Label13", "Label15",
    "Label24", "Label25", "Label36", "Label37"};

// A marker that init puts on the clipboard. A test that expects no copy compares with it, which
// also catches a clipboard that was merely emptied.
const QString untouched = QStringLiteral("left by an earlier program");

// A point of the window's background, clear of every control.
const QPoint background(884, 8);

// Reads the ordinary clipboard. On X11 the mouse selection is a separate one, so selecting text
// does not by itself change what is returned here.
QString clipboardText()
{
    return QApplication::clipboard()->text();
}

/// Right-clicks target at pos and reads the menu that opens; chooses the action named choose
/// from it (by objectName), or closes the menu when choose is empty. Message boxes that the
/// choice opens are read and closed into messages.
QStringList rightClick(QWidget *target, QPoint pos, const QString &choose = {},
    QList<ShownMessage> *messages = nullptr)
{
    QStringList names;
    // An open menu may run its own event loop and hold up the sendEvent below, so the menu has to
    // be handled from a timer that fires inside that loop.
    QTimer menuWatcher;
    // A zero interval fires whenever the event loop has nothing else to do.
    menuWatcher.setInterval(0);
    QObject::connect(&menuWatcher, &QTimer::timeout, [&] {
        // Until a menu is the active popup the tick does nothing, and the next one tries again.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped before any key is sent, since the chosen action may open a message box whose
        // event loop would let the timer fire again.
        menuWatcher.stop();
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            // Separators are left out, so the returned list holds only the names of real entries,
            // in menu order.
            if (action->isSeparator())
                continue;
            names.append(action->objectName());
            if (!choose.isEmpty() && action->objectName() == choose)
                chosen = action;
        }
        // When choose is empty or names no entry of this menu, chosen stays null and the menu is
        // closed with Escape.
        if (chosen) {
            // Highlights the entry first, so that Return triggers it as it would for a keyboard
            // user.
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
    // The right click runs inside messagesDuring because a message box opened by the chosen action
    // would otherwise wait for someone to close it.
    const QList<ShownMessage> shown = messagesDuring([&] {
        menuWatcher.start();
        // The event carries the position twice: relative to the target, and on the screen, where a
        // menu is placed.
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, target->mapToGlobal(pos));
        QApplication::sendEvent(target, &event);
    });
    // Replaces the caller's list, so one list can serve several calls without old messages adding
    // up.
    if (messages)
        *messages = shown;
    // If no menu appeared, the list is empty and a comparison with the expected names fails.
    return names;
}

} // namespace

// Each test function and each data row gets a new window and a clipboard reset to the marker. Most
// tests act through a shortcut or a menu, then compare the clipboard, the messages shown and a
// snapshot of the window's controls.
class ActionsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_window = openWindow();
        // The clipboard belongs to the application and not to the window, so a new window alone
        // would leave the previous test's copy in place.
        QApplication::clipboard()->setText(untouched);
    }
    void cleanup() { m_window.reset(); }

    void resultBoxesAreSelectableOnly();
    void selectedBoxCopiesWithCtrlC();
    void boxMenuCopiesItsText();
    void tabChainSkipsTheBoxes();
    void actionsHaveTheirTextsAndShortcuts_data();
    void actionsHaveTheirTextsAndShortcuts();
    void menusOfBackgroundAndSchematic_data();
    void menusOfBackgroundAndSchematic();
    void copyDesignPutsTheSummary_data();
    void copyDesignPutsTheSummary();
    void copyDesignAtEqualResistances();
    void copyNetlistPutsTheDeck();
    void refusalCopiesNothing_data();
    void refusalCopiesNothing();
    void enterAndEscStillDoNothing();

private:
    std::unique_ptr<MainWindow> m_window;
};

void ActionsTest::resultBoxesAreSelectableOnly()
{
    for (const char *name : resultBoxes) {
        QLabel *box = label(*m_window, name);
        // Compared for equality, so an added flag such as keyboard selection or editing fails as
        // well.
        QCOMPARE(box->textInteractionFlags(), Qt::TextSelectableByMouse);
        // Tests a single bit: ClickFocus is 2 and passes, while StrongFocus is 11, contains the
        // TabFocus bit 1, and fails.
        QVERIFY2(!(box->focusPolicy() & Qt::TabFocus), name);
        // Making the text selectable must not cost the box its frame or its right alignment.
        QCOMPARE(box->frameShape(), QFrame::Box);
        QVERIFY(box->alignment() & Qt::AlignRight);
    }
}

void ActionsTest::selectedBoxCopiesWithCtrlC()
{
    QWidget &w = *m_window;
    QVERIFY(pressCalcola(w).isEmpty());
    QLabel *box = label(w, "Label8");
    // Drag across the whole text, as a user selects it.
    const int middle = box->height() / 2;
    // The press lands near the left edge and the release near the right one. The text is
    // right-aligned, so the drag starts at or before its first character and takes in the whole
    // value.
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, QPoint(2, middle));
    QTest::mouseMove(box, QPoint(box->width() / 2, middle));
    QTest::mouseMove(box, QPoint(box->width() - 2, middle));
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() - 2, middle));
    QCOMPARE(box->selectedText(), "225.08E+01");
    // The drag must have given the box the focus, because a user's Ctrl+C goes to the focused
    // widget. The keyClick below addresses the box directly and would not show this.
    QCOMPARE(QApplication::focusWidget(), box);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboardText(), "225.08E+01");
    QCOMPARE(box->text(), "225.08E+01");
}

void ActionsTest::boxMenuCopiesItsText()
{
    QWidget &w = *m_window;
    QVERIFY(pressCalcola(w).isEmpty());
    QLabel *box = label(w, "Label25");
    // The first menu selects everything, the second copies that selection. The returned names also
    // fix which entries the menu has and their order.
    const QStringList names = rightClick(box, QPoint(10, 10), "select-all");
    QCOMPARE(names, QStringList({"edit-copy", "select-all"}));
    QCOMPARE(box->selectedText(), "-300.00E-01");
    rightClick(box, QPoint(10, 10), "edit-copy");
    QCOMPARE(clipboardText(), "-300.00E-01");
    // With nothing selected, the menu copies the whole value.
    QLabel *other = label(w, "Label37");
    // Guards the case under test: with a selection present, the copy would follow the other path.
    QVERIFY(!other->hasSelectedText());
    rightClick(other, QPoint(10, 10), "edit-copy");
    QCOMPARE(clipboardText(), "-700.00E-01");
    QCOMPARE(other->text(), "-700.00E-01");
}

void ActionsTest::tabChainSkipsTheBoxes()
{
    QWidget &w = *m_window;
    QVERIFY(pressCalcola(w).isEmpty());
    // Clicking a box first shows that a box that takes the focus by mouse still does not join the
    // tab chain.
    QTest::mouseClick(label(w, "Label24"), Qt::LeftButton);
    field(w, "Text1")->setFocus();
    // Starts from Text1 and ends there again, so the chain is checked once all the way round.
    const QStringList order {
        "Text2", "Text3", "Text4", "Text5", "Command1", "Command2", "Command3", "Text1"};
    for (const QString &expected : order) {
        // Tab goes to whatever has the focus now, so each step builds on the one before, and the
        // first wrong stop ends the test.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), expected);
    }
}

void ActionsTest::actionsHaveTheirTextsAndShortcuts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::newRow("copy design") << "actionCopyDesign"
                                 << "Copia il progetto"
                                 << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
    QTest::newRow("copy netlist") << "actionCopyNetlist"
                                  << "Copia la netlist SPICE"
                                  << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N);
    // The text ends in the single character U+2026, which three separate dots would not match. It
    // takes several bytes in UTF-8, hence fromUtf8.
    QTest::newRow("show response")
        << "actionShowResponse" << QString::fromUtf8("Risposta in frequenza\u2026")
        << QKeySequence(Qt::CTRL | Qt::Key_R);
    QTest::newRow("choose network")
        << "actionChooseNetwork" << QString::fromUtf8("Scegli la rete\u2026")
        << QKeySequence(Qt::CTRL | Qt::Key_D);
}

void ActionsTest::actionsHaveTheirTextsAndShortcuts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QKeySequence, shortcut);
    checkWindowAction(*m_window, name, text, shortcut);
}

void ActionsTest::menusOfBackgroundAndSchematic_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QPoint>("pos");
    QTest::newRow("background") << "Form1" << background;
    // A caption stands in for the small controls on the background: a right click on it has to
    // bring up the same menu as the window itself.
    QTest::newRow("caption") << "Label1" << QPoint(3, 3);
    QTest::newRow("schematic") << "Image1" << QPoint(200, 100);
}

void ActionsTest::menusOfBackgroundAndSchematic()
{
    QFETCH(QString, target);
    QFETCH(QPoint, pos);
    QWidget &w = *m_window;
    // Keeps the chosen point honest: if a control is ever moved over it, the test fails here and
    // not with a puzzling menu.
    QVERIFY(!w.childAt(background));
    // findChild searches only below the window, so the window itself has to be picked separately.
    QWidget *widget = target == "Form1" ? &w : w.findChild<QWidget *>(target);
    const QStringList names = rightClick(widget, pos);
    // List equality includes the order, so adding or moving a menu entry means changing this list.
    QCOMPARE(names,
        QStringList({"actionCopyDesign", "actionCopyNetlist", "actionShowResponse",
            "actionChooseNetwork", "actionLoadLoad", "actionLoadSource"}));

    QList<ShownMessage> messages;
    // Nothing has been typed or calculated, so the copy must come from the start values, the first
    // of which is Re(Zs) = 50. It is checked before the netlist replaces it on the clipboard.
    rightClick(widget, pos, "actionCopyDesign", &messages);
    QVERIFY(messages.isEmpty());
    QVERIFY2(clipboardText().startsWith("Re(Zs)\t50\t"), qPrintable(clipboardText()));
    rightClick(widget, pos, "actionCopyNetlist", &messages);
    QVERIFY(messages.isEmpty());
    QVERIFY2(
        clipboardText().contains(".subckt velunor_match gen load\n"), qPrintable(clipboardText()));
}

// Each line of the summary is caption, tab, value, tab, unit, and the last line ends with a
// newline too. The sign of a reactance chooses the element that cancels it: 30 ohm at 1 MHz takes
// a capacitor of 5305.2 pF, -30 ohm an inductor of 4.7746 uH.
void ActionsTest::copyDesignPutsTheSummary_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("summary");
    // The figures can be checked by hand. The pi network's reactance is the root of 50 times 100,
    // about 70.71 ohm, which at 1 MHz gives 2250.8 pF and 11.254 uH. Zi is 50 - j30, the conjugate
    // of Zs, and Zo is 100 - j70, the conjugate of ZL.
    QTest::newRow("start example") << QStringList {"50", "30", "100", "70", "1"}
                                   << QString::fromUtf8("Re(Zs)\t50\t[Ω]\n"
                                                        "Im(Zs)\t30\t[Ω]\n"
                                                        "Re(ZL)\t100\t[Ω]\n"
                                                        "Im(ZL)\t70\t[Ω]\n"
                                                        "f\t1\t[MHz]\n"
                                                        "C\t225.08E+01\t[pF]\n"
                                                        "L\t112.54E-01\t[uH]\n"
                                                        "-Im(Zs) è un condensatore di valore:\t"
                                                        "530.52E+01\t[pF]\n"
                                                        "-Im(ZL) è un condensatore di valore:\t"
                                                        "227.36E+01\t[pF]\n"
                                                        "Re(Zi)\t500.00E-01\t[Ω]\n"
                                                        "Im(Zi)\t-300.00E-01\t[Ω]\n"
                                                        "Re(Zo)\t100.00E+00\t[Ω]\n"
                                                        "Im(Zo)\t-700.00E-01\t[Ω]\n");
    // Inputs are copied as typed; the inductors take the other captions.
    QTest::newRow("inductor branches") << QStringList {"50", "-30", "100", "-7E1", "1"}
                                       << QString::fromUtf8("Re(Zs)\t50\t[Ω]\n"
                                                            "Im(Zs)\t-30\t[Ω]\n"
                                                            "Re(ZL)\t100\t[Ω]\n"
                                                            "Im(ZL)\t-7E1\t[Ω]\n"
                                                            "f\t1\t[MHz]\n"
                                                            "C\t225.08E+01\t[pF]\n"
                                                            "L\t112.54E-01\t[uH]\n"
                                                            "-Im(Zs) è un induttore di valore:\t"
                                                            "477.46E-02\t[uH]\n"
                                                            "-Im(ZL) è un induttore di valore:\t"
                                                            "111.41E-01\t[uH]\n"
                                                            "Re(Zi)\t500.00E-01\t[Ω]\n"
                                                            "Im(Zi)\t300.00E-01\t[Ω]\n"
                                                            "Re(Zo)\t100.00E+00\t[Ω]\n"
                                                            "Im(Zo)\t700.00E-01\t[Ω]\n");
}

void ActionsTest::copyDesignPutsTheSummary()
{
    QFETCH(QStringList, inputs);
    QFETCH(QString, summary);
    QWidget &w = *m_window;
    typeAll(w, inputs);
    // The shortcut is sent while an input field has the focus, so the field must let Ctrl+Shift+C
    // through to the window's action.
    field(w, "Text1")->setFocus();
    // Taken after typing, so that only a change made by the copy itself can show up. Calcola is
    // not pressed, so the action has to work the design out from the inputs.
    const auto before = snapshot(w);
    const QList<ShownMessage> messages = messagesDuring([&] {
        QTest::keyClick(field(w, "Text1"), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    });
    QVERIFY(messages.isEmpty());
    QCOMPARE(clipboardText(), summary);
    // Copying touches no control: the boxes stay empty, the groups hidden.
    QCOMPARE(snapshot(w), before);
    QCOMPARE(QApplication::focusWidget(), field(w, "Text1"));
}

void ActionsTest::copyDesignAtEqualResistances()
{
    QWidget &w = *m_window;
    // "5E1" and "50" are different texts with the same value, so the equal-resistance case must be
    // recognised by number. C and L are then 0 and a sentence replaces the lines for Zi and Zo,
    // while the reactances still get their elements.
    typeAll(w, {"50", "30", "5E1", "-70", "1"});
    const QList<ShownMessage> messages = messagesDuring(
        [&] { QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier); });
    QVERIFY(messages.isEmpty());
    QCOMPARE(clipboardText(),
        QString::fromUtf8("Re(Zs)\t50\t[Ω]\n"
                          "Im(Zs)\t30\t[Ω]\n"
                          "Re(ZL)\t5E1\t[Ω]\n"
                          "Im(ZL)\t-70\t[Ω]\n"
                          "f\t1\t[MHz]\n"
                          "C\t0\t[pF]\n"
                          "L\t0\t[uH]\n"
                          "-Im(Zs) è un condensatore di valore:\t530.52E+01\t[pF]\n"
                          "-Im(ZL) è un induttore di valore:\t111.41E-01\t[uH]\n"
                          "Non è necessaria la rete adattatrice, basta collegare direttamente il "
                          "generatore al carico compensando solo le parti immaginarie\n"));
    // The box is still empty, so the design went to the clipboard without being shown in the
    // window.
    QCOMPARE(shown(w, "Label8"), "");
}

void ActionsTest::copyNetlistPutsTheDeck()
{
    QWidget &w = *m_window;
    // The window is used as it opened, so the deck describes the start values, and the snapshot
    // shows that copying leaves them alone.
    const auto before = snapshot(w);
    const QList<ShownMessage> messages = messagesDuring([&] {
        QTest::keyClick(field(w, "Text3"), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    });
    QVERIFY(messages.isEmpty());
    QCOMPARE(snapshot(w), before);
    const QString deck = clipboardText();
    const QStringList lines = deck.split('\n');
    // SPICE takes the first line of a deck as its title, whatever it holds; the asterisk also
    // marks it as a comment.
    QVERIFY2(lines.first().startsWith("* "), qPrintable(deck));
    QVERIFY(lines.first().contains("Re(Zs) = 50 ohm"));
    QVERIFY(lines.first().contains("f = 1 MHz"));
    // Returns the index of the first line that the pattern matches from end to end, or -1 if there
    // is none. The comparisons below rely on that -1.
    const auto lineMatching = [&](const QString &pattern) {
        const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
        return lines.indexOf(re);
    };
    const qsizetype subckt = lineMatching(R"(\.subckt velunor_match gen load)");
    const qsizetype ends = lineMatching(R"(\.ends velunor_match)");
    QVERIFY2(subckt >= 0 && ends > subckt, qPrintable(deck));
    // From gen: Cs in series, C to ground, L in series, C to ground, CL in series, then load.
    const qsizetype cs = lineMatching(R"(\w+ gen (\w+) 5\.3052E-09)");
    const qsizetype c1 = lineMatching(R"(C1 \w+ 0 2\.2508E-09)");
    const qsizetype l1 = lineMatching(R"(L1 \w+ \w+ 1\.1254E-05)");
    const qsizetype c2 = lineMatching(R"(C2 \w+ 0 2\.2508E-09)");
    const qsizetype cl = lineMatching(R"(\w+ \w+ load 2\.2736E-09)");
    // The strict chain checks order and presence together: a missing line has index -1 and cannot
    // be greater than the one before it.
    QVERIFY2(
        subckt < cs && cs < c1 && c1 < l1 && l1 < c2 && c2 < cl && cl < ends, qPrintable(deck));
    // The subcircuit is used after its definition ends. As ends is already known to be at least 0,
    // a missing line fails here as well.
    QVERIFY(lineMatching(R"(XMATCH gen load velunor_match)") > ends);
    // One AC point at f, in hertz.
    const qsizetype ac = lineMatching(R"(\.ac lin 1 \S+ \S+)");
    QVERIFY2(ac > ends, qPrintable(deck));
    // Split at spaces, the line reads .ac, lin, 1, start, stop, so fields 3 and 4 are the
    // frequencies. They are compared as numbers, which leaves their notation free.
    QCOMPARE(lines.at(ac).split(' ').at(3).toDouble(), 1e6);
    QCOMPARE(lines.at(ac).split(' ').at(4).toDouble(), 1e6);
    // The deck ends with a newline, so split yields an empty last string and .end is the one
    // before it.
    QCOMPARE(lines.at(lines.size() - 2), ".end");
}

void ActionsTest::refusalCopiesNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("message");
    const QString emptyReZs = QStringLiteral(
        "Hai dimenticato di scrivere la parte reale dell'impedenza interna del generatore Re(Zs)");
    const QString malformedF = QStringLiteral(
        "Errore di inserimento dati per la frequenza f in MHz. Puoi scrivere soltanto numeri "
        "razionali con il punto come separatore decimale, anche in forma esponenziale e senza "
        "spazi vuoti tra i caratteri. Ad es: 1.23 , 1E-5 , 5E3");
    // Zero is a well-formed number, so it has a message of its own and not the one for malformed
    // input.
    const QString zeroF = QStringLiteral("La frequenza f deve essere diversa da zero.");
    const QString negativeF = QString::fromUtf8(
        "La frequenza f è negativa: gli elementi mostrati hanno valori negativi e non formano un "
        "circuito realizzabile.");
    // Runs the same three bad inputs through both actions, giving six rows, as both must refuse
    // with the same words.
    for (const char *action : {"design", "netlist"}) {
        const QString a = QString::fromLatin1(action);
        // addRow formats its name like printf, giving for example "design, empty Re(Zs)".
        QTest::addRow("%s, empty Re(Zs)", action)
            << a << QStringList {"", "30", "100", "70", "1"} << emptyReZs;
        QTest::addRow("%s, malformed f", action)
            << a << QStringList {"50", "30", "100", "70", "1 MHz"} << malformedF;
        QTest::addRow("%s, zero f", action)
            << a << QStringList {"50", "30", "100", "70", "0"} << zeroF;
    }
    // A negative frequency is designed and shown, but no circuit can be built from it.
    QTest::addRow("netlist, negative f")
        << "netlist" << QStringList {"50", "30", "100", "70", "-1"} << negativeF;
}

void ActionsTest::refusalCopiesNothing()
{
    QFETCH(QString, action);
    QFETCH(QStringList, inputs);
    QFETCH(QString, message);
    QWidget &w = *m_window;
    typeAll(w, inputs);
    const auto before = snapshot(w);
    // Every action name other than "design" is taken as the netlist, so a new kind of row would
    // need its own key here.
    const Qt::Key key = action == "design" ? Qt::Key_C : Qt::Key_N;
    // The keys go to the window and not to a field, so the shortcut must also work from there.
    const QList<ShownMessage> messages = messagesDuring(
        [&] { QTest::keyClick(&w, key, Qt::ControlModifier | Qt::ShiftModifier); });
    // Exactly one message is expected, which also makes the calls to first() below valid.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().text, message);
    QCOMPARE(messages.first().title, "Velunor");
    QCOMPARE(messages.first().icon, QMessageBox::NoIcon);
    // The marker from init must survive: a refusal neither copies a partial result nor clears the
    // clipboard.
    QCOMPARE(clipboardText(), untouched);
    QCOMPARE(snapshot(w), before);
}

void ActionsTest::enterAndEscStillDoNothing()
{
    QWidget &w = *m_window;
    const auto before = snapshot(w);
    const QList<ShownMessage> messages = messagesDuring([&] {
        // The first and the last input field stand for the rest.
        for (const char *name : {"Text1", "Text5"}) {
            QTest::keyClick(field(w, name), Qt::Key_Return);
            // Key_Return is the main key and Key_Enter the one on the keypad. Qt tells them apart,
            // so both are tried.
            QTest::keyClick(field(w, name), Qt::Key_Enter);
            QTest::keyClick(field(w, name), Qt::Key_Escape);
        }
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    QVERIFY(messages.isEmpty());
    QVERIFY(w.isVisible());
    QCOMPARE(snapshot(w), before);
    QCOMPARE(clipboardText(), untouched);
    // Looks for any other visible top-level widget, such as a menu or dialog left open. Hidden
    // ones are allowed, as Qt may keep them around.
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY2(top == &w || !top->isVisible(), qPrintable(top->objectName()));
}

// Runs the slots within a QApplication, which the widgets and the clipboard both need.
QTEST_MAIN(ActionsTest)
#include "actions_test.moc"
