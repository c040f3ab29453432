#pragma once

#include "calc/real_build.h"
#include "report/build_choice_report.h"

#include <QGroupBox>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace velunor::window {

/// "Componenti reali": the series the capacitors and the inductors are bought from, their
/// quality factors and tolerances, and the parts list of the build. It reads and shows; the
/// response window computes.
class RealPartsPanel : public QGroupBox
{
public:
    explicit RealPartsPanel(QWidget *parent = nullptr);

    /// Called after every change of a setting.
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

    /// The settings as the fields give them, or nothing where a field is refused; its message
    /// is then shown under the fields, and cleared once every field reads again.
    std::optional<calc::BuildOptions> options();
    /// The series chosen, with lossless and exact parts: what the parts are bought from, which
    /// no refused field has a say in.
    calc::BuildOptions seriesOptions() const;

    /// Lists the parts of a build: element, calculated value, bought value, error.
    void showParts(const calc::RealBuild &build);
    /// Empties the parts list.
    void clearParts();

    /// The choices beyond the nearest build as the fields give them (the goal, the part to
    /// trim, the power), or nothing where the power is refused; its message as for options().
    std::optional<report::ChoiceOptions> choice();
    /// Shows what the choices give for the build (the chosen values beside the nearest, the
    /// trim and its range, each part's stress), searched on a worker thread; band is the
    /// design's 10 dB band, for the goal over a band. A later call or clearParts() drops a
    /// search still running: its result is never shown.
    void showChoice(const calc::RealBuild &build, const calc::BuildOptions &options,
        std::optional<calc::SweepRange> band);
    /// Whether a search is running.
    bool searching() const { return m_running > 0; }

    /// The parts list as the clipboard gets it, tab-separated.
    QString partsListText() const { return m_partsList; }

protected:
    /// Ctrl+C on the parts list copies the whole list, not the current cell.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void copyPartsList();
    /// What a screen reader is told of each field: its hint, or why it is refused.
    void describeFields(const QLineEdit *refused, const QString &message);

    QComboBox *m_seriesC = nullptr;
    QComboBox *m_seriesL = nullptr;
    QLineEdit *m_qualityL = nullptr;
    QLineEdit *m_qualityC = nullptr;
    QLineEdit *m_toleranceC = nullptr;
    QLineEdit *m_toleranceL = nullptr;
    QComboBox *m_goal = nullptr;
    QComboBox *m_trim = nullptr;
    QLineEdit *m_power = nullptr;
    QLabel *m_choiceSummary = nullptr;
    int m_generation = 0; ///< the search whose result may be shown
    int m_running = 0;
    void showChoiceFigures(const report::ChoiceFigures &figures, const report::ChoiceOptions &c);
    void setTrimParts(const calc::RealBuild &build);
    QLabel *m_message = nullptr;
    QTableWidget *m_parts = nullptr;
    QString m_partsList;
    QString m_shownMessage; ///< the message a screen reader was last told
    std::function<void()> m_onChange;
};

} // namespace velunor::window
