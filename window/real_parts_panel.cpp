/*
 * Reads how a build is to be made from real components, lists its parts, and can search in the
 * background for better values. Every edit calls m_onChange; options checks the quality and
 * tolerance fields, showParts fills the base columns, and showChoice reads goal, trim and power
 * and starts the search. Its result reaches showChoiceFigures, which adds columns and a summary,
 * only if m_generation has not moved since. The order matters: options resets the message label
 * that choice may write to, and showParts makes the rows that the result is written into.
 */
#include "window/real_parts_panel.h"

#include "report/build_choice_report.h"
#include "report/build_report.h"
#include "window/accessible.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetricsF>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <variant>

namespace velunor::window {

namespace {

// The usual upper width of a value field; valueField goes beyond it only when a placeholder needs
// more.
constexpr int boxWidth = 90;

// What a field means left empty: the screen reader's description of it, in place of the
// placeholder, which would be heard as if it were the value.
const QString lossless = QStringLiteral("Vuoto: senza perdite");
const QString exact = QStringLiteral("Vuoto: valori esatti");

// Entry 0 stands for the calculated values and the series follow in the order of allSeries, so
// entry n is allSeries[n - 1]. seriesOptions depends on this shift.
QComboBox *seriesBox(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItem(QStringLiteral("Valori calcolati"));
    for (const calc::Series series : calc::allSeries)
        box->addItem(QString::fromUtf8(calc::seriesName(series).data(),
            static_cast<qsizetype>(calc::seriesName(series).size())));
    return box;
}

// The parts of a build: both shunt capacitors, the inductor and the two cancellers.
constexpr int maxParts = 5;

QLineEdit *valueField(QWidget *parent, const char *name, const QString &placeholder)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setPlaceholderText(placeholder);
    // Wide enough that the placeholder reads whole: its text, the frame on both sides and the
    // two pixels the field keeps inside the frame on each side.
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    const int needed
        = static_cast<int>(std::ceil(QFontMetricsF(edit->font()).horizontalAdvance(placeholder)))
        + 2 * frame + 4 + 2;
    edit->setMinimumWidth(needed);
    // A placeholder of 70 pixels with a frame of 2 needs 70 + 4 + 4 + 2 = 80, so the field may
    // grow from 80 to 90. One of 95.2 pixels needs 96 + 10 = 106, and both limits become 106.
    edit->setMaximumWidth(std::max(boxWidth, needed));
    return edit;
}

// Trims as well, so a field that holds only spaces counts as empty.
std::string utf8(const QString &text)
{
    return text.trimmed().toStdString();
}

// The length is passed because a string_view need not end in a null character.
QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The goals in the order of the goal box.
constexpr std::array<calc::BuildGoal, 4> goals {calc::BuildGoal::Nearest,
    calc::BuildGoal::ReturnLoss, calc::BuildGoal::Yield, calc::BuildGoal::Band};

// The columns of the parts list before any choice adds its own.
constexpr int baseColumns = 4;

QString figure(double value)
{
    std::array<char, 32> buffer {};
    std::snprintf(buffer.data(), buffer.size(), "%.4g", value);
    return QString::fromLatin1(buffer.data());
}

// Takes a fraction, not a percentage: 0.9345 gives "93.45 %".
QString percent(double fraction)
{
    return QString::number(100 * fraction, 'f', 2) + QStringLiteral(" %");
}

using ChoiceResult = std::variant<report::ChoiceFigures, report::Reason>;

} // namespace

RealPartsPanel::RealPartsPanel(QWidget *parent)
    : QGroupBox(QStringLiteral("Componenti reali"), parent)
{
    setObjectName(QStringLiteral("RealPartsPanel"));
    m_seriesC = seriesBox(this, "SeriesC");
    m_seriesL = seriesBox(this, "SeriesL");
    m_qualityC = valueField(this, "QualityC", QStringLiteral("senza perdite"));
    m_qualityL = valueField(this, "QualityL", QStringLiteral("senza perdite"));
    m_toleranceC = valueField(this, "ToleranceC", QStringLiteral("esatti"));
    m_toleranceL = valueField(this, "ToleranceL", QStringLiteral("esatti"));
    m_goal = new QComboBox(this);
    m_goal->setObjectName(QStringLiteral("BuildGoal"));
    // The entries must keep the order of the goals array, because choice turns the position into a
    // goal.
    m_goal->addItems(
        {QStringLiteral("valori più vicini"), QStringLiteral("migliore perdita di ritorno"),
            QStringLiteral("migliore resa"), QStringLiteral("migliore sulla banda")});
    m_trim = new QComboBox(this);
    m_trim->setObjectName(QStringLiteral("TrimPart"));
    // These two entries stay at 0 and 1. setTrimParts puts the parts of a build behind them, from
    // 2 on, each with its key as item data.
    m_trim->addItems({QStringLiteral("nessuno"), QStringLiteral("automatico")});
    m_power = valueField(this, "PowerW", QStringLiteral("nessuna"));

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("PartsMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    colourAsMessage(*m_message);
    // One label serves the refusals of options and of choice; it is shown only while there is one.
    m_message->hide();

    m_parts = new QTableWidget(0, 4, this);
    m_parts->setObjectName(QStringLiteral("PartsTable"));
    m_parts->setAccessibleName(QStringLiteral("Elenco dei componenti"));
    m_parts->setHorizontalHeaderLabels({QStringLiteral("Elemento"), QStringLiteral("Calcolato"),
        QStringLiteral("Di serie"), QStringLiteral("Errore")});
    m_parts->verticalHeader()->hide();
    m_parts->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_parts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_parts->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Room for the most parts a build has, five, so that the list never scrolls.
    m_parts->setMinimumHeight(m_parts->horizontalHeader()->sizeHint().height()
        + maxParts * m_parts->verticalHeader()->defaultSectionSize() + 2 * m_parts->frameWidth());
    auto *copy = new QAction(QStringLiteral("Copia l'elenco dei componenti"), m_parts);
    copy->setObjectName(QStringLiteral("actionCopyPartsList"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    // The shortcut works with the focus anywhere in the window, not just in the table.
    copy->setShortcutContext(Qt::WindowShortcut);
    copy->setShortcutVisibleInContextMenu(true);
    connect(copy, &QAction::triggered, this, [this] { copyPartsList(); });
    m_parts->addAction(copy);
    // Lets eventFilter see the table's keys first, so that the copy key takes the whole list.
    m_parts->installEventFilter(this);

    m_choiceSummary = new QLabel(this);
    m_choiceSummary->setObjectName(QStringLiteral("ChoiceSummary"));
    m_choiceSummary->setTextFormat(Qt::PlainText);
    m_choiceSummary->setWordWrap(true);
    m_choiceSummary->hide();

    // Each field with its caption, which is also its name for a screen reader.
    struct Row
    {
        QWidget *field;
        QString caption;
        QString accessibleName;
    };
    const Row rows[3][3] = {
        {{m_seriesC, QStringLiteral("Serie dei condensatori"),
             QStringLiteral("Serie dei condensatori")},
            {m_qualityC, QStringLiteral("QC"),
                QStringLiteral("Fattore di merito dei condensatori, QC")},
            {m_toleranceC, QStringLiteral("Tolleranza [%]"),
                QStringLiteral("Tolleranza dei condensatori, per cento")}},
        {{m_seriesL, QStringLiteral("Serie degli induttori"),
             QStringLiteral("Serie degli induttori")},
            {m_qualityL, QStringLiteral("QL"),
                QStringLiteral("Fattore di merito degli induttori, QL")},
            {m_toleranceL, QStringLiteral("Tolleranza [%]"),
                QStringLiteral("Tolleranza degli induttori, per cento")}},
        {{m_goal, QStringLiteral("Obiettivo"), QStringLiteral("Obiettivo della scelta dei valori")},
            {m_trim, QStringLiteral("Da regolare"), QStringLiteral("Componente da regolare")},
            {m_power, QStringLiteral("Potenza [W]"),
                QStringLiteral("Potenza disponibile del generatore in watt")}},
    };
    auto *fields = new QGridLayout;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const Row &row = rows[r][c];
            auto *caption = new QLabel(row.caption, this);
            caption->setBuddy(row.field);
            nameLabelledField(*caption, *row.field, row.accessibleName);
            // Each caption and its field take two grid columns: three pairs fill columns 0 to 5,
            // and column 6, which alone stretches, keeps them together on the left.
            fields->addWidget(caption, r, 2 * c);
            fields->addWidget(row.field, r, 2 * c + 1);
        }
    fields->setColumnStretch(6, 1);
    // Tab walks the capacitors' row, then the inductors'.
    setTabOrder(m_seriesC, m_qualityC);
    setTabOrder(m_qualityC, m_toleranceC);
    setTabOrder(m_toleranceC, m_seriesL);
    setTabOrder(m_seriesL, m_qualityL);
    setTabOrder(m_qualityL, m_toleranceL);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_message);
    layout->addWidget(m_parts);
    layout->addWidget(m_choiceSummary);

    // The callback is tested on each call, so edits made before one is set do nothing.
    const auto changed = [this] {
        if (m_onChange)
            m_onChange();
    };
    for (QComboBox *box : {m_seriesC, m_seriesL, m_goal, m_trim}) {
        // A new item is told before the build it gives.
        tellComboValue(*box);
        connect(box, &QComboBox::currentIndexChanged, this, changed);
    }
    for (QLineEdit *edit : {m_qualityC, m_qualityL, m_toleranceC, m_toleranceL, m_power}) {
        connect(edit, &QLineEdit::textChanged, this, changed);
        tellFocusFirst(*edit);
    }
    // Gives the fields their hints from the start, before options has run for the first time.
    describeFields(nullptr, {});
}

// With a null field all four get their hint, which also removes the message of an earlier refusal.
// The power field is not among them; choice sets its description itself.
void RealPartsPanel::describeFields(const QLineEdit *refused, const QString &message)
{
    for (QLineEdit *edit : {m_qualityC, m_qualityL, m_toleranceC, m_toleranceL}) {
        const QString hint = edit == m_qualityC || edit == m_qualityL ? lossless : exact;
        edit->setAccessibleDescription(edit == refused ? message : hint);
    }
}

// Reads only the two series boxes, so it gives an answer even while a typed field is refused.
calc::BuildOptions RealPartsPanel::seriesOptions() const
{
    const auto series = [](const QComboBox *box) -> std::optional<calc::Series> {
        // Covers entry 0, the calculated values, and -1, a box without a current entry. Entry 3
        // gives allSeries[2].
        if (box->currentIndex() < 1)
            return std::nullopt;
        return calc::allSeries[box->currentIndex() - 1];
    };
    calc::BuildOptions chosen;
    chosen.seriesC = series(m_seriesC);
    chosen.seriesL = series(m_seriesL);
    return chosen;
}

// Checks the fields one by one and stops at the first refusal, so one message is shown at a time.
// Each reader writes its value into the options by reference, and they are returned only when all
// four are accepted.
std::optional<calc::BuildOptions> RealPartsPanel::options()
{
    using calc::ElementKind;
    calc::BuildOptions options = seriesOptions();
    // The first refused field, in the order of the fields.
    const QLineEdit *refused = m_qualityC;
    std::optional<std::string> message
        = report::readQuality(utf8(m_qualityC->text()), ElementKind::Capacitor, options.qC);
    if (!message) {
        refused = m_toleranceC;
        message = report::readTolerance(
            utf8(m_toleranceC->text()), ElementKind::Capacitor, options.toleranceCPercent);
    }
    if (!message) {
        refused = m_qualityL;
        message = report::readQuality(utf8(m_qualityL->text()), ElementKind::Inductor, options.qL);
    }
    if (!message) {
        refused = m_toleranceL;
        message = report::readTolerance(
            utf8(m_toleranceL->text()), ElementKind::Inductor, options.toleranceLPercent);
    }
    const QString text = message ? fromUtf8(*message) : QString();
    // Written on success too, which clears the label. That is why choice has to run after this
    // method: in the other order its message about the power would be wiped.
    m_message->setText(text);
    m_message->setVisible(message.has_value());
    // The message is the refused field's description, and is told once when it comes.
    describeFields(message ? refused : nullptr, spoken(text));
    // Edits elsewhere that leave the same refusal in place are not announced again. Success stores
    // an empty text, so the same mistake made later is told anew.
    if (message && text != m_shownMessage)
        announce(*this, spoken(text));
    m_shownMessage = text;
    if (message)
        return std::nullopt;
    return options;
}

// Writes the four base columns only and leaves the column count to showChoice and clearParts. The
// rows follow the order of build.parts, which showChoiceFigures relies on when it matches chosen
// parts by row.
void RealPartsPanel::showParts(const calc::RealBuild &build)
{
    m_parts->setRowCount(static_cast<int>(build.parts.size()));
    int row = 0;
    for (const calc::RealPart &part : build.parts) {
        const std::array<std::string, 4> cells {report::partCaption(build, part),
            report::partsListValue(part.ideal, part.kind), report::boughtText(part),
            report::errorText(part.errorPercent)};
        for (int column = 0; column < 4; ++column) {
            auto *item = new QTableWidgetItem(fromUtf8(cells.at(static_cast<std::size_t>(column))));
            item->setData(Qt::AccessibleTextRole, spoken(item->text()));
            if (column > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_parts->setItem(row, column, item);
        }
        ++row;
    }
    // Made from the same build as the rows. The columns a later search adds are not part of it, so
    // they are not copied.
    m_partsList = fromUtf8(report::partsList(build));
}

void RealPartsPanel::clearParts()
{
    // Makes a search still running stale, so that it cannot write into the emptied table.
    ++m_generation;
    m_parts->setRowCount(0);
    m_parts->setColumnCount(baseColumns);
    m_choiceSummary->hide();
    // An empty list also turns copyPartsList into a call without effect.
    m_partsList.clear();
}

// Returns nothing only for a refused power. An empty power field is accepted and leaves powerW as
// it was constructed.
std::optional<report::ChoiceOptions> RealPartsPanel::choice()
{
    report::ChoiceOptions c;
    // A box without a current entry gives -1, which the clamp turns into 0, the nearest values.
    c.goal = goals.at(static_cast<std::size_t>(std::clamp(m_goal->currentIndex(), 0, 3)));
    // Entry 1 leaves the part open and sets the flag; a later entry names the part by its key.
    // Entry 0 leaves c.trim untouched.
    if (m_trim->currentIndex() == 1)
        c.trim = report::TrimChoice {true, {}};
    else if (m_trim->currentIndex() > 1)
        c.trim = report::TrimChoice {false, utf8(m_trim->currentData().toString())};
    const std::string power = utf8(m_power->text());
    // Removes the description left by an earlier refusal before the text is read again.
    m_power->setAccessibleDescription(QString());
    if (!power.empty()) {
        double watts = 0;
        if (const std::optional<std::string> message = report::readPower(power, watts)) {
            const QString text = fromUtf8(*message);
            // Nothing here hides the label again; the next successful run of options does.
            m_message->setText(text);
            m_message->show();
            // As a refused field above: its description, told once when it comes.
            m_power->setAccessibleDescription(spoken(text));
            if (text != m_shownMessage)
                announce(*this, spoken(text));
            m_shownMessage = text;
            return std::nullopt;
        }
        c.powerW = watts;
    }
    return c;
}

// Keeps the trim box in step with the parts of the build. When the keys are unchanged the box is
// left alone, so its list and choice are not disturbed by each new build.
void RealPartsPanel::setTrimParts(const calc::RealBuild &build)
{
    QStringList keys;
    for (const calc::RealPart &part : build.parts)
        keys << fromUtf8(report::partKey(part));
    QStringList shown;
    for (int i = 2; i < m_trim->count(); ++i)
        shown << m_trim->itemData(i).toString();
    if (keys == shown)
        return;
    // Read before the entries go: the key of a chosen part, and in the next line the entry to fall
    // back to. Automatic stays at 1, while a part that no longer exists falls back to 0.
    const QString kept = m_trim->currentIndex() > 1 ? m_trim->currentData().toString() : QString();
    const int index = m_trim->currentIndex() > 1 ? 0 : m_trim->currentIndex();
    // Removing entries and setting the index would otherwise emit currentIndexChanged and call
    // m_onChange in the middle of showChoice.
    const QSignalBlocker quiet(m_trim);
    // Always removes position 2, because the later entries move down after each removal.
    while (m_trim->count() > 2)
        m_trim->removeItem(2);
    for (const calc::RealPart &part : build.parts)
        m_trim->addItem(
            fromUtf8(report::partCaption(build, part)), fromUtf8(report::partKey(part)));
    // A part is found by its key, so it stays chosen even when it has another position in the new
    // build.
    const int found = m_trim->findData(kept);
    m_trim->setCurrentIndex(found >= 0 ? found : index);
}

void RealPartsPanel::showChoice(const calc::RealBuild &build, const calc::BuildOptions &options,
    std::optional<calc::SweepRange> band)
{
    // Raised before any early return, so an older search is dropped even when no new one is
    // started.
    const int generation = ++m_generation;
    m_parts->setColumnCount(baseColumns);
    m_choiceSummary->hide();
    // Must come before choice, which reads the trim box that this call may change.
    setTrimParts(build);
    std::optional<report::ChoiceOptions> asked = choice();
    // With nothing asked beyond the plain build, or no parts to work on, the list from showParts
    // stands alone.
    if (!asked || !asked->any() || build.parts.empty())
        return;
    // Only this goal needs a band; for the others the argument is ignored, so they work without
    // one.
    if (asked->goal == calc::BuildGoal::Band) {
        if (!band) {
            m_choiceSummary->setText(QStringLiteral("La banda a 10 dB del progetto non è nota: la "
                                                    "scelta sulla banda non si può fare."));
            m_choiceSummary->show();
            return;
        }
        asked->band = band;
    }
    m_choiceSummary->setText(QStringLiteral("Ricerca dei valori in corso…"));
    m_choiceSummary->show();
    // Counts every search in flight, stale ones too, so the handler lowers it before it compares
    // generations.
    ++m_running;
    auto *watcher = new QFutureWatcher<ChoiceResult>(this);
    const report::ChoiceOptions c = *asked;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, c] {
        --m_running;
        watcher->deleteLater();
        if (generation != m_generation)
            return; // the design or a setting changed while it ran
        const ChoiceResult result = watcher->result();
        if (const auto *reason = std::get_if<report::Reason>(&result)) {
            m_choiceSummary->setText(fromUtf8(reason->message));
            return;
        }
        showChoiceFigures(std::get<report::ChoiceFigures>(result), c);
    });
    // The task gets copies of build, options and choice and uses no member of the panel. The
    // operating point and the tolerance draws of the given build are calculated here too, off the
    // window's thread.
    watcher->setFuture(QtConcurrent::run([build, options, c]() -> ChoiceResult {
        report::BuildFigures nearest;
        nearest.build = build;
        nearest.point = calc::buildOperatingPoint(build);
        nearest.tolerance = calc::drawBuilds(build, options);
        return report::choiceFigures(nearest, options, c);
    }));
}

// Adds up to three groups of columns in a fixed order: the chosen value, the trim, then three for
// stress. Headers and cells test the same conditions in that order, and a change to one has to be
// made in the other.
void RealPartsPanel::showChoiceFigures(
    const report::ChoiceFigures &figures, const report::ChoiceOptions &c)
{
    const calc::RealBuild &chosen = figures.chosen.build;
    QStringList headers;
    const bool goal = c.goal != calc::BuildGoal::Nearest;
    if (goal)
        headers << QStringLiteral("Scelto");
    if (figures.trim)
        headers << QStringLiteral("Regolazione");
    if (figures.stress)
        headers << QStringLiteral("V di picco") << QStringLiteral("A efficaci")
                << QStringLiteral("W dissipati");
    // With a goal and stress but no trim this gives 4 + 1 + 3 = 8 columns.
    m_parts->setColumnCount(baseColumns + static_cast<int>(headers.size()));
    for (int i = 0; i < headers.size(); ++i)
        m_parts->setHorizontalHeaderItem(baseColumns + i, new QTableWidgetItem(headers[i]));
    const auto cell = [this](int row, int column, const QString &text) {
        auto *item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_parts->setItem(row, column, item);
    };
    // Bounded by both counts, so a chosen build with more parts than the table has rows does not
    // write past its end.
    for (int row = 0; row < m_parts->rowCount() && row < static_cast<int>(chosen.parts.size());
         ++row) {
        const calc::RealPart &part = chosen.parts[static_cast<std::size_t>(row)];
        int column = baseColumns;
        if (goal)
            cell(row, column++,
                fromUtf8(
                    report::boughtText(part) + " (" + report::errorText(part.errorPercent) + ")"));
        // Only the trimmed part shows a value, but the other rows still use up the column;
        // otherwise their stress figures would slide one column to the left.
        if (figures.trim)
            cell(row, column++,
                figures.trim->part == static_cast<std::size_t>(row)
                    ? fromUtf8(report::trimValueText(*figures.trim, part.kind))
                    : QString());
        // The stress list is indexed by the part's place, not by its row. A place beyond the list
        // leaves the three cells empty.
        if (figures.stress && part.place < figures.stress->parts.size()) {
            const calc::PartStress &s = figures.stress->parts[part.place];
            cell(row, column++, figure(s.voltagePeakV));
            cell(row, column++, figure(s.currentRmsA));
            cell(row, column++, figure(s.dissipationW));
        }
    }
    QStringList lines;
    if (goal) {
        QString line
            = QStringLiteral("Perdita di ritorno a f: valori scelti %1 dB, più vicini %2 dB")
                  .arg(fromUtf8(report::decibelText(figures.chosen.point.returnLossDb)),
                      fromUtf8(report::decibelText(figures.nearest.point.returnLossDb)));
        // The yields are compared only when both builds have tolerance figures; otherwise the line
        // ends after the return loss.
        if (figures.chosen.tolerance && figures.nearest.tolerance)
            line += QStringLiteral("; resa a 20 dB: %1 e %2")
                        .arg(percent(figures.chosen.tolerance->yield20dB),
                            percent(figures.nearest.tolerance->yield20dB));
        lines << line;
    }
    if (figures.trim) {
        QString line
            = QStringLiteral("Da regolare: %1, perdita di ritorno regolata %2 dB")
                  .arg(fromUtf8(report::partCaption(chosen, chosen.parts.at(figures.trim->part))),
                      fromUtf8(report::decibelText(figures.trim->returnLossDb)));
        // The trim can come without a yield, and then its line gives the return loss alone.
        if (figures.trim->yield20dB)
            line += QStringLiteral("; resa a 20 dB regolata %1")
                        .arg(percent(*figures.trim->yield20dB));
        lines << line;
    }
    if (figures.stress)
        lines << QStringLiteral("Potenza al carico: %1 W di %2 W disponibili")
                     .arg(figure(figures.stress->loadW), figure(figures.stress->availableW));
    m_choiceSummary->setText(lines.join(QLatin1Char('\n')));
    // With no goal, trim or stress to report, the label is hidden, which also removes the text
    // about the running search.
    m_choiceSummary->setVisible(!lines.isEmpty());
}

// Qt offers a key press first as ShortcutOverride; accepting it there makes the same press arrive
// as an ordinary KeyPress instead of setting off a shortcut.
bool RealPartsPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_parts
        && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Copy)) {
            // Taken here before the window's shortcuts, and not passed on to the table, which
            // would copy its current cell alone.
            event->accept();
            // One press passes through here as both kinds of event, so copying at the second alone
            // keeps it from happening twice.
            if (event->type() == QEvent::KeyPress)
                copyPartsList();
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

void RealPartsPanel::copyPartsList()
{
    // Without parts the clipboard keeps what it held, and nothing is announced.
    if (m_partsList.isEmpty())
        return;
    QApplication::clipboard()->setText(m_partsList);
    // Copying changes nothing visible in the panel, so a screen reader user is told that it was
    // done.
    announce(*this, QStringLiteral("Elenco dei componenti copiato negli appunti."));
}

} // namespace velunor::window
