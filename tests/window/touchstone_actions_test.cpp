// Loading the load or the generator from a Touchstone file, as a user does: Ctrl+L or Ctrl+G,
// a file chosen, the two fields filled; and the response window over the measured load.

#include "report/design_report.h"
#include "report/measured_design.h"
#include "window/response_plot.h"
#include "window/touchstone_actions.h"
#include "window_driver.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <charconv>
#include <fstream>
#include <sstream>
#include <variant>

using namespace velunor::window;
using namespace velunor::window::testing;

namespace {

// S = 0 at 3.5 MHz, 0.2 at 3.7 MHz, 0.1 at 3.8 MHz, 0.5j at 4 MHz against 50 Ω: Z = 50 Ω,
// 75 Ω, 61.1… Ω and 30 + j40 Ω there (50·1.2/0.8; 50·1.1/0.9; 50·(1 + 0.5j)/(1 − 0.5j)).
const char *const antenna = "! misura\n# MHz S RI R 50\n3.5 0 0\n3.7 0.2 0\n3.8 0.1 0\n4.0 0 0.5\n";

// The shortest text that reads back as the value, written by Qt's own formatting.
QString shortest(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The texts below are compared character for character with what the message boxes show. This one
// fits only a run with f typed as 5 and a file named antenna.s1p whose points run from 3.5 to 4
// MHz.
const QString rangeMessage = QString::fromUtf8(
    "antenna.s1p: la frequenza 5 MHz è fuori dall'intervallo del file, da 3.5 a 4 MHz");
// The blank at the end belongs to the message; trimming it makes the comparison fail.
const QString emptyF = QStringLiteral("Hai dimenticato di scrivere la frequenza f in MHz ");
const QString malformedF = QString::fromUtf8(
    "Errore di inserimento dati per la frequenza f in MHz. Puoi scrivere soltanto numeri "
    "razionali con il punto come separatore decimale, anche in forma esponenziale e senza spazi "
    "vuoti tra i caratteri. Ad es: 1.23 , 1E-5 , 5E3");

// The points of a --sweep table, read back exactly (it writes the shortest texts).
std::vector<velunor::calc::ResponsePoint> tablePoints(const std::string &table)
{
    std::vector<velunor::calc::ResponsePoint> points;
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        // Lines starting with # are headings and carry no point.
        if (line.starts_with("#"))
            continue;
        // Each remaining line must hold a frequency, a tab and a return loss. For "3.5\t20.25" the
        // tab is at index 3, so the first number is read from characters 0 to 2 and the second
        // from character 4 to the end.
        const std::size_t tab = line.find('\t');
        velunor::calc::ResponsePoint point;
        // from_chars ignores the locale, so the decimal point is read the same way whatever
        // language the test runs in.
        std::from_chars(line.data(), line.data() + tab, point.frequencyMHz);
        std::from_chars(line.data() + tab + 1, line.data() + line.size(), point.returnLossDb);
        points.push_back(point);
    }
    return points;
}

// Compares with plain equality and no tolerance. This works because the shortest texts in a table
// read back to the very same doubles the plot holds, so a difference in the last bit counts as
// another curve.
bool samePoints(const std::vector<velunor::calc::ResponsePoint> &a,
    const std::vector<velunor::calc::ResponsePoint> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].frequencyMHz != b[i].frequencyMHz || a[i].returnLossDb != b[i].returnLossDb)
            return false;
    return true;
}

// What a user sees of a snapshot: a hidden label's text is not seen (Calcola leaves the text of
// the compensating element it hides).
QMap<QString, QString> seen(QMap<QString, QString> fields)
{
    // The map was passed by value, so changing entries in place leaves the caller's snapshot as it
    // was. Labels ending in "|shown" and the plain texts of the fields pass through untouched.
    for (QString &value : fields)
        if (value.endsWith(QLatin1String("|hidden")))
            value = QStringLiteral("hidden");
    return fields;
}

// Parts from the E12 series, as a user picks them in the panel "Componenti reali".
void chooseE12()
{
    // The response window must already be open, since responseWindow() is null before that. Both
    // boxes are set because the capacitors and the inductors have a series of their own.
    for (const char *name : {"SeriesC", "SeriesL"}) {
        auto *combo = responseWindow()->findChild<QComboBox *>(name);
        QVERIFY(combo);
        combo->setCurrentIndex(combo->findText(QStringLiteral("E12")));
    }
}

// Every cell of the parts table, row by row.
QStringList partsCells()
{
    auto *table = responseWindow()->findChild<QTableWidget *>("PartsTable");
    QStringList cells;
    // An empty cell adds an empty text instead of being skipped, so the position in the list
    // always gives the row and column, and two lists can be compared as whole tables.
    for (int row = 0; row < table->rowCount(); ++row)
        for (int c = 0; c < table->columnCount(); ++c)
            cells << (table->item(row, c) ? table->item(row, c)->text() : QString());
    return cells;
}

// A failing QVERIFY returns from this helper only, not from the test that called it. Callers
// therefore look at QTest::currentTestFailed() afterwards, before they touch widgets of a response
// window that may not exist.
void openResponse(MainWindow &window)
{
    QVERIFY(messagesDuring([&] {
        QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    }).isEmpty());
    QVERIFY(responseWindow() && responseWindow()->isVisible());
}

} // namespace

// Each test, and each data row, works on a MainWindow of its own, made by init() and destroyed by
// cleanup(). The temporary folder lasts for the whole run, so a file written under the same name
// replaces the earlier one. Tests go through press(), which swaps the file dialog for a function
// giving a fixed path, and then compare snapshots of the whole window.
class TouchstoneActionsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Qt Test pairs a slot ending in _data with the slot of the same name without the ending: it
    // supplies the rows and is not run as a test itself.
    void actionsHaveTheirTextsAndShortcuts_data();
    void actionsHaveTheirTextsAndShortcuts();
    void fillsTheSideFromTheFile_data();
    void fillsTheSideFromTheFile();
    void refusesAndChangesNothing_data();
    void refusesAndChangesNothing();
    void refusesAFileThatCannotBeOpened();
    void cancelChangesNothing();
    void theDialogAsksForTouchstoneFiles();
    void calcolaDesignsAsFromTypedNumbers();
    void responseUsesTheMeasuredLoadWhileTheFieldsMatch();
    void responseUsesAGeneratorLoadedFromAFile();
    void aTypedDesignAfterAMeasuredOneIsTheTypedDesign();

private:
    QString write(const char *name, const char *bytes);
    /// Presses a shortcut with the chooser giving path; returns the messages shown.
    QList<ShownMessage> press(QKeyCombination shortcut, const QString &path);

    std::unique_ptr<MainWindow> m_window;
    QTemporaryDir m_dir;
    // How often the file chooser was called. init() sets it to zero but press() does not, so it
    // adds up over several presses within one test.
    int m_asked = 0;
    QString m_caption;
};

void TouchstoneActionsTest::init()
{
    m_window = openWindow();
    m_asked = 0;
}

void TouchstoneActionsTest::cleanup()
{
    // Runs after a failed test too, so a window left behind by an early return does not reach the
    // next test.
    m_window.reset();
}

QString TouchstoneActionsTest::write(const char *name, const char *bytes)
{
    QString path = m_dir.filePath(QString::fromLatin1(name));
    // Binary mode keeps the line ends as written on every platform. The stream is a temporary, so
    // the file is flushed and closed before the path is returned. Empty bytes still create the
    // file, which is how the empty file case is made.
    std::ofstream(QFile::encodeName(path).toStdString(), std::ios::binary) << bytes;
    return path;
}

QList<ShownMessage> TouchstoneActionsTest::press(QKeyCombination shortcut, const QString &path)
{
    // The path is captured by value because the chooser stays installed in the window after this
    // method returns. A later press() replaces it.
    m_window->touchstoneActions().setFileChooser([this, path](QWidget *, const QString &caption) {
        ++m_asked;
        m_caption = caption;
        return path;
    });
    // A message box closed before leaves no window active; a user clicks back into Form1.
    m_window->activateWindow();
    // The shortcuts work only in the active window. A window that fails to become active gives
    // just a warning here; the checks in the calling test then show the failure.
    if (!QTest::qWaitForWindowActive(m_window.get()))
        qWarning("the window did not become active");
    // The key click does not return while a message box is open, so the boxes are read and closed
    // by the timer in messagesDuring() while the click is still in progress.
    return messagesDuring(
        [&] { QTest::keyClick(m_window.get(), shortcut.key(), shortcut.keyboardModifiers()); });
}

void TouchstoneActionsTest::actionsHaveTheirTextsAndShortcuts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::newRow("load") << "actionLoadLoad"
                          << QString::fromUtf8("Carica il carico da file Touchstone…")
                          << QKeySequence(Qt::CTRL | Qt::Key_L);
    QTest::newRow("source") << "actionLoadSource"
                            << QString::fromUtf8("Carica il generatore da file Touchstone…")
                            << QKeySequence(Qt::CTRL | Qt::Key_G);
}

void TouchstoneActionsTest::actionsHaveTheirTextsAndShortcuts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QKeySequence, shortcut);
    checkWindowAction(*m_window, name, text, shortcut);
    // The checks in checkWindowAction() return only from that helper, so without this test the
    // lookup below would go on after a failure.
    if (QTest::currentTestFailed())
        return;
    auto *action = m_window->findChild<QAction *>(name);
    QVERIFY(m_window->findChild<QWidget *>("Image1")->actions().contains(action));
}

void TouchstoneActionsTest::fillsTheSideFromTheFile_data()
{
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<QString>("f");
    QTest::addColumn<QString>("reField");
    QTest::addColumn<QString>("imField");
    QTest::addColumn<QString>("re");
    QTest::addColumn<QString>("im");
    QTest::addColumn<QString>("caption");
    const QString loadCaption = QString::fromUtf8("Carica il carico da file Touchstone");
    const QString sourceCaption = QString::fromUtf8("Carica il generatore da file Touchstone");
    // The first and last rows for the load use the exact ends of the file's range, 3.5 and 4 MHz:
    // both ends count as inside.
    QTest::newRow("load at the first point") << QKeySequence(Qt::CTRL | Qt::Key_L) << "3.5"
                                             << "Text3"
                                             << "Text4"
                                             << "50"
                                             << "0" << loadCaption;
    QTest::newRow("load at a point inside") << QKeySequence(Qt::CTRL | Qt::Key_L) << "3.7"
                                            << "Text3"
                                            << "Text4"
                                            << "75"
                                            << "0" << loadCaption;
    // The expected text is computed, not written out, because 50·1.1/0.9 = 61.11… has no short
    // decimal form. The field must hold the full shortest text of that double; a value rounded for
    // display would fail.
    QTest::newRow("load where Z has 17 digits")
        << QKeySequence(Qt::CTRL | Qt::Key_L) << "3.8"
        << "Text3"
        << "Text4" << shortest(50 * 1.1 / 0.9) << "0" << loadCaption;
    // 4E0 is the number 4, so the exponent form has to find the point at 4.0 MHz, where Z = 30 +
    // j40 Ω.
    QTest::newRow("load at the last point, f as 4E0") << QKeySequence(Qt::CTRL | Qt::Key_L) << "4E0"
                                                      << "Text3"
                                                      << "Text4"
                                                      << "30"
                                                      << "40" << loadCaption;
    QTest::newRow("generator") << QKeySequence(Qt::CTRL | Qt::Key_G) << "4"
                               << "Text1"
                               << "Text2"
                               << "30"
                               << "40" << sourceCaption;
}

void TouchstoneActionsTest::fillsTheSideFromTheFile()
{
    QFETCH(QKeySequence, shortcut);
    QFETCH(QString, f);
    QFETCH(QString, reField);
    QFETCH(QString, imField);
    QFETCH(QString, re);
    QFETCH(QString, im);
    QFETCH(QString, caption);
    type(*m_window, "Text5", f);
    // Taken after f is typed and before the file is loaded. Only the two fields of the chosen side
    // are then replaced, so comparing whole snapshots also proves that the other side, f and every
    // label stayed as they were.
    QMap<QString, QString> expected = snapshot(*m_window);
    expected[reField] = re;
    expected[imField] = im;
    // The sequence holds a single key combination, and element 0 is that combination.
    const QList<ShownMessage> messages = press(shortcut[0], write("antenna.s1p", antenna));
    QVERIFY(messages.isEmpty());
    QCOMPARE(m_asked, 1);
    QCOMPARE(m_caption, caption);
    QCOMPARE(snapshot(*m_window), expected);
}

// The column "asks" tells whether the chooser is reached. A bad f is refused before any file is
// asked for, while a range or format error can only be known once a file has been chosen.
void TouchstoneActionsTest::refusesAndChangesNothing_data()
{
    QTest::addColumn<QString>("f");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QString>("message");
    QTest::newRow("f empty") << "" << QByteArray(antenna) << false << emptyF;
    QTest::newRow("f malformed") << "3.7 MHz" << QByteArray(antenna) << false << malformedF;
    // f = 0 is a number, but Calcola stops at its limit: no file is asked for.
    QTest::newRow("f zero") << "0" << QByteArray(antenna) << false
                            << QStringLiteral("La frequenza f deve essere diversa da zero.");
    QTest::newRow("f outside the file") << "5" << QByteArray(antenna) << true << rangeMessage;
    QTest::newRow("a truncated line")
        << "3.7" << QByteArray("# MHz S RI\n3.5 0 0\n3.7 0.2\n") << true
        << QString::fromUtf8("antenna.s1p: riga 3: attesi 3 numeri, trovati 2");
    QTest::newRow("an empty file") << "3.7" << QByteArray() << true
                                   << QString::fromUtf8("antenna.s1p: riga 1: il file è vuoto");
}

void TouchstoneActionsTest::refusesAndChangesNothing()
{
    QFETCH(QString, f);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, asks);
    QFETCH(QString, message);
    type(*m_window, "Text5", f);
    const QMap<QString, QString> before = snapshot(*m_window);
    // Both shortcuts must give the same text, since these messages do not name the side being
    // loaded.
    for (QKeyCombination shortcut : {Qt::CTRL | Qt::Key_L, Qt::CTRL | Qt::Key_G}) {
        // init() runs once per row but this loop presses twice, so the count has to start again
        // for the second shortcut.
        m_asked = 0;
        const QList<ShownMessage> messages
            = press(shortcut, write("antenna.s1p", bytes.constData()));
        // Checked first because messages[0] is read next: with no message shown there would be no
        // element 0.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, message);
        QCOMPARE(messages[0].title, QStringLiteral("Velunor"));
        QCOMPARE(m_asked, asks ? 1 : 0);
        QCOMPARE(snapshot(*m_window), before);
    }
}

// The words of velunor-calc --load and --batch: the file's name and why it cannot be opened.
void TouchstoneActionsTest::refusesAFileThatCannotBeOpened()
{
    // A valid f is needed to get as far as the file; with f empty the refusal would come earlier
    // and be about f.
    type(*m_window, "Text5", "3.7");
    const QMap<QString, QString> before = snapshot(*m_window);
    // The folder carries the ending of a Touchstone file, so its name alone does not tell it from
    // a file.
    QDir(m_dir.path()).mkdir(QStringLiteral("folder.s1p"));
    const QList<std::pair<QString, QString>> cases {
        {m_dir.filePath(QStringLiteral("missing.s1p")),
            QString::fromUtf8("missing.s1p: il file non si può aprire: non esiste")},
        {m_dir.filePath(QStringLiteral("folder.s1p")),
            QString::fromUtf8("folder.s1p: il file non si può aprire: è una cartella")},
    };
    for (const auto &[path, message] : cases) {
        const QList<ShownMessage> messages = press(Qt::CTRL | Qt::Key_G, path);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, message);
        QCOMPARE(snapshot(*m_window), before);
    }
}

void TouchstoneActionsTest::cancelChangesNothing()
{
    type(*m_window, "Text5", "3.7");
    const QMap<QString, QString> before = snapshot(*m_window);
    // An empty path is how the chooser reports that the user cancelled.
    QVERIFY(press(Qt::CTRL | Qt::Key_L, QString()).isEmpty());
    // Shows that the silence came from the cancelled choice and not from a shortcut that never
    // fired.
    QCOMPARE(m_asked, 1);
    QCOMPARE(snapshot(*m_window), before);
}

void TouchstoneActionsTest::theDialogAsksForTouchstoneFiles()
{
    type(*m_window, "Text5", "3.7");
    const QMap<QString, QString> before = snapshot(*m_window);
    QStringList filters;
    // The dialog runs its own event loop inside the key click, so only a timer can reach it.
    // messagesDuring() would not do, as it looks for message boxes only. If no dialog comes up,
    // filters stays empty and the comparison below fails.
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        filters = dialog->nameFilters();
        dialog->reject();
    });
    watcher.start();
    // The key is sent directly and not through press(), which would install a chooser in place of
    // the real dialog.
    QTest::keyClick(m_window.get(), Qt::Key_L, Qt::ControlModifier);
    watcher.stop();
    QCOMPARE(filters, QStringList {"File Touchstone a una porta (*.s1p *.z1p *.y1p *.ts)"});
    QCOMPARE(snapshot(*m_window), before);
}

void TouchstoneActionsTest::calcolaDesignsAsFromTypedNumbers()
{
    type(*m_window, "Text5", "4");
    QVERIFY(press(Qt::CTRL | Qt::Key_L, write("antenna.s1p", antenna)).isEmpty());
    QVERIFY(pressCalcola(*m_window).isEmpty());
    const QMap<QString, QString> fromFile = snapshot(*m_window);

    // The file gives 30 + j40 Ω at 4 MHz, so a second window gets just these numbers by hand. The
    // generator fields are left alone in both windows and start out equal, so any difference would
    // come from the way the load was entered.
    const std::unique_ptr<MainWindow> typed = openWindow();
    type(*typed, "Text3", "30");
    type(*typed, "Text4", "40");
    type(*typed, "Text5", "4");
    QVERIFY(pressCalcola(*typed).isEmpty());
    QCOMPARE(fromFile, snapshot(*typed));
}

void TouchstoneActionsTest::responseUsesTheMeasuredLoadWhileTheFieldsMatch()
{
    type(*m_window, "Text5", "3.7");
    QVERIFY(press(Qt::CTRL | Qt::Key_L, write("antenna.s1p", antenna)).isEmpty());
    QCOMPARE(field(*m_window, "Text3")->text(), QStringLiteral("75"));
    QVERIFY(messagesDuring([&] {
        QTest::keyClick(m_window.get(), Qt::Key_R, Qt::ControlModifier);
    }).isEmpty());
    // From here on this variable hides the helper function of the same name, so responseWindow
    // can't be called in the rest of this test.
    QWidget *responseWindow = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "ResponseWindow")
            responseWindow = w;
    QVERIFY(responseWindow);
    QVERIFY(responseWindow->isVisible());
    auto *note = responseWindow->findChild<QLabel *>("ResponseNote");
    auto *plot = responseWindow->findChild<ResponsePlot *>();
    QVERIFY(note && plot);
    QCOMPARE(note->text(), QString::fromUtf8("carico misurato: antenna.s1p, 3.5–4 MHz"));
    QVERIFY(note->isVisible());
    // The curve keeps to the file's range.
    QVERIFY(!plot->points().empty());
    // An ordinary response around 3.7 MHz would reach from 1.85 to 7.4 MHz; with a measured load
    // it has to stop where the file stops.
    QCOMPARE(plot->points().front().frequencyMHz, 3.5);
    QCOMPARE(plot->points().back().frequencyMHz, 4.0);

    // Re(ZL) edited: today's model again, over f/2 to 2f at least, and the note says so.
    type(*m_window, "Text3", "75.0");
    // 75.0 and 75 are the same number, yet the note changes: the match with the file is made on
    // the text of the fields, not on their value. The response window stays open, so note and plot
    // are the same widgets, brought up to date by Calcola.
    QVERIFY(pressCalcola(*m_window).isEmpty());
    QCOMPARE(note->text(),
        QString::fromUtf8("Re(ZL) e Im(ZL) non sono più quelli di antenna.s1p a f: la risposta "
                          "usa il carico come resistenza e reattanza a f"));
    QVERIFY(plot->points().front().frequencyMHz <= 3.7 / 2);
    QVERIFY(plot->points().back().frequencyMHz >= 3.7 * 2);

    // Back to the file's texts: measured again.
    type(*m_window, "Text3", "75");
    // No file is loaded again here, so the window must have kept the measured load while the
    // fields did not match.
    QVERIFY(pressCalcola(*m_window).isEmpty());
    QCOMPARE(note->text(), QString::fromUtf8("carico misurato: antenna.s1p, 3.5–4 MHz"));

    // f changed, the fields left as they were: they no longer hold the file's texts at f.
    type(*m_window, "Text5", "4");
    // At 4 MHz the file would give 30 and 40, but the fields still hold 75 and 0 from 3.7 MHz.
    QVERIFY(pressCalcola(*m_window).isEmpty());
    QVERIFY(note->text().startsWith("Re(ZL) e Im(ZL) non sono più quelli di antenna.s1p"));
}

void TouchstoneActionsTest::responseUsesAGeneratorLoadedFromAFile()
{
    // The generator fields start empty, so what they hold after Ctrl+G can only come from the
    // file.
    typeAll(*m_window, {"", "", "100", "70", "4"});
    const QString path = write("amp.s1p", antenna);
    QVERIFY(press(Qt::CTRL | Qt::Key_G, path).isEmpty());
    QCOMPARE(field(*m_window, "Text1")->text(), QStringLiteral("30"));
    QCOMPARE(field(*m_window, "Text2")->text(), QStringLiteral("40"));
    QVERIFY(pressCalcola(*m_window).isEmpty());
    openResponse(*m_window);
    if (QTest::currentTestFailed())
        return;
    auto *note = responseWindow()->findChild<QLabel *>("ResponseNote");
    QCOMPARE(note->text(), QString::fromUtf8("generatore misurato: amp.s1p, 3.5–4 MHz"));
    // The curve is that of the file as the generator, point for point: the table velunor-calc
    // --sweep --source amp.s1p 100 70 4 writes, over the file's range.
    const velunor::report::MeasuredReading reading
        = velunor::report::readMeasured(QFile::encodeName(path).toStdString(), 4);
    // The reading must hold a file before it is handed to terminalOf() below.
    QVERIFY(reading.file);
    velunor::report::MeasuredTerminals terminals;
    terminals.source = velunor::report::terminalOf("amp.s1p", reading.file, 4);
    const velunor::report::TextOrReason table
        = velunor::report::sweep({"30", "40", "100", "70", "4"}, terminals);
    // std::get throws if the result holds a reason instead of a table, so this check comes first.
    QVERIFY(std::holds_alternative<std::string>(table));
    const auto expected = tablePoints(std::get<std::string>(table));
    QCOMPARE(expected.front().frequencyMHz, 3.5);
    QCOMPARE(expected.back().frequencyMHz, 4.0);
    QVERIFY(samePoints(plot()->points(), expected));
    // The same file as the load gives another curve: the side matters.
    velunor::report::MeasuredTerminals asLoad;
    // The measured side moves to the load, whose texts become 30 and 40 to agree with the file at
    // 4 MHz. That this curve differs also shows that samePoints() can tell two curves apart.
    asLoad.load = terminals.source;
    const velunor::report::TextOrReason loadTable
        = velunor::report::sweep({"30", "40", "30", "40", "4"}, asLoad);
    QVERIFY(!samePoints(plot()->points(), tablePoints(std::get<std::string>(loadTable))));
}

void TouchstoneActionsTest::aTypedDesignAfterAMeasuredOneIsTheTypedDesign()
{
    typeAll(*m_window, {"50", "0", "", "", "3.7"});
    QVERIFY(press(Qt::CTRL | Qt::Key_L, write("antenna.s1p", antenna)).isEmpty());
    QVERIFY(pressCalcola(*m_window).isEmpty());
    openResponse(*m_window);
    if (QTest::currentTestFailed())
        return;
    // Picked before the new design is typed, so the parts list and the second curve must follow
    // Calcola with the choice already made.
    chooseE12();
    auto *note = responseWindow()->findChild<QLabel *>("ResponseNote");
    QCOMPARE(note->text(), QString::fromUtf8("carico misurato: antenna.s1p, 3.5–4 MHz"));

    // A new design typed over it, then Calcola: what a window that never saw the file shows.
    const QStringList design {"50", "0", "100", "70", "1"};
    typeAll(*m_window, design);
    QVERIFY(pressCalcola(*m_window).isEmpty());
    const QMap<QString, QString> fields = seen(snapshot(*m_window));
    // These are copies, not references, because the plot they come from belongs to a window that
    // is replaced further down.
    const std::vector<velunor::calc::ResponsePoint> points = plot()->points();
    const std::vector<velunor::calc::ResponsePoint> build = plot()->secondPoints();
    const QString summary = summaryText();
    const QStringList parts = partsCells();
    // Without this, two empty second curves would pass as equal at the end.
    QVERIFY(!build.empty());
    QCOMPARE(note->text(),
        QString::fromUtf8("Re(ZL) e Im(ZL) non sono più quelli di antenna.s1p a f: la risposta "
                          "usa il carico come resistenza e reattanza a f"));
    // With f = 1 MHz the typed design needs at least 0.5 to 2 MHz, wholly below the file's 3.5 to
    // 4 MHz, so a range left over from the measured load would show up here.
    QVERIFY(points.front().frequencyMHz <= 0.5);
    QVERIFY(points.back().frequencyMHz >= 2);

    // The old window goes first. Assigning directly would build the new one while the old still
    // exists, and responseWindow() takes the first top-level window of that name it finds.
    m_window.reset();
    m_window = openWindow();
    typeAll(*m_window, design);
    QVERIFY(pressCalcola(*m_window).isEmpty());
    openResponse(*m_window);
    if (QTest::currentTestFailed())
        return;
    chooseE12();
    // The first window has calculated two designs and this one only one, so hidden labels may hold
    // different leftover texts; seen() evens them out on both sides.
    QCOMPARE(seen(snapshot(*m_window)), fields);
    QCOMPARE(summaryText(), summary);
    QCOMPARE(partsCells(), parts);
    QVERIFY(samePoints(plot()->points(), points));
    QVERIFY(samePoints(plot()->secondPoints(), build));
}

// Supplies main() with a QApplication. The .moc include has to follow the class, because the class
// with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TouchstoneActionsTest)
#include "touchstone_actions_test.moc"
