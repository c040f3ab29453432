#pragma once

#include <QWidget>

class QLabel;

namespace velunor::calc {
struct SeriesElement;
}

namespace velunor::window {

/// The caption, result box and unit label of one cancelling element, shown and hidden together.
struct ElementRow
{
    const char *caption;
    const char *box;
    const char *unit;
};

/// The two possible cancelling elements of one side of the network.
struct SideRows
{
    ElementRow capacitor;
    ElementRow inductor;
};

inline constexpr SideRows generatorSideRows {
    {"Label12", "Label6", "Label32"}, {"Label14", "Label7", "Label30"}};
inline constexpr SideRows loadSideRows {
    {"Label16", "Label13", "Label34"}, {"Label18", "Label15", "Label31"}};

/// The program's one window, Form1: five input fields, ten result boxes, the schematic and the
/// Calcola, Reset and Esci buttons.
class MainWindow : public QWidget
{
public:
    explicit MainWindow(QWidget *parent = nullptr);

    /// Calcola: checks the five fields, designs the network and shows every value.
    void calculate();
    /// Reset: empties the five fields and the ten result boxes; visibility stays as it is.
    void reset();

private:
    void hideCancellingElements();
    void setRowVisible(const ElementRow &row, bool visible);
    void showCancellingElement(const SideRows &side, const calc::SeriesElement &element);
    QLabel *resultBox(const char *name) const;
    QString fieldText(const char *name) const;
};

} // namespace velunor::window
