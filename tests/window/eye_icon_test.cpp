// The eye icon gives the same pixels whether it draws a size when asked or has drawn its offered
// sizes ahead on a thread (as it does on X): the reference is drawEye on a transparent pixmap.

#include "window/eye_icon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>

using namespace velunor::window;

namespace {

QImage reference(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    drawEye(painter, side);
    painter.end();
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage drawn(const QIcon &icon, int side)
{
    return icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class EyeIconTest : public QObject
{
    Q_OBJECT

private slots:
    void samePixelsEitherWay_data()
    {
        QTest::addColumn<int>("side");
        for (const int side : {16, 32, 48, 64, 128, 256})
            QTest::newRow(qPrintable(QStringLiteral("offered %1").arg(side))) << side;
        QTest::newRow("not offered 20") << 20;
        QTest::newRow("not offered 512") << 512;
    }

    void samePixelsEitherWay()
    {
        QFETCH(int, side);
        const QImage expected = reference(side);
        QCOMPARE(drawn(eyeIcon(), side), expected);
        const QIcon ahead = eyeIconDrawnAhead();
        QCOMPARE(drawn(ahead, side), expected);
        // A copy of the icon shares what was drawn ahead.
        const QIcon copy = ahead; // NOLINT(performance-unnecessary-copy-initialization)
        QCOMPARE(drawn(copy, side), expected);
    }

    void offersTheThemeSizes()
    {
        const QList<QSize> expected {
            {16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
        QCOMPARE(eyeIconDrawnAhead().availableSizes(), expected);
        QCOMPARE(eyeIcon().availableSizes(), expected);
    }
};

QTEST_MAIN(EyeIconTest)
#include "eye_icon_test.moc"
