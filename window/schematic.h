#pragma once

#include <QWidget>

class QPainter;

namespace velunor::window {

/// The schematic's size in pixels at 96 dpi.
inline constexpr QSize schematicSize {432, 181};

/// Draws the circuit (generator, pi network with its cancelling elements, load, and the Zi and Zo
/// arrows) in a 432 × 181 coordinate space. Vector drawing, so it is sharp at any pixel ratio.
void drawSchematic(QPainter &painter);

/// The picture control: shows the schematic at its own size, never stretched.
class SchematicView : public QWidget
{
public:
    explicit SchematicView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace velunor::window
