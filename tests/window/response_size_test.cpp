// The response window on a 1366 x 768 screen: it opens at a size and place that leave room for
// a title bar and a panel, and at its smallest size nothing in it is cut off; the summary wraps
// between its figures, never inside a range.

#include "window/response_plot.h"
#include "window_driver.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTextLayout>
#include <QWindow>

using namespace velunor::window;
using namespace velunor::window::testing;

namespace {

// A title bar and a panel at the foot of the screen, as a desktop has them.
constexpr int titleBar = 32;
constexpr int panel = 40;

void openResponse(QWidget &window)
{
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(responseWindow() && responseWindow()->isVisible());
}

// The lines a text breaks into at a width, in a font, by Qt's own line breaking.
QStringList linesOf(const QString &text, const QFont &font, double width)
{
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace

class ResponseSizeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { forgetKeptPlaces(); }
    void init() { m_window = openWindow(); }
    void cleanup()
    {
        // Every run starts from no kept size and place.
        if (responseWindow())
            responseWindow()->hide();
        QSettings(QStringLiteral("Velunor"), QStringLiteral("Velunor"))
            .remove(QStringLiteral("ResponseWindow"));
        m_window.reset();
    }

    void firstOpenFitsTheScreen();
    void nothingCutOffAtTheSmallestSize_data();
    void nothingCutOffAtTheSmallestSize();
    void narrowSizeFromTheWindowSystemKeepsTheWindowOnTheScreen();
    void rangesStayOnOneLine();

private:
    std::unique_ptr<MainWindow> m_window;
};

void ResponseSizeTest::firstOpenFitsTheScreen()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(screen.size(), QSize(1366, 768));
    openResponse(*m_window);
    QWidget &r = *responseWindow();
    const QRect free = screen.adjusted(0, 0, 0, -panel);
    // The window and its title bar inside the screen above the panel.
    const QRect framed = r.geometry().adjusted(0, -titleBar, 0, 0);
    QVERIFY2(free.contains(framed),
        qPrintable(QStringLiteral("%1 x %2 at %3, %4")
                       .arg(r.width())
                       .arg(r.height())
                       .arg(r.x())
                       .arg(r.y())));
    QVERIFY(r.minimumHeight() + titleBar <= free.height());
    // Everything has room at that size: the plot its full vertical title.
    QCOMPARE(plot()->verticalTitle(), "Perdita di ritorno [dB]");
}

void ResponseSizeTest::nothingCutOffAtTheSmallestSize_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("tolerance");
    QTest::addColumn<int>("width");
    for (int width : {1, 700, 1000}) {
        QTest::addRow("start example, %d wide", width)
            << QStringList {"50", "30", "100", "70", "1"} << "" << width;
        // A build with a tolerance: the summary's longest text.
        QTest::addRow("small loop, E24, QL 100, 5 %%, %d wide", width)
            << QStringList {"50", "0", "0.5", "500", "14.2"} << "5" << width;
    }
}

void ResponseSizeTest::nothingCutOffAtTheSmallestSize()
{
    QFETCH(QStringList, inputs);
    QFETCH(QString, tolerance);
    QFETCH(int, width);
    typeAll(*m_window, inputs);
    openResponse(*m_window);
    QWidget &r = *responseWindow();
    for (const char *box : {"SeriesC", "SeriesL"}) {
        auto *combo = r.findChild<QComboBox *>(box);
        combo->setCurrentIndex(combo->findText("E24"));
    }
    type(r, "QualityL", "100");
    type(r, "ToleranceC", tolerance);
    r.resize(width, 1); // the window keeps to its smallest height for the width
    QApplication::processEvents();
    const QString why = QStringLiteral("at %1 x %2").arg(r.width()).arg(r.height());

    // Every part of the window inside it, none lower than it needs.
    for (QWidget *part : r.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!part->isVisible())
            continue;
        const QString name = why + " " + part->objectName();
        QVERIFY2(r.rect().contains(part->geometry()), qPrintable(name));
        QVERIFY2(part->height() >= part->minimumSizeHint().height(), qPrintable(name));
        if (part->hasHeightForWidth())
            QVERIFY2(part->height() >= part->heightForWidth(part->width()), qPrintable(name));
    }
    // The panel's frame and last row whole.
    auto *parts = r.findChild<QGroupBox *>("RealPartsPanel");
    QVERIFY2(parts->geometry().bottom() < r.height(), qPrintable(why));
    QVERIFY2(parts->height() >= parts->minimumSizeHint().height(), qPrintable(why));
    auto *table = r.findChild<QTableWidget *>("PartsTable");
    QVERIFY(table->rowCount() > 0);
    const int last = table->rowCount() - 1;
    QVERIFY2(
        table->rowViewportPosition(last) + table->rowHeight(last) <= table->viewport()->height(),
        qPrintable(why));
    QVERIFY2(parts->rect().contains(table->geometry()), qPrintable(why));
}

void ResponseSizeTest::narrowSizeFromTheWindowSystemKeepsTheWindowOnTheScreen()
{
    // An X server without a window manager gives a window any size it is asked for, narrower
    // than its smallest too. The window then neither grows past the screen nor takes a smallest
    // height that no longer fits it: its texts are laid out no narrower than the window can be.
    openResponse(*m_window);
    QWidget &r = *responseWindow();
    const int openedWidth = r.width();
    r.windowHandle()->resize(100, 100);
    QTRY_VERIFY(r.width() != openedWidth);
    QApplication::processEvents();
    const QString why = QStringLiteral("%1 x %2, at least %3 high")
                            .arg(r.width())
                            .arg(r.height())
                            .arg(r.minimumHeight());
    QVERIFY2(r.height() + titleBar <= 768 - panel, qPrintable(why));
    QVERIFY2(r.minimumHeight() + titleBar <= 768 - panel, qPrintable(why));
}

void ResponseSizeTest::rangesStayOnOneLine()
{
    // The small loop's summary, with its real build's line: ranges of five decimals.
    typeAll(*m_window, {"50", "0", "0.5", "500", "14.2"});
    openResponse(*m_window);
    QWidget &r = *responseWindow();
    auto *summary = r.findChild<QLabel *>("ResponseSummary");
    const QString dash = QString::fromUtf8("–");
    int breaks = 0;
    for (int width = 120; width <= 1000; width += 3) {
        const QStringList lines = linesOf(summary->text(), summary->font(), width);
        breaks += static_cast<int>(lines.size());
        for (const QString &line : lines) {
            const QString shown = QString(line).remove(QChar(0x2060)).trimmed();
            QVERIFY2(!shown.endsWith(dash),
                qPrintable(QStringLiteral("%1 px: %2").arg(width).arg(shown)));
            QVERIFY2(!shown.startsWith(dash), qPrintable(shown));
            // Nor a number apart from its unit.
            static const QRegularExpression unitFirst(QStringLiteral("^(Hz|kHz|MHz|GHz|dB)\\b"));
            static const QRegularExpression numberLast(QStringLiteral("\\d$"));
            QVERIFY2(!unitFirst.match(shown).hasMatch(), qPrintable(shown));
            QVERIFY2(!numberLast.match(shown).hasMatch() || &line == &lines.back(),
                qPrintable(QStringLiteral("%1 px: %2").arg(width).arg(shown)));
        }
    }
    QVERIFY(breaks > 300); // the text does wrap over the widths tried
    // The text a user reads is the summary's own.
    QVERIFY(summaryText().startsWith(QString::fromUtf8(
        "Perdita di ritorno a 14.2 MHz: 47.32 dB; banda a 10 dB: 14.1954–14.2047 MHz")));
}

int main(int argc, char *argv[])
{
    // A screen of 1366 x 768 pixels.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VELUNOR_SCREEN_1366);
    QApplication app(argc, argv);
    ResponseSizeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "response_size_test.moc"
