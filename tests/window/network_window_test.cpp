// The window "Scegli la rete": opened from Form1 on Ctrl+D, it lists every network for the
// design with its figures; a choice draws the network from its ladder, states its figures and
// carries it to the response window, whose tab "Trasmissione" shows its gain up to 5f. A refused
// Q keeps the last good candidates; a changed design is picked up when it is opened again.

#include "window/accessible.h"
#include "window/network_schematic.h"
#include "window/response_window.h"
#include "window/transmission_plot.h"
#include "window_driver.h"

#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

using namespace velunor::window;
using namespace velunor::window::testing;
using velunor::calc::ElementKind;
using velunor::calc::Position;

namespace {

const QStringList startExample {"50", "30", "100", "70", "1"};
const QStringList hfOutput {"12.5", "0", "50", "0", "14"};
const QString hfName = QString::fromUtf8("Zs = 12.5 + j0 Ω, ZL = 50 + j0 Ω, f = 14 MHz");
const QString startName = QString::fromUtf8("Zs = 50 + j30 Ω, ZL = 100 + j70 Ω, f = 1 MHz");

bool isNetworkWindow(const QWidget *top)
{
    return top->objectName() == QLatin1String("NetworkWindow");
}

QWidget *networkWindow()
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    const auto found = std::ranges::find_if(tops, isNetworkWindow);
    return found == tops.end() ? nullptr : *found;
}

template <typename T> T *part(const char *name)
{
    return networkWindow()->findChild<T *>(name);
}

QTableWidget *table()
{
    return part<QTableWidget>("NetworkTable");
}

NetworkSchematic *schematic()
{
    return part<NetworkSchematic>("NetworkSchematic");
}

TransmissionPlot *transmission()
{
    return responseWindow()->findChild<TransmissionPlot *>("TransmissionPlot");
}

/// Presses a shortcut where the focus is in window, with the messages it shows.
QList<ShownMessage> press(QWidget &window, Qt::Key key)
{
    if (!window.isActiveWindow()) {
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the window did not become active");
    }
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != &window)
        target = &window;
    return messagesDuring([&] { QTest::keyClick(target, key, Qt::ControlModifier); });
}

/// The names in the table's first column, from the top.
QStringList rowNames()
{
    QStringList names;
    for (int row = 0; row < table()->rowCount(); ++row)
        names << table()->item(row, 0)->text();
    return names;
}

/// Every cell's text, row by row.
QStringList cells()
{
    QStringList all;
    for (int row = 0; row < table()->rowCount(); ++row)
        for (int column = 0; column < table()->columnCount(); ++column)
            all << table()->item(row, column)->text();
    return all;
}

/// Clicks the row of the network of this name, as a user does.
void clickRow(const QString &name)
{
    const QList<QTableWidgetItem *> found = table()->findItems(name, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(name));
    const QRect cell = table()->visualItemRect(table()->item(found.front()->row(), 3));
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
}

/// A value as the schematic writes it, in pF or µH.
double valueOf(const QString &text)
{
    const QString number = text.section(' ', 0, 0);
    const QString unit = text.section(' ', 1, 1);
    const double scale = unit == "nF"     ? 1e3
        : unit == "pF"                    ? 1
        : unit == QString::fromUtf8("µH") ? 1
        : unit == "nH"                    ? 1e-3
                                          : NAN;
    return number.toDouble() * scale;
}

// The low-pass pi from 12.5 to 50 Ω at 14 MHz and Q 10, by hand: ω = 2π·14 MHz; at the 50 Ω
// side B = Q/50 = 0.2 S, C2 = B/ω; Rv = 50/(1 + Q²); at the 12.5 Ω side Q' = √(12.5/Rv − 1),
// C1 = Q'/(12.5·ω); the series arm X = Rv·(Q + Q'), L1 = X/ω.
struct HandPi
{
    double c1pF, l1uH, c2pF;
};
HandPi handPi()
{
    const double w = 2 * M_PI * 14e6;
    const double rv = 50.0 / 101;
    const double qs = std::sqrt(12.5 / rv - 1);
    return {qs / (12.5 * w) * 1e12, rv * (10 + qs) / w * 1e6, 0.2 / w * 1e12};
}

} // namespace

class NetworkWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { forgetKeptPlaces(); }
    void init() { m_window = openWindow(); }
    void cleanup()
    {
        m_window.reset();
        QVERIFY(!networkWindow());
    }

    void notMadeAtStart();
    void opensOnCtrlDWithEveryCandidate();
    void combosOfferTheTopologiesAndVariants();
    void choosingARowDrawsItAndTheResponseFollows();
    void combosChooseAsTheTableDoes();
    void tableSortsByItsNumbers();
    void refusedQKeepsTheTable_data();
    void refusedQKeepsTheTable();
    void leastQShownIsAccepted();
    void refusedQOnANewDesignListsNoPiOrT();
    void changedDesignIsPickedUpWhenOpenedAgain();
    void calcolaAndResetKeepItCurrent();
    void keyboardAndScreenReader();
    void copiesTheChosenNetworksValues();
    void netlistKeyCopiesTheNetworkShown();
    void mainWindowIsUnchanged();
    void keepsItsSizeAndPlace();

private:
    void openOn(const QStringList &inputs)
    {
        typeAll(*m_window, inputs);
        QVERIFY(press(*m_window, Qt::Key_D).isEmpty());
        QVERIFY(networkWindow() && networkWindow()->isVisible());
    }

    std::unique_ptr<MainWindow> m_window;
};

void NetworkWindowTest::notMadeAtStart()
{
    QVERIFY(!networkWindow());
}

void NetworkWindowTest::opensOnCtrlDWithEveryCandidate()
{
    openOn(hfOutput);
    QVERIFY(networkWindow()->isWindow());
    QCOMPARE(networkWindow()->windowTitle(), QString::fromUtf8("Scegli la rete — ") + hfName);
    // The seed's pi, the two L networks (Q = √3), the pi and the T in both variants at Q 10,
    // ranked as velunor-calc --compare ranks them: the lowest gain at 2f first (the low-pass pi
    // and T, whose ladders are duals; the seed's; the high-pass pi and T; the L networks).
    QCOMPARE(rowNames(),
        QStringList({"Pi greco passa-basso, Q 10", "T passa-basso, Q 10",
            "Pi di partenza (condensatori uguali)", "Pi greco passa-alto, Q 10",
            "T passa-alto, Q 10", "L passa-basso, parallelo lato carico, Q 1.73",
            "L passa-alto, parallelo lato carico, Q 1.73"}));
    QList<double> gains;
    for (int row = 0; row < table()->rowCount(); ++row)
        gains << table()->item(row, 6)->text().toDouble();
    QVERIFY(std::is_sorted(gains.begin(), gains.end()));
    QCOMPARE(
        table()->item(table()->currentRow(), 0)->text(), "Pi di partenza (condensatori uguali)");
    QCOMPARE(schematic()->drawing().elements.size(), std::size_t(3));
    QCOMPARE(schematic()->drawing().elements[1].name, "L");
    // A second Ctrl+D reuses the one window.
    QVERIFY(press(*m_window, Qt::Key_D).isEmpty());
    QCOMPARE(std::ranges::count_if(QApplication::topLevelWidgets(), isNetworkWindow), 1);
}

void NetworkWindowTest::combosOfferTheTopologiesAndVariants()
{
    openOn(startExample);
    auto *topology = part<QComboBox>("NetworkTopology");
    QStringList topologies;
    for (int i = 0; i < topology->count(); ++i)
        topologies << topology->itemText(i);
    QCOMPARE(
        topologies, QStringList({"Pi di partenza (condensatori uguali)", "L", "Pi greco", "T"}));
    auto *variant = part<QComboBox>("NetworkVariant");
    QCOMPARE(variant->count(), 2);
    QCOMPARE(variant->itemText(0), "passa-basso");
    QCOMPARE(variant->itemText(1), "passa-alto");
    QCOMPARE(part<QLineEdit>("NetworkQ")->text(), "10");
}

void NetworkWindowTest::choosingARowDrawsItAndTheResponseFollows()
{
    typeAll(*m_window, hfOutput);
    QVERIFY(press(*m_window, Qt::Key_R).isEmpty());
    QVERIFY(press(*m_window, Qt::Key_D).isEmpty());
    const QString seedTitle = QString::fromUtf8("Risposta in frequenza — ") + hfName;
    QCOMPARE(responseWindow()->windowTitle(), seedTitle);

    clickRow("Pi greco passa-basso, Q 10");
    // The schematic: shunt C, series L, shunt C from the generator, left to right, each with
    // its value at five digits.
    const LadderDrawing &d = schematic()->drawing();
    QCOMPARE(d.elements.size(), std::size_t(3));
    const Position positions[] = {Position::Shunt, Position::Series, Position::Shunt};
    const ElementKind kinds[]
        = {ElementKind::Capacitor, ElementKind::Inductor, ElementKind::Capacitor};
    const HandPi hand = handPi();
    const double values[] = {hand.c1pF, hand.l1uH, hand.c2pF};
    const char *names[] = {"C1", "L1", "C2"};
    double left = d.generator.right();
    for (std::size_t i = 0; i < 3; ++i) {
        const DrawnElement &e = d.elements[i];
        QCOMPARE(e.position, positions[i]);
        QCOMPARE(e.kind, kinds[i]);
        QCOMPARE(e.name, names[i]);
        QVERIFY2(std::fabs(valueOf(e.value) / values[i] - 1) < 6e-5, qPrintable(e.value));
        // In order from the generator to the load, inside the network's frame.
        QVERIFY(e.symbol.left() > left);
        left = e.symbol.right();
        QVERIFY(d.network.contains(e.symbol));
        if (e.position == Position::Shunt) {
            QVERIFY(e.symbol.top() > d.topRail && e.symbol.bottom() < d.bottomRail);
            QVERIFY(e.nameBox.left() > e.symbol.right());
        } else {
            QVERIFY(e.symbol.top() <= d.topRail && e.symbol.bottom() >= d.topRail - 1);
            QVERIFY(e.nameBox.bottom() < d.topRail && e.valueBox.top() > d.topRail);
        }
        // Its texts do not run into the next element.
        if (i + 1 < 3) {
            const QRectF next = d.elements[i + 1].symbol;
            QVERIFY(e.valueBox.right() < next.left() || e.valueBox.bottom() < next.top()
                || e.valueBox.top() > next.bottom());
        }
    }
    QVERIFY(d.load.left() > d.network.right());
    // Its description, for a screen reader, gives each value as a voice reads it.
    QCOMPARE(d.elements[1].value, QString::fromUtf8("83.992 nH"));
    QVERIFY(schematic()->accessibleDescription().contains(
        QString::fromUtf8("induttore L1 in serie da 83,992 nanohenry;")));
    QVERIFY(!schematic()->accessibleDescription().contains(QString::fromUtf8("µH")));

    // The summary states its figures, the harmonics among them.
    const QString summary = part<QLabel>("NetworkSummary")->text();
    QVERIFY2(summary.startsWith("Pi greco passa-basso, Q 10, 3 parti."), qPrintable(summary));
    QVERIFY2(summary.contains("a 2f (28 MHz): -32.8"), qPrintable(summary));

    // The response window follows: its title names the network, its transmission runs from
    // f/2 to 5f with the harmonics marked, the second at the −32.8 dB measured outside.
    QCOMPARE(responseWindow()->windowTitle(),
        seedTitle + QString::fromUtf8(" — Pi greco passa-basso, Q 10"));
    QCOMPARE(transmission()->points().front().frequencyMHz, 7.0);
    QCOMPARE(transmission()->points().back().frequencyMHz, 70.0);
    const std::vector<velunor::calc::HarmonicMark> marks = transmission()->marks();
    QCOMPARE(marks.size(), std::size_t(5));
    QCOMPARE(marks[1].frequencyMHz, 28.0);
    QVERIFY(std::fabs(marks[1].gainDb + 32.8) < 0.05);
    QVERIFY(transmission()->accessibleDescription().contains("a 2f (28 MHz): -32.8"));
    // Each mark's name sits over its line, left to right.
    const std::vector<QRectF> labels = transmission()->markLabels();
    for (std::size_t i = 0; i < labels.size(); ++i)
        QCOMPARE(labels[i].center().x(), transmission()->xOf(marks[i].frequencyMHz));
    // The response's parts are the pi's.
    auto *parts = responseWindow()->findChild<QTableWidget *>("PartsTable");
    QCOMPARE(parts->rowCount(), 3);
    QCOMPARE(parts->item(1, 0)->text(), "L1");

    // Another row: the T, series L, shunt C, series L; the response follows again.
    const QPolygonF piCurve = transmission()->strokedCurve();
    clickRow("T passa-alto, Q 10");
    QCOMPARE(schematic()->drawing().elements.size(), std::size_t(3));
    QCOMPARE(schematic()->drawing().elements[0].position, Position::Series);
    QCOMPARE(schematic()->drawing().elements[0].kind, ElementKind::Capacitor);
    QCOMPARE(schematic()->drawing().elements[1].kind, ElementKind::Inductor);
    QVERIFY(responseWindow()->windowTitle().endsWith(QString::fromUtf8("— T passa-alto, Q 10")));
    // High-pass: the fifth harmonic passes far better than through the low-pass pi.
    QVERIFY(transmission()->marks()[4].gainDb > marks[4].gainDb + 30);
    QVERIFY(transmission()->strokedCurve() != piCurve);

    // Back to the seed's: the response window is as it was opened.
    clickRow("Pi di partenza (condensatori uguali)");
    QCOMPARE(responseWindow()->windowTitle(), seedTitle);
    QCOMPARE(parts->item(1, 0)->text(), "L");
}

void NetworkWindowTest::combosChooseAsTheTableDoes()
{
    openOn(hfOutput);
    auto *topology = part<QComboBox>("NetworkTopology");
    auto *variant = part<QComboBox>("NetworkVariant");
    // The seed's pi has no variant to choose.
    QVERIFY(!variant->isEnabled());
    topology->setFocus();
    QTest::keyClick(topology, Qt::Key_Down); // L
    QCOMPARE(table()->item(table()->currentRow(), 0)->text(),
        "L passa-basso, parallelo lato carico, Q 1.73");
    QVERIFY(variant->isEnabled());
    QTest::keyClick(topology, Qt::Key_Down); // pi
    QTest::keyClick(topology, Qt::Key_Down); // T
    QCOMPARE(table()->item(table()->currentRow(), 0)->text(), "T passa-basso, Q 10");
    variant->setFocus();
    QTest::keyClick(variant, Qt::Key_Down);
    QCOMPARE(table()->item(table()->currentRow(), 0)->text(), "T passa-alto, Q 10");
    QCOMPARE(schematic()->drawing().elements[0].kind, ElementKind::Capacitor);
    // A click in the table sets the combos.
    clickRow("Pi greco passa-basso, Q 10");
    QCOMPARE(topology->currentText(), "Pi greco");
    QCOMPARE(variant->currentText(), "passa-basso");
}

void NetworkWindowTest::tableSortsByItsNumbers()
{
    openOn(hfOutput);
    clickRow("T passa-alto, Q 10");
    // By the gain at 2f, lowest first: the low-pass designs, whose −32.82 dB beats the seed's
    // −11.78 dB; a sort keeps the choice.
    const int column = 6;
    QCOMPARE(table()->horizontalHeaderItem(column)->text(), "G 2f [dB]");
    QTest::mouseClick(table()->horizontalHeader()->viewport(), Qt::LeftButton, {},
        QPoint(table()->horizontalHeader()->sectionViewportPosition(column) + 5, 5));
    QList<double> gains;
    for (int row = 0; row < table()->rowCount(); ++row)
        gains << table()->item(row, column)->text().toDouble();
    QVERIFY(
        std::is_sorted(gains.begin(), gains.end()) || std::is_sorted(gains.rbegin(), gains.rend()));
    QVERIFY(gains.front() != gains.back());
    QCOMPARE(table()->item(table()->currentRow(), 0)->text(), "T passa-alto, Q 10");
    // Cells without a figure ("—") go after every number.
    const int band3 = 2;
    QTest::mouseClick(table()->horizontalHeader()->viewport(), Qt::LeftButton, {},
        QPoint(table()->horizontalHeader()->sectionViewportPosition(band3) + 5, 5));
    if (table()->horizontalHeader()->sortIndicatorOrder() != Qt::AscendingOrder)
        QTest::mouseClick(table()->horizontalHeader()->viewport(), Qt::LeftButton, {},
            QPoint(table()->horizontalHeader()->sectionViewportPosition(band3) + 5, 5));
    QCOMPARE(table()->item(table()->rowCount() - 1, band3)->text(), QString::fromUtf8("—"));
    QVERIFY(table()->item(0, band3)->text() != QString::fromUtf8("—"));
}

void NetworkWindowTest::refusedQKeepsTheTable_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // √3 = 1.7320…: the least Q rounded up.
    QTest::newRow("below the least")
        << "1.73" << QStringLiteral("Q deve essere almeno 1.74 per questa rete");
    QTest::newRow("one") << "1" << QStringLiteral("Q deve essere almeno 1.74 per questa rete");
    QTest::newRow("zero") << "0"
                          << QString::fromUtf8(
                                 "Il Q della rete deve essere maggiore di zero, non \"0\".");
    QTest::newRow("not a number") << "dieci"
                                  << QString::fromUtf8(
                                         "Il Q della rete deve essere un numero maggiore di zero; "
                                         "\"dieci\" non è un numero.");
}

void NetworkWindowTest::refusedQKeepsTheTable()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    typeAll(*m_window, hfOutput);
    QVERIFY(press(*m_window, Qt::Key_R).isEmpty());
    QVERIFY(press(*m_window, Qt::Key_D).isEmpty());
    clickRow("Pi greco passa-basso, Q 10");
    const QStringList before = cells();
    const QString title = responseWindow()->windowTitle();
    auto *messageLabel = part<QLabel>("NetworkQMessage");
    QVERIFY(!messageLabel->isVisible());

    type(*networkWindow(), "NetworkQ", typed);
    QVERIFY(messageLabel->isVisible());
    QCOMPARE(messageLabel->text(), message);
    // Red, as the response window's panel shows its refusals, and beside the field.
    QCOMPARE(messageLabel->palette().color(QPalette::WindowText), QColor(0xb0, 0, 0)); // in red
    QVERIFY(messageLabel->geometry().left() >= part<QLineEdit>("NetworkQ")->geometry().right());
    QCOMPARE(part<QLineEdit>("NetworkQ")->accessibleDescription(), message);
    // The last good candidates, the choice and the response stay; what was typed stays too.
    QCOMPARE(cells(), before);
    QCOMPARE(part<QLineEdit>("NetworkQ")->text(), typed);
    QCOMPARE(table()->item(table()->currentRow(), 0)->text(), "Pi greco passa-basso, Q 10");
    QCOMPARE(responseWindow()->windowTitle(), title);

    // A good Q: the pi and the T at it, the choice kept, the response following.
    type(*networkWindow(), "NetworkQ", "20");
    QVERIFY(!messageLabel->isVisible());
    QVERIFY(rowNames().contains("T passa-alto, Q 20"));
    QCOMPARE(table()->item(table()->currentRow(), 0)->text(), "Pi greco passa-basso, Q 20");
    QVERIFY(responseWindow()->windowTitle().endsWith("Pi greco passa-basso, Q 20"));
}

void NetworkWindowTest::leastQShownIsAccepted()
{
    openOn(hfOutput);
    type(*networkWindow(), "NetworkQ", "1.7");
    QCOMPARE(part<QLabel>("NetworkQMessage")->text(), "Q deve essere almeno 1.74 per questa rete");
    type(*networkWindow(), "NetworkQ", "1.74");
    QVERIFY(!part<QLabel>("NetworkQMessage")->isVisible());
    QVERIFY(rowNames().contains("Pi greco passa-basso, Q 1.74"));
    QVERIFY(rowNames().contains("T passa-alto, Q 1.74"));
}

void NetworkWindowTest::refusedQOnANewDesignListsNoPiOrT()
{
    openOn(hfOutput);
    type(*networkWindow(), "NetworkQ", "1.5");
    QVERIFY(part<QLabel>("NetworkQMessage")->isVisible());
    // A Calcola on another design: the old candidates are gone, and no pi or T is listed at a Q
    // other than the one typed; the message stays, for the new design's least Q.
    m_window->activateWindow();
    typeAll(*m_window, {"3", "0", "50", "0", "3.6"});
    QVERIFY(pressCalcola(*m_window).isEmpty());
    QCOMPARE(rowNames(),
        QStringList(
            {"Pi di partenza (condensatori uguali)", "L passa-basso, parallelo lato carico, Q 3.96",
                "L passa-alto, parallelo lato carico, Q 3.96"}));
    // √(50/3 − 1) = 3.958…
    QCOMPARE(part<QLabel>("NetworkQMessage")->text(), "Q deve essere almeno 3.96 per questa rete");
    QCOMPARE(part<QLineEdit>("NetworkQ")->text(), "1.5");
}

void NetworkWindowTest::changedDesignIsPickedUpWhenOpenedAgain()
{
    openOn(startExample);
    clickRow("Pi greco passa-basso, Q 10");
    const QString oldValue = schematic()->drawing().elements[0].value;
    QVERIFY(QTest::qWaitForWindowActive(networkWindow()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!networkWindow()->isVisible());
    // A new design typed, without Calcola: opened again, the window shows its networks.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    openOn(hfOutput);
    QCOMPARE(networkWindow()->windowTitle(), QString::fromUtf8("Scegli la rete — ") + hfName);
    QCOMPARE(part<QLabel>("NetworkDesign")->text(), hfName);
    QCOMPARE(rowNames().size(), 7);
    // The choice of kind is kept, with the new design's values.
    QCOMPARE(table()->item(table()->currentRow(), 0)->text(), "Pi greco passa-basso, Q 10");
    const HandPi hand = handPi();
    QVERIFY(schematic()->drawing().elements[0].value != oldValue);
    QVERIFY(std::fabs(valueOf(schematic()->drawing().elements[0].value) / hand.c1pF - 1) < 6e-5);
}

void NetworkWindowTest::calcolaAndResetKeepItCurrent()
{
    openOn(startExample);
    // Calcola on another design while it is open: the new design's candidates.
    m_window->activateWindow();
    typeAll(*m_window, hfOutput);
    QVERIFY(pressCalcola(*m_window).isEmpty());
    QCOMPARE(part<QLabel>("NetworkDesign")->text(), hfName);
    QVERIFY(part<QLabel>("NetworkSummary")->text().contains("14 MHz"));
    // Reset: no candidates, no schematic, the reason said.
    click(*m_window, "Command2");
    QCOMPARE(table()->rowCount(), 0);
    QVERIFY(!schematic()->hasNetwork());
    QVERIFY(part<QLabel>("NetworkSummary")->text().startsWith("Nessun progetto corrente"));
    QCOMPARE(networkWindow()->windowTitle(),
        QString::fromUtf8("Scegli la rete — nessun progetto corrente"));
    // A refused Calcola: the same.
    typeAll(*m_window, startExample);
    QVERIFY(pressCalcola(*m_window).isEmpty());
    QCOMPARE(table()->rowCount(), 7);
    type(*m_window, "Text5", "abc");
    QCOMPARE(pressCalcola(*m_window).size(), 1);
    QCOMPARE(table()->rowCount(), 0);
    // Ctrl+D on a refused design says why, and shows nothing old.
    const QList<ShownMessage> shown = press(*m_window, Qt::Key_D);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(table()->rowCount(), 0);
    QCOMPARE(part<QLabel>("NetworkSummary")->text(), shown.front().text);
}

void NetworkWindowTest::keyboardAndScreenReader()
{
    openOn(hfOutput);
    QVERIFY(QTest::qWaitForWindowActive(networkWindow()));
    // It takes the focus on the table, at the chosen network's row.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(table()));
    // Each control has an Italian name for a screen reader.
    for (const char *name : {"NetworkTopology", "NetworkVariant", "NetworkQ", "BandLow", "BandHigh",
             "BandOptimise", "BandCancel", "NetworkTable", "NetworkSchematic", "NetworkSummary"}) {
        auto *w = part<QWidget>(name);
        QVERIFY2(w && !w->accessibleName().isEmpty(), name);
        QVERIFY(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).size() > 3);
    }
    // A labelled control is heard by its caption's name, which says what it is for; a combo box
    // with its value; the title and the figures with their numbers as a voice reads them.
    auto *topology = part<QComboBox>("NetworkTopology");
    const QList<QLabel *> captions = networkWindow()->findChildren<QLabel *>();
    const auto caption = std::ranges::find_if(
        captions, [topology](const QLabel *l) { return l->buddy() == topology; });
    QVERIFY(caption != captions.end());
    QCOMPARE((*caption)->accessibleName(), "Topologia della rete");
    QCOMPARE(topology->accessibleDescription(), topology->currentText());
    const QString title
        = QAccessible::queryAccessibleInterface(networkWindow())->text(QAccessible::Name);
    QVERIFY2(title.contains(" ohm") && !title.contains(QString::fromUtf8("Ω")), qPrintable(title));
    const QString figures = part<QLabel>("NetworkSummary")->accessibleName();
    QVERIFY2(figures.contains("decibel") && !figures.contains(" dB"), qPrintable(figures));
    // Tab walks the controls in order and comes back.
    clickRow("Pi greco passa-basso, Q 10");
    part<QWidget>("NetworkTopology")->setFocus();
    QStringList reached;
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(topology->accessibleDescription(), "Pi greco");
    // Annulla is shown only while a band optimisation runs.
    QCOMPARE(reached,
        QStringList({"NetworkVariant", "NetworkQ", "BandLow", "BandHigh", "BandOptimise",
            "NetworkTable", "NetworkSchematic", "NetworkSummary", "NetworkTopology"}));
    // The arrows in the table choose, as a click does.
    clickRow("T passa-alto, Q 10");
    table()->setFocus();
    QTest::keyClick(table(), Qt::Key_Up);
    QCOMPARE(table()->item(table()->currentRow(), 0)->text(), "Pi greco passa-alto, Q 10");
    QCOMPARE(schematic()->drawing().elements[0].kind, ElementKind::Inductor);
    QVERIFY(schematic()->accessibleDescription().startsWith(
        "A sinistra il generatore, con l'impedenza interna Zs. Poi induttore L1 in parallelo"));
    // Ctrl+R works from it; Escape closes it and leaves Form1.
    QVERIFY(press(*networkWindow(), Qt::Key_R).isEmpty());
    QVERIFY(responseWindow()->isVisible());
    QVERIFY(responseWindow()->windowTitle().endsWith("Pi greco passa-alto, Q 10"));
    networkWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(networkWindow()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!networkWindow()->isVisible());
    QVERIFY(m_window->isVisible());
}

void NetworkWindowTest::copiesTheChosenNetworksValues()
{
    typeAll(*m_window, hfOutput);
    QVERIFY(press(*m_window, Qt::Key_R).isEmpty());
    QVERIFY(press(*m_window, Qt::Key_D).isEmpty());
    clickRow("T passa-basso, Q 10");
    auto *copy = networkWindow()->findChild<QAction *>("actionCopyNetworkValues");
    QVERIFY(copy && table()->actions().contains(copy) && schematic()->actions().contains(copy));
    copy->trigger();
    const QString values = QApplication::clipboard()->text();
    QVERIFY2(values.startsWith(QString::fromUtf8("T passa-basso, Q 10\t") + hfName + "\n"
                 + "Elemento\tPosizione\tValore\tValore [F o H]\nL1\tin serie\t"),
        qPrintable(values));
    QCOMPARE(values.count('\n'), 5);
    // Its SPICE deck: the T's elements between the 12.5 Ω generator and the 50 Ω load.
    auto *netlist = networkWindow()->findChild<QAction *>("actionCopyNetworkNetlist");
    QVERIFY(netlist && table()->actions().contains(netlist));
    netlist->trigger();
    const QString deck = QApplication::clipboard()->text();
    QVERIFY2(deck.contains(".subckt velunor_match gen load\n"), qPrintable(deck));
    QVERIFY(deck.contains("* L1: induttore in serie da "));
    QVERIFY(deck.contains("* C1: condensatore in parallelo da "));
    QVERIFY(deck.contains("Re(Zs) = 12.5 ohm"));
    // The same from the response window's transmission.
    QApplication::clipboard()->clear();
    QMenu menu;
    static_cast<ResponseWindow *>(responseWindow())->fillContextMenu(menu, *transmission());
    menu.findChild<QAction *>("actionCopyNetworkValues")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), values);
    menu.findChild<QAction *>("actionCopyNetworkNetlist")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), deck);
    // And its data: the gain over frequency.
    menu.findChild<QAction *>("actionCopyData")->trigger();
    QVERIFY(QApplication::clipboard()->text().startsWith(
        "Frequenza [MHz]\tGuadagno di trasduttore [dB]\n7\t"));
}

// Ctrl+Shift+N in the response window copies the deck of the network it shows, as its menu's
// "Copia la netlist SPICE della rete" does; with the seed's network shown, the seed's deck.
void NetworkWindowTest::netlistKeyCopiesTheNetworkShown()
{
    typeAll(*m_window, hfOutput);
    QVERIFY(press(*m_window, Qt::Key_R).isEmpty());
    const auto deckByKey = [] {
        responseWindow()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(responseWindow()));
        QApplication::clipboard()->clear();
        QVERIFY(messagesDuring([] {
            QTest::keyClick(
                QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        }).isEmpty());
    };
    deckByKey();
    const QString seedDeck = QApplication::clipboard()->text();
    QVERIFY2(seedDeck.contains(".subckt velunor_match gen load\n"), qPrintable(seedDeck));
    QVERIFY(!seedDeck.contains("* L1: induttore in serie da "));

    QVERIFY(press(*m_window, Qt::Key_D).isEmpty());
    clickRow("T passa-basso, Q 10");
    QVERIFY(responseWindow()->windowTitle().endsWith(QString::fromUtf8("— T passa-basso, Q 10")));
    deckByKey();
    const QString deck = QApplication::clipboard()->text();
    // The T's elements between the 12.5 ohm generator and the 50 ohm load: series L1, shunt C1.
    QVERIFY2(deck.contains(".subckt velunor_match gen load\n"), qPrintable(deck));
    QVERIFY(deck.contains("* L1: induttore in serie da "));
    QVERIFY(deck.contains("* C1: condensatore in parallelo da "));
    QVERIFY(deck.contains("Re(Zs) = 12.5 ohm"));
    // The same text as the window's menu gives.
    QMenu menu;
    static_cast<ResponseWindow *>(responseWindow())->fillContextMenu(menu, *transmission());
    menu.findChild<QAction *>("actionCopyNetworkNetlist")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), deck);

    // Back to the seed's network: the seed's deck again.
    clickRow("Pi di partenza (condensatori uguali)");
    deckByKey();
    QCOMPARE(QApplication::clipboard()->text(), seedDeck);
}

void NetworkWindowTest::mainWindowIsUnchanged()
{
    const auto before = snapshot(*m_window);
    openOn(hfOutput);
    clickRow("T passa-basso, Q 10");
    typeAll(*m_window, {});
    // Only the typed fields differ from the start.
    auto after = snapshot(*m_window);
    for (const char *name : {"Text1", "Text2", "Text3", "Text4", "Text5"})
        after[name] = before[name];
    QCOMPARE(after, before);
}

void NetworkWindowTest::keepsItsSizeAndPlace()
{
    // It first opens at a size that fits a 1366 x 768 screen; a run later it opens at the size
    // it was left at, in the same place.
    openOn(startExample);
    QCOMPARE(networkWindow()->size(), QSize(1240, 660));
    networkWindow()->setGeometry(40, 50, 1100, 600);
    QVERIFY(networkWindow()->close());
    m_window.reset();
    m_window = openWindow();
    openOn(startExample);
    QCOMPARE(networkWindow()->geometry(), QRect(40, 50, 1100, 600));
    networkWindow()->resize(1240, 660); // the size the next run starts with
    QVERIFY(networkWindow()->close());
}

QTEST_MAIN(NetworkWindowTest)
#include "network_window_test.moc"
