// The font of message boxes, menus and tooltips. CTest runs this test twice: under fonts.conf
// (FONTCONFIG_FILE), which holds only the fonts the package depends on, as on a fresh machine
// where the desktop's sans-serif resolves to a fixed-pitch face; and under the machine's own font
// configuration, where the desktop's font is kept.

#include "window/application_setup.h"
#include "window/controls.h"
#include "window_driver.h"

#include <QFontInfo>
#include <QMenu>
#include <QTest>
#include <QToolTip>

using namespace velunor::window;
using namespace velunor::window::testing;

namespace {

bool onlyThePackagesFonts()
{
    return qEnvironmentVariableIsSet("FONTCONFIG_FILE");
}

struct MessageBoxText
{
    int messages = 0; ///< how many message boxes came up
    QFont font; ///< the font of the text of the last one
};

// The message box that Calcola shows for an empty field, as the user sees it.
MessageBoxText messageBoxText()
{
    std::unique_ptr<MainWindow> window = openWindow();
    type(*window, "Text5", "");
    MessageBoxText shown;
    shown.messages = static_cast<int>(pressCalcola(*window, [&] {
        if (auto *text = QApplication::activeModalWidget()->findChild<QLabel *>("qt_msgbox_label"))
            shown.font = text->font();
    }).size());
    return shown;
}

} // namespace

class FontTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_desktop = QApplication::font(); }
    void cleanup() { QApplication::setFont(m_desktop); }

    void fixedPitchDesktopFontGivesWayToTheProgramsFamilies();
    void proportionalDesktopFontIsKept();

private:
    QFont m_desktop;
};

void FontTest::fixedPitchDesktopFontGivesWayToTheProgramsFamilies()
{
    if (!onlyThePackagesFonts())
        QSKIP("runs under the test's fonts.conf (FONTCONFIG_FILE)");
    QVERIFY2(QFontInfo(m_desktop).fixedPitch(), qPrintable(QFontInfo(m_desktop).family()));

    setUpApplication();

    // fonts.conf holds one proportional sans-serif of the program's list: Liberation Sans.
    const MessageBoxText shown = messageBoxText();
    QCOMPARE(shown.messages, 1);
    const QFontInfo box(shown.font);
    QCOMPARE(box.family(), QStringLiteral("Liberation Sans"));
    QVERIFY(!box.fixedPitch());
    QCOMPARE(box.pointSizeF(), m_desktop.pointSizeF());
    QVERIFY(!box.bold());

    QMenu menu;
    QCOMPARE(QFontInfo(menu.font()).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(QFontInfo(QToolTip::font()).family(), QStringLiteral("Liberation Sans"));
}

void FontTest::proportionalDesktopFontIsKept()
{
    if (onlyThePackagesFonts())
        QSKIP("runs under the machine's own font configuration");
    const QFontInfo desktop(m_desktop);
    if (desktop.fixedPitch())
        QSKIP("this machine's desktop font is fixed-pitch");

    setUpApplication();

    QCOMPARE(QApplication::font(), m_desktop);
    const MessageBoxText shown = messageBoxText();
    QCOMPARE(shown.messages, 1);
    const QFontInfo box(shown.font);
    QCOMPARE(box.family(), desktop.family());
    QCOMPARE(box.pointSizeF(), desktop.pointSizeF());
}

QTEST_MAIN(FontTest)
#include "font_test.moc"
