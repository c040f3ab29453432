// On a screen at twice the density (QT_SCALE_FACTOR=2): every control keeps its place in logical
// pixels, and the schematic and the icon are drawn from their vector source at the device's
// resolution, not scaled up from a 1x bitmap.

#include "window/controls.h"
#include "window/schematic.h"
#include "window_driver.h"

#include <QImage>
#include <QTest>

using namespace velunor::window;
using namespace velunor::window::testing;

namespace {

// A picture scaled up from half its resolution is made of 2 × 2 blocks of one colour.
bool hasDetailFinerThanTwoPixels(const QImage &image)
{
    for (int y = 0; y + 1 < image.height(); y += 2) {
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb p = image.pixel(x, y);
            if (image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p
                || image.pixel(x + 1, y + 1) != p)
                return true;
        }
    }
    return false;
}

} // namespace

class HighDensityTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_window = openWindow(); }
    void cleanup() { m_window.reset(); }

    void controlsKeepTheirLogicalPlaces();
    void schematicIsDrawnAtDeviceResolution();
    void iconIsDrawnAtDeviceResolution();

private:
    std::unique_ptr<MainWindow> m_window;
};

void HighDensityTest::controlsKeepTheirLogicalPlaces()
{
    QCOMPARE(m_window->devicePixelRatio(), 2.0);
    QCOMPARE(m_window->geometry(), QRect(58, 184, 889, 374));
    for (const ControlRow &row : controlRows()) {
        QCOMPARE(m_window->findChild<QWidget *>(row.name)->geometry(),
            QRect(pixels(row.left), pixels(row.top), pixels(row.width), pixels(row.height)));
    }
}

void HighDensityTest::schematicIsDrawnAtDeviceResolution()
{
    auto *picture = m_window->findChild<QWidget *>("Image1");
    QCOMPARE(picture->size(), schematicSize);
    const QPixmap shown = picture->grab();
    QCOMPARE(shown.devicePixelRatio(), 2.0);
    const QImage image = shown.toImage();
    QCOMPARE(image.size(), QSize(864, 362));
    // The top rail at y = 44, one logical pixel wide, is two sharp device rows centred on 88.
    QCOMPARE(image.pixelColor(100, 87), QColor(Qt::black));
    QCOMPARE(image.pixelColor(100, 88), QColor(Qt::black));
    QCOMPARE(image.pixelColor(100, 86), QColor(Qt::white));
    QCOMPARE(image.pixelColor(100, 89), QColor(Qt::white));
    QVERIFY(hasDetailFinerThanTwoPixels(image));
}

void HighDensityTest::iconIsDrawnAtDeviceResolution()
{
    QTRY_VERIFY(!m_window->windowIcon().isNull()); // given after the first paint
    const QPixmap icon = m_window->windowIcon().pixmap(QSize(32, 32), 2.0);
    const QImage image = icon.toImage();
    QCOMPARE(image.size(), QSize(64, 64));
    QVERIFY(hasDetailFinerThanTwoPixels(image));
}

QTEST_MAIN(HighDensityTest)
#include "high_density_test.moc"
