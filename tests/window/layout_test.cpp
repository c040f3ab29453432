// The window as designed: every control in its place with its look, the start state, the focus
// order and the schematic.

#include "window/controls.h"
#include "window/schematic.h"
#include "window_driver.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QTest>

#include <algorithm>

using namespace velunor::window;
using namespace velunor::window::testing;

namespace {

const char *const cancellingElementControls[] = {"Label6", "Label12", "Label14", "Label7",
    "Label16", "Label13", "Label18", "Label15", "Label30", "Label31", "Label32", "Label34"};

bool isCancellingElementControl(const QString &name)
{
    return std::ranges::any_of(
        cancellingElementControls, [&](const char *c) { return name == QLatin1String(c); });
}

} // namespace

class LayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_window = openWindow(); }
    void cleanup() { m_window.reset(); }

    void windowHasItsDesign();
    void everyControlStandsInItsPlace();
    void startStateShowsDesignTimeTexts();
    void textsFitTheirBoxes();
    void noteWrapsInsideItsBox();
    void fieldsAndBoxesLookAsDesigned();
    void tabCyclesThroughFieldsAndButtons();
    void schematicIsDrawnAtItsOwnSize();
    void enlargingTheWindowMovesNothing();

private:
    std::unique_ptr<MainWindow> m_window;
};

void LayoutTest::windowHasItsDesign()
{
    QWidget &w = *m_window;
    QCOMPARE(w.objectName(), "Form1");
    QCOMPARE(w.windowTitle(), "Velunor");
    QCOMPARE(w.geometry(), QRect(58, 184, 889, 374));
    QCOMPARE(w.palette().color(QPalette::Window), QColor(192, 192, 0));
    QVERIFY(w.layout() == nullptr);
    const QList<QSize> iconSizes = w.windowIcon().availableSizes();
    QVERIFY(iconSizes.contains(QSize(16, 16)));
    QVERIFY(iconSizes.contains(QSize(32, 32)));
    // The eye on a transparent background, its iris dark blue.
    const QImage eye = w.windowIcon().pixmap(32, 32).toImage();
    QCOMPARE(eye.size(), QSize(32, 32));
    QCOMPARE(eye.pixelColor(0, 0).alpha(), 0);
    const QColor iris = eye.pixelColor(21, 16);
    QVERIFY(iris.blue() > 100 && iris.red() < 40 && iris.green() < 40);
}

void LayoutTest::everyControlStandsInItsPlace()
{
    QWidget &w = *m_window;
    int count = 0;
    for (const ControlRow &row : controlRows()) {
        auto *control = w.findChild<QWidget *>(row.name);
        QVERIFY2(control, row.name);
        QCOMPARE(control->parentWidget(), &w);
        QCOMPARE(control->geometry(),
            QRect(row.left / 15, row.top / 15, row.width / 15, row.height / 15));
        ++count;
    }
    QCOMPARE(count, 50);
}

void LayoutTest::startStateShowsDesignTimeTexts()
{
    QWidget &w = *m_window;
    const std::pair<const char *, const char *> designTime[]
        = {{"Text1", "50"}, {"Text2", "30"}, {"Text3", "100"}, {"Text4", "70"}, {"Text5", "1"}};
    for (const auto &[name, text] : designTime)
        QCOMPARE(field(w, name)->text(), QString::fromLatin1(text));
    for (const ControlRow &row : controlRows()) {
        auto *control = w.findChild<QWidget *>(row.name);
        QCOMPARE(control->isVisibleTo(&w), !isCancellingElementControl(row.name));
        if (row.look == Look::ResultBox)
            QCOMPARE(label(w, row.name)->text(), "");
    }
    QCOMPARE(QApplication::focusWidget(), field(w, "Text1"));
}

void LayoutTest::textsFitTheirBoxes()
{
    QWidget &w = *m_window;
    const QString family = QFontInfo(label(w, "Label1")->font()).family();
    QVERIFY2(QStringList({"MS Sans Serif", "Liberation Sans", "Arimo", "Nimbus Sans", "Arial"})
                 .contains(family),
        qPrintable(family));
    for (const ControlRow &row : controlRows()) {
        if (row.look != Look::Caption && row.look != Look::SymbolUnit)
            continue;
        QLabel *caption = label(w, row.name);
        const QFontMetrics metrics(caption->font());
        QVERIFY2(metrics.horizontalAdvance(caption->text()) <= caption->width(), row.name);
        QVERIFY2(metrics.height() <= caption->height(), row.name);
    }
    QCOMPARE(shown(w, "Label19"), QString::fromUtf8("[Ω]"));
    QCOMPARE(shown(w, "Label40"), QString::fromUtf8("[Ω]"));
    QCOMPARE(shown(w, "Label29"), "[uH]");
}

void LayoutTest::noteWrapsInsideItsBox()
{
    QLabel *note = label(*m_window, "Label35");
    QCOMPARE(note->text().size(), 259);
    QVERIFY(note->wordWrap());
    QVERIFY(note->font() != controlFont());
    QVERIFY2(note->heightForWidth(note->width()) <= note->height(),
        qPrintable(QString::number(note->heightForWidth(note->width()))));
}

void LayoutTest::fieldsAndBoxesLookAsDesigned()
{
    QWidget &w = *m_window;
    QLabel *box = label(w, "Label24");
    QVERIFY(box->alignment() & Qt::AlignRight);
    QCOMPARE(box->frameShape(), QFrame::Box);
    QCOMPARE(box->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(box->autoFillBackground());
    QVERIFY(!(box->textInteractionFlags() & Qt::TextEditable));
    QCOMPARE(box->focusPolicy(), Qt::NoFocus);
    QVERIFY(field(w, "Text1")->alignment() & Qt::AlignRight);
    QVERIFY(field(w, "Text1")->font().bold());
    QCOMPARE(field(w, "Text1")->font().pointSizeF(), 8.25);
    QVERIFY(!w.findChild<QPushButton *>("Command1")->isDefault());
}

void LayoutTest::tabCyclesThroughFieldsAndButtons()
{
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
    QCOMPARE(picture->size(), schematicSize);
    QCOMPARE(picture->focusPolicy(), Qt::NoFocus);
    const QImage image = picture->grab().toImage();
    QCOMPARE(image.size(), QSize(432, 181));
    const QColor black(Qt::black);
    QCOMPARE(image.pixelColor(0, 0), black); // frame
    QCOMPARE(image.pixelColor(428, 178), black);
    QCOMPARE(image.pixelColor(50, 44), black); // top rail
    QCOMPARE(image.pixelColor(50, 159), black); // bottom rail
    QCOMPARE(image.pixelColor(168, 103), black); // capacitor plate
    QCOMPARE(image.pixelColor(300, 100), QColor(Qt::white));
}

void LayoutTest::enlargingTheWindowMovesNothing()
{
    QWidget &w = *m_window;
    w.showMaximized();
    w.resize(1600, 1000);
    QTest::qWait(10);
    for (const ControlRow &row : controlRows()) {
        QCOMPARE(w.findChild<QWidget *>(row.name)->geometry(),
            QRect(row.left / 15, row.top / 15, row.width / 15, row.height / 15));
    }
}

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
