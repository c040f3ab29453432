// Qt's own texts are Italian whatever the user's locale (CTest runs this test in an English,
// "C" locale), and the one button of a message box still reads "OK".

#include "window/application_setup.h"
#include "window_driver.h"

#include <QMenu>
#include <QTest>
#include <QTranslator>

using namespace velunor::window;
using namespace velunor::window::testing;

namespace {

// A translation, as another version of Qt's or a platform theme might bring, that calls the OK
// button something else.
class RenamingTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        const QByteArrayView source(sourceText);
        return source == "OK" || source == "&OK" ? QStringLiteral("Va bene") : QString();
    }
};

} // namespace

class TranslationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication(); }
    void init() { m_window = openWindow(); }
    void cleanup() { m_window.reset(); }

    void fieldMenuIsItalian();
    void messageBoxButtonReadsOK_data();
    void messageBoxButtonReadsOK();

private:
    std::unique_ptr<MainWindow> m_window;
};

void TranslationTest::fieldMenuIsItalian()
{
    const std::unique_ptr<QMenu> menu(field(*m_window, "Text1")->createStandardContextMenu());
    QStringList entries;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            entries << action->text().section(QLatin1Char('\t'), 0, 0); // without its shortcut
    }
    QCOMPARE(entries,
        QStringList(
            {"Ann&ulla", "&Rifai", "&Taglia", "&Copia", "&Incolla", "Elimina", "Seleziona tutto"}));
}

void TranslationTest::messageBoxButtonReadsOK_data()
{
    QTest::addColumn<bool>("renamed");
    QTest::newRow("qt_translation") << false;
    QTest::newRow("translation_renaming_ok") << true;
}

void TranslationTest::messageBoxButtonReadsOK()
{
    QFETCH(bool, renamed);
    RenamingTranslator renaming;
    if (renamed) {
        QVERIFY(QCoreApplication::installTranslator(&renaming));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }
    type(*m_window, "Text5", "");
    QStringList buttons;
    const auto messages = pressCalcola(*m_window, [&] {
        for (const QAbstractButton *button :
            qobject_cast<QMessageBox *>(QApplication::activeModalWidget())->buttons())
            buttons << button->text();
    });
    QCOMPARE(messages.size(), 1);
    QCOMPARE(buttons, QStringList({"OK"}));
}

QTEST_MAIN(TranslationTest)
#include "translation_test.moc"
