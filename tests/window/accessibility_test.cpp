// What a screen reader hears: every input field, button and result box says what it is and in
// which unit, result boxes still read out their values, and message boxes read as dialogs.

#include "window_driver.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QTest>

using namespace velunor::window;
using namespace velunor::window::testing;

namespace {

QAccessibleInterface *accessible(QWidget &window, const char *name)
{
    return QAccessible::queryAccessibleInterface(window.findChild<QWidget *>(name));
}

// Whether the interface or one of its descendants is named text.
bool speaks(QAccessibleInterface *iface, const QString &text)
{
    if (!iface)
        return false;
    if (iface->text(QAccessible::Name) == text || iface->text(QAccessible::Value) == text)
        return true;
    for (int i = 0; i < iface->childCount(); ++i) {
        if (speaks(iface->child(i), text))
            return true;
    }
    return false;
}

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_window = openWindow(); }
    void cleanup() { m_window.reset(); }

    void inputFieldsNameTheirQuantityAndUnit_data();
    void inputFieldsNameTheirQuantityAndUnit();
    void resultBoxesReadTheirValueAndDescribeIt();
    void buttonsAreNamedByTheirCaption();
    void messageBoxesReadAsDialogs();

private:
    std::unique_ptr<MainWindow> m_window;
};

void AccessibilityTest::inputFieldsNameTheirQuantityAndUnit_data()
{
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
                       << "f, MHz"
                       << "1";
}

void AccessibilityTest::inputFieldsNameTheirQuantityAndUnit()
{
    QFETCH(QString, field);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QAccessibleInterface *iface = accessible(*m_window, qPrintable(field));
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Value), value);
}

void AccessibilityTest::resultBoxesReadTheirValueAndDescribeIt()
{
    QWidget &w = *m_window;
    QVERIFY(pressCalcola(w).isEmpty());
    const std::tuple<const char *, const char *, const char *> boxes[] = {
        {"Label8", "225.08E+01", "C, pF"},
        {"Label10", "112.54E-01", "L, µH"},
        {"Label6", "530.52E+01", "Condensatore per -Im(Zs), pF"},
        {"Label13", "227.36E+01", "Condensatore per -Im(ZL), pF"},
        {"Label24", "500.00E-01", "Re(Zi), ohm"},
        {"Label37", "-700.00E-01", "Im(Zo), ohm"},
    };
    for (const auto &[name, value, description] : boxes) {
        QAccessibleInterface *iface = accessible(w, name);
        QVERIFY2(iface, name);
        QCOMPARE(iface->text(QAccessible::Name), QString::fromUtf8(value));
        QCOMPARE(iface->text(QAccessible::Description), QString::fromUtf8(description));
    }
    for (const char *name : {"Label7", "Label15", "Label25", "Label36"})
        QVERIFY2(!accessible(w, name)->text(QAccessible::Description).isEmpty(), name);
}

void AccessibilityTest::buttonsAreNamedByTheirCaption()
{
    for (const char *name : {"Command1", "Command2", "Command3"}) {
        QAccessibleInterface *iface = accessible(*m_window, name);
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), m_window->findChild<QPushButton *>(name)->text());
        QVERIFY(!iface->text(QAccessible::Description).isEmpty());
    }
}

void AccessibilityTest::messageBoxesReadAsDialogs()
{
    QWidget &w = *m_window;
    type(w, "Text5", "");
    QAccessible::Role role = QAccessible::NoRole;
    bool textSpoken = false;
    const auto messages = pressCalcola(w, [&] {
        QAccessibleInterface *box
            = QAccessible::queryAccessibleInterface(QApplication::activeModalWidget());
        role = box->role();
        textSpoken = speaks(box, "Hai dimenticato di scrivere la frequenza f in MHz ");
    });
    QCOMPARE(messages.size(), 1);
    QVERIFY(role == QAccessible::Dialog || role == QAccessible::AlertMessage);
    QVERIFY(textSpoken);
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
