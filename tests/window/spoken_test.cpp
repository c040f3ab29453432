// What a screen reader is given, in Italian: the announcements after Calcola, after a change in
// the panel and after a copy, heard whichever window has the focus; the panel's names and
// descriptions; the roles of the plot and the chart. An announcement is a notification that
// appears: it is recorded as it is shown, with the name a screen reader reads of it. On a
// platform with an accessibility bridge (xcb, with it always on), the events the bridge gets
// are recorded too.

#include "window/response_plot.h"
#include "window/touchstone_actions.h"
#include "window_driver.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace velunor::window;
using namespace velunor::window::testing;

namespace {

// Every notification shown, by its name, and every event sent for the watched object.
QStringList heard;
QList<QAccessible::Event> watchedEvents;
const QObject *watched = nullptr;

void record(QAccessibleEvent *event)
{
    if (event->object() == watched)
        watchedEvents.append(event->type());
}

// Each notification as it appears, by what a screen reader reads of it.
class NotificationWatcher : public QObject
{
protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
            if (iface && iface->role() == QAccessible::Notification)
                heard.append(iface->text(QAccessible::Name));
        }
        return false;
    }
};

// What is heard once the event loop has turned: the announcements of one change are one. (Just
// after the response window opens they wait for its events to pass.)
QStringList hearAfter(const std::function<void()> &action)
{
    heard.clear();
    action();
    (void)QTest::qWaitFor([] { return !heard.isEmpty(); }, 1500); // nothing heard: empty
    QTest::qWait(20);
    return heard;
}

// Opens the response window and waits until its return loss is heard, once the new window's
// events have passed.
void openResponse(QWidget &window)
{
    heard.clear();
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(responseWindow() && responseWindow()->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(responseWindow()));
    QVERIFY(QTest::qWaitFor([] { return !heard.isEmpty(); }, 2000));
    QVERIFY2(heard.last().startsWith("Perdita di ritorno a "), qPrintable(heard.last()));
}

QLineEdit *panelField(const char *name)
{
    return responseWindow()->findChild<QLineEdit *>(name);
}

QComboBox *panelBox(const char *name)
{
    return responseWindow()->findChild<QComboBox *>(name);
}

// Types over the whole text of a panel field.
void typeInPanel(const char *name, const QString &text)
{
    QLineEdit *edit = panelField(name);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QString heardDescription(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
}

} // namespace

class SpokenTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QAccessible::installUpdateHandler(record);
        qApp->installEventFilter(&m_watcher);
    }
    void init()
    {
        m_window = openWindow();
        heard.clear();
    }
    void cleanup()
    {
        m_window.reset();
        watched = nullptr;
    }

    void calcolaIsHeardInTheMainWindow();
    void calcolaIsHeardWithTheResponseWindowFocused();
    void panelChangeIsHeardWithItsReturnLoss();
    void comboBoxIsHeardWithItsValue();
    void networkChoiceAndCandidatesAreHeard();
    void refusedValueIsToldAndTiedToItsField();
    void panelNamesSayWhatEachFieldIsFor();
    void placeholderIsNotHeardAsTheValue();
    void fieldTellsItsFocusFirst();
    void copiesAreHeard();
    void plotAndChartAreCharts();
    void zoomedViewIsHeardAsShown();
    void copiedPictureIsHeard();
    void fileReadIsHeard();
    void tablesAndTitleAreHeardWithSpokenNumbers();
    void refusedReferenceIsTold();

private:
    std::unique_ptr<MainWindow> m_window;
    NotificationWatcher m_watcher;
};

void SpokenTest::calcolaIsHeardInTheMainWindow()
{
    // Without the response window: that the results were written.
    QCOMPARE(hearAfter([&] { QVERIFY(pressCalcola(*m_window).isEmpty()); }),
        QStringList({"Risultati scritti."}));
    // With it open, and the focus back on Calcola: the new return loss too, in one announcement,
    // numbers and units as an Italian voice reads them (98.36 dB at 1 MHz, the summary's).
    openResponse(*m_window);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    type(*m_window, "Text5", "1");
    QCOMPARE(hearAfter([&] { QVERIFY(pressCalcola(*m_window).isEmpty()); }),
        QStringList({"Risultati scritti. Perdita di ritorno a 1 megahertz: 98,36 decibel."}));
}

void SpokenTest::calcolaIsHeardWithTheResponseWindowFocused()
{
    openResponse(*m_window);
    QVERIFY(QApplication::focusWidget()->window() == responseWindow());
    type(*m_window, "Text5", "2");
    responseWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(responseWindow()));
    panelField("QualityC")->setFocus();
    // Ctrl+R from the response window designs from the main window's fields again.
    const QStringList said = hearAfter(
        [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier); });
    QCOMPARE(said.size(), 1);
    QVERIFY2(
        said.first().startsWith("Perdita di ritorno a 2 megahertz: "), qPrintable(said.first()));
}

void SpokenTest::panelChangeIsHeardWithItsReturnLoss()
{
    openResponse(*m_window);
    // ngspice: the calculated values with QL 100 give RL 39.5877 dB at f.
    const QStringList said = hearAfter([] { typeInPanel("QualityL", "100"); });
    QVERIFY(!said.isEmpty());
    QCOMPARE(said.last(),
        "Perdita di ritorno a 1 megahertz: 98,36 decibel; Componenti reali: 39,59 decibel.");
}

void SpokenTest::comboBoxIsHeardWithItsValue()
{
    openResponse(*m_window);
    QComboBox *series = panelBox("SeriesC");
    QCOMPARE(heardDescription(series), "Valori calcolati");
    series->setFocus();
    const QStringList said = hearAfter([&] { QTest::keyClick(series, Qt::Key_Down); });
    QCOMPARE(series->currentText(), "E6");
    QCOMPARE(said.size(), 1);
    QVERIFY2(
        said.first().startsWith("Serie dei condensatori: E6. Perdita di ritorno a 1 megahertz"),
        qPrintable(said.first()));
    QCOMPARE(heardDescription(series), "E6");
}

void SpokenTest::networkChoiceAndCandidatesAreHeard()
{
    QVERIFY(pressCalcola(*m_window).isEmpty());
    QTest::keyClick(m_window.get(), Qt::Key_D, Qt::ControlModifier);
    QWidget *network = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("NetworkWindow") && top->isVisible())
            network = top;
    QVERIFY(network && QTest::qWaitForWindowActive(network));
    auto *topology = network->findChild<QComboBox *>("NetworkTopology");
    topology->setFocus();
    // The network window has the focus: what changes is heard there, whatever window holds it.
    const QStringList said = hearAfter([&] { QTest::keyClick(topology, Qt::Key_Down); });
    QCOMPARE(topology->currentText(), "L");
    QCOMPARE(said, QStringList({"Topologia della rete: L"}));
    // The candidates' cells, shown as designed, heard for the ear: the seed's row at 1 MHz.
    auto *candidates = network->findChild<QTableWidget *>("NetworkTable");
    int seed = 0;
    while (!candidates->item(seed, 0)->text().startsWith("Pi di partenza"))
        ++seed;
    QAccessibleInterface *cells = QAccessible::queryAccessibleInterface(candidates);
    QCOMPARE(candidates->item(seed, 1)->text(), "98.36");
    QCOMPARE(cells->tableInterface()->cellAt(seed, 1)->text(QAccessible::Name), "98,36");
    QCOMPARE(candidates->item(seed, 3)->text(), "552 kHz");
    QCOMPARE(cells->tableInterface()->cellAt(seed, 3)->text(QAccessible::Name), "552 kilohertz");
    QCOMPARE(candidates->item(seed, 6)->text(), "-7.61");
    QCOMPARE(cells->tableInterface()->cellAt(seed, 6)->text(QAccessible::Name), "meno 7,61");
    network->close();
}

void SpokenTest::refusedValueIsToldAndTiedToItsField()
{
    openResponse(*m_window);
    const QString message = QString::fromUtf8(
        "Il fattore di merito QL degli induttori deve essere un numero maggiore di zero (vuoto o "
        "inf: senza perdite); \"0\" non lo è.");
    const QStringList said = hearAfter([] { typeInPanel("QualityL", "0"); });
    QCOMPARE(said, QStringList({message}));
    QCOMPARE(heardDescription(panelField("QualityL")), message);
    QCOMPARE(heardDescription(panelField("QualityC")), "Vuoto: senza perdite");
    // Mended, the field is described again by its hint, and the build is heard.
    const QStringList mended = hearAfter([] { typeInPanel("QualityL", "100"); });
    QCOMPARE(heardDescription(panelField("QualityL")), "Vuoto: senza perdite");
    QVERIFY(!mended.isEmpty() && mended.last().contains("Componenti reali: 39,59 decibel"));
}

void SpokenTest::panelNamesSayWhatEachFieldIsFor()
{
    openResponse(*m_window);
    const std::pair<const char *, const char *> names[] = {
        {"SeriesC", "Serie dei condensatori"},
        {"QualityC", "Fattore di merito dei condensatori, QC"},
        {"ToleranceC", "Tolleranza dei condensatori, per cento"},
        {"SeriesL", "Serie degli induttori"},
        {"QualityL", "Fattore di merito degli induttori, QL"},
        {"ToleranceL", "Tolleranza degli induttori, per cento"},
    };
    for (const auto &[name, spoken] : names) {
        auto *control = responseWindow()->findChild<QWidget *>(name);
        QVERIFY2(control, name);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
        // A screen reader names a labelled control by its label: the label says it too.
        // (The panel, a group box, labels them all as well.)
        QStringList labels;
        for (const auto &[label, relation] : iface->relations(QAccessible::Label))
            labels << label->text(QAccessible::Name);
        QVERIFY2(labels.contains(QString::fromUtf8(spoken)), qPrintable(labels.join('|')));
        QCOMPARE(labels.size(), 2);
        if (!qobject_cast<QComboBox *>(control))
            QCOMPARE(iface->text(QAccessible::Name), QString::fromUtf8(spoken));
    }
}

void SpokenTest::placeholderIsNotHeardAsTheValue()
{
    openResponse(*m_window);
    typeInPanel("QualityC", "1000");
    typeInPanel("ToleranceL", "5");
    QCOMPARE(heardDescription(panelField("QualityC")), "Vuoto: senza perdite");
    QCOMPARE(heardDescription(panelField("ToleranceL")), "Vuoto: valori esatti");
    for (const char *name : {"QualityC", "QualityL", "ToleranceC", "ToleranceL"})
        QVERIFY2(heardDescription(panelField(name)) != panelField(name)->placeholderText(), name);
}

void SpokenTest::fieldTellsItsFocusFirst()
{
    if (!QAccessible::isActive())
        QSKIP("no accessibility bridge on this platform");
    openResponse(*m_window);
    QLineEdit *quality = panelField("QualityC");
    watched = quality;
    watchedEvents.clear();
    panelBox("SeriesL")->setFocus();
    // Tab onto the field, as on the first pass after the window opens.
    QWidget *before = QApplication::focusWidget();
    while (QApplication::focusWidget() != quality) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != before);
    }
    QVERIFY(!watchedEvents.isEmpty());
    // The focus comes before the caret and the selection, which a screen reader would
    // otherwise take for the focus, saying nothing of the field.
    QCOMPARE(watchedEvents.first(), QAccessible::Focus);
}

void SpokenTest::copiesAreHeard()
{
    hearAfter([&] { QVERIFY(pressCalcola(*m_window).isEmpty()); });
    // A result box, its value selected by a double click, then Ctrl+C; nothing selected,
    // nothing is copied and nothing said.
    QLabel *box = label(*m_window, "Label8");
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(
        hearAfter([&] { QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier); }), QStringList());
    QTest::mouseDClick(box, Qt::LeftButton);
    QCOMPARE(hearAfter([&] { QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier); }),
        QStringList({"Valore copiato negli appunti."}));
    QCOMPARE(QApplication::clipboard()->text(), box->text());
    QCOMPARE(hearAfter([&] {
        QTest::keyClick(m_window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    }),
        QStringList({"Progetto copiato negli appunti."}));
    openResponse(*m_window);
    QCOMPARE(hearAfter([] {
        QTest::keyClick(
            QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    }),
        QStringList({"Elenco dei componenti copiato negli appunti."}));
}

void SpokenTest::plotAndChartAreCharts()
{
    openResponse(*m_window);
    for (const char *name : {"ResponsePlot", "SmithChart"}) {
        QAccessibleInterface *iface
            = QAccessible::queryAccessibleInterface(responseWindow()->findChild<QWidget *>(name));
        QCOMPARE(iface->role(), QAccessible::Chart);
        QVERIFY(!iface->text(QAccessible::Name).isEmpty());
    }
}

void SpokenTest::zoomedViewIsHeardAsShown()
{
    openResponse(*m_window);
    auto *p = responseWindow()->findChild<ResponsePlot *>("ResponsePlot");
    p->setFocus();
    // Closer and aside: the view's edges are no round numbers any more.
    QTest::keyClick(p, Qt::Key_Plus);
    QTest::keyClick(p, Qt::Key_Left);
    QTest::keyClick(p, Qt::Key_Left);
    const QString description = heardDescription(p);
    // Four significant digits, the decimal comma, the unit in words: never every digit.
    static const QRegularExpression view(
        QStringLiteral("\\. Vista da (\\d+),(\\d+) a (\\d+),(\\d+) (kilohertz|megahertz)\\.$"));
    const QRegularExpressionMatch match = view.match(description);
    QVERIFY2(match.hasMatch(), qPrintable(description));
    for (int edge : {1, 3}) {
        QString digits = match.captured(edge) + match.captured(edge + 1);
        while (digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        QCOMPARE(digits.size(), 4);
    }
}

void SpokenTest::copiedPictureIsHeard()
{
    openResponse(*m_window);
    auto *p = responseWindow()->findChild<QWidget *>("ResponsePlot");
    p->setFocus();
    QStringList said;
    QTimer picker;
    picker.setInterval(0);
    QObject::connect(&picker, &QTimer::timeout, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            picker.stop();
            for (QAction *action : menu->actions())
                if (action->objectName() == QLatin1String("actionCopyData"))
                    action->trigger();
            menu->close();
        }
    });
    picker.start();
    said = hearAfter([&] { QTest::keyClick(p, Qt::Key_F10, Qt::ShiftModifier); });
    QCOMPARE(said, QStringList({"Dati copiati negli appunti."}));
    QVERIFY(QApplication::clipboard()->text().startsWith("Frequenza [MHz]"));
}

void SpokenTest::fileReadIsHeard()
{
    // S = 0.5j against 50 Ω at 4 MHz: Z = 50 (1 + 0.5j)/(1 − 0.5j) = 30 + j40 Ω.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("antenna.s1p"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("# MHz S RI R 50\n3.5 0 0\n4.0 0 0.5\n");
    file.close();
    m_window->touchstoneActions().setFileChooser(
        [&path](QWidget *, const QString &) { return path; });
    type(*m_window, "Text5", "4");
    const QStringList said = hearAfter([&] {
        QVERIFY(messagesDuring([&] {
            QTest::keyClick(m_window.get(), Qt::Key_L, Qt::ControlModifier);
        }).isEmpty());
    });
    QCOMPARE(field(*m_window, "Text3")->text(), "30");
    QCOMPARE(said, QStringList({"Carico letto dal file: ZL = 30 più j 40 ohm."}));
}

void SpokenTest::tablesAndTitleAreHeardWithSpokenNumbers()
{
    openResponse(*m_window);
    // Each cell is shown as designed and heard for the ear.
    auto *figures = responseWindow()->findChild<QTableWidget *>("ResponseFigures");
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(figures);
    QAccessibleInterface *cell = table->tableInterface()->cellAt(1, 1);
    QCOMPARE(figures->item(1, 1)->text(), "98.36 dB");
    QCOMPARE(cell->text(QAccessible::Name), "98,36 decibel");
    auto *parts = responseWindow()->findChild<QTableWidget *>("PartsTable");
    QCOMPARE(parts->item(1, 1)->text(), QString::fromUtf8("11.254 µH"));
    QCOMPARE(QAccessible::queryAccessibleInterface(parts)->tableInterface()->cellAt(1, 1)->text(
                 QAccessible::Name),
        "11,254 microhenry");
    QCOMPARE(QAccessible::queryAccessibleInterface(responseWindow())->text(QAccessible::Name),
        QString::fromUtf8("Risposta in frequenza — Zs = 50 più j 30 ohm, ZL = 100 più j 70 ohm, "
                          "f = 1 megahertz"));
    QCOMPARE(responseWindow()->windowTitle(),
        QString::fromUtf8("Risposta in frequenza — Zs = 50 + j30 Ω, ZL = 100 + j70 Ω, f = 1 MHz"));
}

void SpokenTest::refusedReferenceIsTold()
{
    openResponse(*m_window);
    QLineEdit *z0 = panelField("SmithZ0");
    const QString message = QString::fromUtf8(
        "Z0 deve essere un numero da 0,001 a 1000000 (ohm); \"0\" non lo è: la carta resta a 50 "
        "ohm.");
    const QStringList said = hearAfter([&] {
        typeInPanel("SmithZ0", "0");
        QTest::keyClick(z0, Qt::Key_Return);
    });
    QCOMPARE(said, QStringList({message}));
    QCOMPARE(heardDescription(z0), message);
    typeInPanel("SmithZ0", "75");
    QTest::keyClick(z0, Qt::Key_Return);
    QCOMPARE(heardDescription(z0), QString());
}

QTEST_MAIN(SpokenTest)
#include "spoken_test.moc"
