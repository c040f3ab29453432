#pragma once

#include "calc/network.h"

#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

namespace velunor::window {

/// One element of the drawn ladder: where its symbol and its two texts are.
struct DrawnElement
{
    calc::Position position = calc::Position::Series;
    calc::ElementKind kind = calc::ElementKind::Capacitor;
    QRectF symbol; ///< the capacitor's plates or the inductor's turns
    QString name; ///< "C1", "L", "-Im(Zs)"
    QString value; ///< "2.2508 nF"
    QRectF nameBox;
    QRectF valueBox;
};

/// The whole drawing of a ladder, in pixels at 96 dpi: the generator at the left, the elements
/// from the generator to the load, the load at the right, on a top and a bottom rail.
struct LadderDrawing
{
    QSize size;
    int topRail = 44;
    int bottomRail = 159;
    QRectF generator; ///< its frame, Zs and Vs inside
    QRectF network; ///< the frame around the elements
    QRectF load; ///< ZL's bar
    std::vector<DrawnElement> elements;
};

/// Lays out any ladder in the style of the main window's schematic: each element in a column
/// as wide as its texts need (measured in the font they are drawn in), a series element on the
/// top rail with its name above and its value below, a shunt element between the rails with its
/// name and value at its right.
LadderDrawing layOut(const calc::Network &network, const QFont &font);

/// "Schema della rete scelta": the chosen network drawn from its ladder, each value written at
/// its part; its accessible description tells the ladder from the generator to the load.
class NetworkSchematic : public QWidget
{
public:
    explicit NetworkSchematic(QWidget *parent = nullptr);

    /// Draws this network.
    void setNetwork(const calc::Network &network);
    /// Draws no network, and why.
    void clear(const QString &why);

    const LadderDrawing &drawing() const { return m_drawing; }
    bool hasNetwork() const { return m_shown; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LadderDrawing m_drawing;
    bool m_shown = false;
    QString m_why;
};

} // namespace velunor::window
