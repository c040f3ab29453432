#pragma once

#include "input/fields.h"

#include <QWidget>

#include <array>
#include <memory>
#include <string>

class QLabel;
class QLineEdit;
class QCloseEvent;
class QPushButton;

namespace velunor::calc {
enum class ElementKind;
struct BuiltCircuit;
} // namespace velunor::calc

namespace velunor::report {
struct Evaluation;
}

namespace velunor::window {

class NetworkWindow;
class ResponseWindow;
class TouchstoneActions;

/// The texts of the five fields as typed, UTF-8, in the order of input::Field.
using FieldTextStore = std::array<std::string, 5>;

/// The five texts as the core reads them; valid while typed lives.
inline input::FieldTexts viewOf(const FieldTextStore &typed)
{
    return {typed[0], typed[1], typed[2], typed[3], typed[4]};
}

/// The caption, result box and unit label of one cancelling element, shown and hidden together.
struct ElementGroup
{
    QWidget *caption = nullptr;
    QLabel *box = nullptr;
    QWidget *unit = nullptr;
};

/// The two possible cancelling elements of one side of the network.
struct SideGroups
{
    ElementGroup capacitor;
    ElementGroup inductor;
};

/// The program's one window, Form1: five input fields, ten result boxes, the schematic and the
/// Calcola, Reset and Esci buttons.
class MainWindow : public QWidget
{
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    /// Calcola: checks the five fields, designs the network and shows every value.
    void calculate();
    /// Reset: empties the five fields and the ten result boxes; visibility stays as it is.
    void reset();

    /// "Risposta in frequenza…": designs from the five fields as Calcola does and opens the
    /// response window on the circuit; a refusal, a limit or an unbuildable circuit shows its
    /// message instead. Nothing in this window changes.
    void showResponse();

    /// "Scegli la rete…": designs from the five fields as Calcola does and opens the network
    /// window on every network for that design; a refusal, a limit or an unbuildable circuit
    /// shows its message instead, and the network window, if made, shows no design.
    void chooseNetwork();

    /// The texts of the five fields as typed.
    FieldTextStore fieldTexts() const;

    /// The actions that load a side's impedance from a Touchstone file.
    TouchstoneActions &touchstoneActions() const { return *m_touchstone; }

protected:
    /// The response window goes with this one: closing Form1 ends the program.
    void closeEvent(QCloseEvent *event) override;
    /// A new palette: every text stays readable on the window's fixed colours.
    void changeEvent(QEvent *event) override;

private:
    void updateResponse(const report::Evaluation &run);
    /// Gives the network window, where it is made, the design of a run or the reason there is
    /// none.
    void updateNetworks(const report::Evaluation &run);
    /// The response window follows a network chosen in the network window.
    void followChoice();
    /// Draws the circuit in the response window, with a measured side where its fields still
    /// hold what its file gave.
    void showOnResponse(const calc::BuiltCircuit &circuit);
    /// The ten result boxes in the order Reset empties them.
    std::array<QLabel *, 10> resultBoxes() const;
    /// Shows the group of the canceller's kind with its text and hides the other kind's.
    void showCancellingElement(
        const SideGroups &side, calc::ElementKind kind, const std::string &text);

    std::array<QLineEdit *, 5> m_fields {}; ///< indexed by input::Field
    QLabel *m_capacitance = nullptr; ///< Label8, C
    QLabel *m_inductance = nullptr; ///< Label10, L
    SideGroups m_generatorGroups; ///< the canceller of Im(Zs): Label12, Label6, Label32 ...
    SideGroups m_loadGroups; ///< the canceller of Im(ZL)
    QLabel *m_reZi = nullptr;
    QLabel *m_imZi = nullptr;
    QLabel *m_reZo = nullptr;
    QLabel *m_imZo = nullptr;
    std::unique_ptr<ResponseWindow> m_response; ///< made when first opened
    std::unique_ptr<NetworkWindow> m_networks; ///< made when first opened
    TouchstoneActions *m_touchstone = nullptr; ///< a child of this window
};

} // namespace velunor::window
