// Every text readable under a dark desktop palette: a text's colour against the background it
// is drawn on has a contrast of at least 4.5:1 (WCAG 2's relative luminance, worked out here
// from its definition), in the main window after Calcola, in the response window with its
// panel and a refused value's message, and in the network window with a refused Q's message when
// the palette turns dark. With the ordinary light palette the main window's texts keep the ordinary
// text colour.

#include "window_driver.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTest>

#include <cmath>

using namespace velunor::window;
using namespace velunor::window::testing;

namespace {

// WCAG 2: each sRGB channel linearised, weighted 0.2126, 0.7152, 0.0722.
double luminance(const QColor &colour)
{
    const auto linear = [](int c8) {
        const double c = c8 / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green())
        + 0.0722 * linear(colour.blue());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A dark desktop: light text on dark grounds, as qt6ct's "darker" scheme gives.
QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(53, 53, 53));
    p.setColor(QPalette::WindowText, QColor(255, 255, 255));
    p.setColor(QPalette::Base, QColor(42, 42, 42));
    p.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    p.setColor(QPalette::Text, QColor(255, 255, 255));
    p.setColor(QPalette::Button, QColor(53, 53, 53));
    p.setColor(QPalette::ButtonText, QColor(255, 255, 255));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    return p;
}

// The background a label's text is drawn on: its own where it fills it, else its parent's.
QColor backgroundOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(QPalette::Window);
    return widget->palette().color(QPalette::Window);
}

void checkLabels(QWidget &window)
{
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        if (!label->isVisibleTo(&window) || label->text().isEmpty())
            continue;
        const QColor text = label->palette().color(QPalette::WindowText);
        const QColor ground = backgroundOf(label);
        QVERIFY2(contrast(text, ground) >= 4.5,
            qPrintable(QStringLiteral("%1: %2 on %3, %4:1")
                           .arg(label->objectName().isEmpty() ? label->text() : label->objectName(),
                               text.name(), ground.name())
                           .arg(contrast(text, ground), 0, 'f', 2)));
    }
    for (const QLineEdit *edit : window.findChildren<QLineEdit *>()) {
        if (!edit->isVisibleTo(&window))
            continue;
        const QPalette &p = edit->palette();
        QVERIFY2(contrast(p.color(QPalette::Text), p.color(QPalette::Base)) >= 4.5,
            qPrintable(edit->objectName()));
    }
}

} // namespace

class ReadabilityTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_light = QApplication::palette(); }
    void cleanup()
    {
        m_window.reset();
        QApplication::setPalette(m_light);
    }

    void lightPaletteKeepsTheOrdinaryTextColour();
    void darkPaletteMainWindow();
    void darkPaletteAfterTheWindowOpened();
    void darkPaletteResponseWindow();
    void darkPaletteNetworkWindow();

private:
    QPalette m_light;
    std::unique_ptr<MainWindow> m_window;
};

void ReadabilityTest::lightPaletteKeepsTheOrdinaryTextColour()
{
    m_window = openWindow();
    QVERIFY(pressCalcola(*m_window).isEmpty());
    const QColor ordinary = QApplication::palette().color(QPalette::WindowText);
    for (const QLabel *label : m_window->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        QCOMPARE(label->palette().color(QPalette::WindowText), ordinary);
    checkLabels(*m_window);
}

void ReadabilityTest::darkPaletteMainWindow()
{
    QApplication::setPalette(darkPalette());
    m_window = openWindow();
    QVERIFY(pressCalcola(*m_window).isEmpty());
    // The designed backgrounds stay: the window's yellow, the boxes' white.
    QCOMPARE(m_window->palette().color(QPalette::Window), QColor(192, 192, 0));
    QCOMPARE(label(*m_window, "Label8")->palette().color(QPalette::Window), QColor(Qt::white));
    checkLabels(*m_window);
}

void ReadabilityTest::darkPaletteAfterTheWindowOpened()
{
    // The desktop turns dark with the window open: the texts follow.
    m_window = openWindow();
    QVERIFY(pressCalcola(*m_window).isEmpty());
    QApplication::setPalette(darkPalette());
    QTest::qWait(10);
    checkLabels(*m_window);
    // And back to light: the ordinary colour again.
    QApplication::setPalette(m_light);
    QTest::qWait(10);
    checkLabels(*m_window);
    QCOMPARE(label(*m_window, "Label9")->palette().color(QPalette::WindowText),
        m_light.color(QPalette::WindowText));
}

void ReadabilityTest::darkPaletteResponseWindow()
{
    QApplication::setPalette(darkPalette());
    m_window = openWindow();
    QTest::keyClick(m_window.get(), Qt::Key_R, Qt::ControlModifier);
    QWidget *response = responseWindow();
    QVERIFY(response && response->isVisible());
    // A refused value shows its red message.
    auto *quality = response->findChild<QLineEdit *>("QualityL");
    quality->setFocus();
    QTest::keyClick(quality, Qt::Key_0);
    QVERIFY(response->findChild<QLabel *>("PartsMessage")->isVisible());
    checkLabels(*response);
}

void ReadabilityTest::darkPaletteNetworkWindow()
{
    // The desktop turns dark with the message already shown.
    m_window = openWindow();
    QVERIFY(pressCalcola(*m_window).isEmpty());
    QTest::keyClick(m_window.get(), Qt::Key_D, Qt::ControlModifier);
    QWidget *network = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("NetworkWindow"))
            network = top;
    QVERIFY(network && network->isVisible());
    // A Q below the least one shows its red message.
    auto *q = network->findChild<QLineEdit *>("NetworkQ");
    q->setFocus();
    q->selectAll();
    QTest::keyClick(q, Qt::Key_0);
    QVERIFY(network->findChild<QLabel *>("NetworkQMessage")->isVisible());
    QApplication::setPalette(darkPalette());
    QApplication::processEvents();
    checkLabels(*network);
    network->close();
}

QTEST_MAIN(ReadabilityTest)
#include "readability_test.moc"
