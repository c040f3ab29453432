#pragma once

#include "calc/response.h"
#include "window/frequency_axis.h"

#include <QColor>
#include <QPolygonF>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace velunor::window {

/// One curve of the plot, named in its legend.
struct PlotCurve
{
    QString name;
    QColor colour;
    std::vector<calc::ResponsePoint> points; ///< sorted by frequency
    Qt::PenStyle style = Qt::SolidLine;
};

/// What the plot marks besides the curves: f, the return loss there and the bands.
struct PlotMarkers
{
    double designMHz = 0;
    double returnLossAtDesignDb = 0;
    std::optional<calc::Band> band10dB;
    std::optional<calc::Band> band20dB;
};

/// A band design's match over its band: the band, shaded, its worst point, marked, and the
/// Bode–Fano limit of the load, drawn as a level line.
struct PlotBandMatch
{
    double lowMHz = 0;
    double highMHz = 0;
    double worstMHz = 0;
    double worstDb = 0;
    double limitDb = 0;
};

/// The view that fits the 10 dB band: on the log axis the band and one and a half times its
/// width on each side, so that it fills a quarter of the plot, within the full range. The full
/// range where an edge is unknown.
calc::SweepRange bandView(calc::SweepRange full, const std::optional<calc::Band> &band10dB);

/// The return-loss curves of a design: return loss in dB upward (higher is a better match)
/// against frequency on a logarithmic axis, with f marked, the 10 dB band shaded and the 10 dB
/// and 20 dB levels drawn. Wheel zoom about the pointer, drag to pan, a double click or Home
/// back to the view that fits the band; the keys + and − zoom, the arrows pan. It computes
/// nothing of the circuit: it draws the points it is given.
class ResponsePlot : public QWidget
{
    Q_OBJECT

public:
    explicit ResponsePlot(QWidget *parent = nullptr);

    /// Shows the curves over the full range, in the view that fits the band.
    void setCurves(
        std::vector<PlotCurve> curves, calc::SweepRange full, const PlotMarkers &markers);
    /// Shows empty axes and why there is no curve.
    void clear(const QString &why = {});

    /// Other curves over the same range and marks, in the view shown now: the first as before,
    /// resampled, and beside it those of the real build, each named in the legend.
    void replaceCurves(std::vector<PlotCurve> curves);

    /// The points of the first curve; empty when there is none.
    const std::vector<calc::ResponsePoint> &points() const;
    /// The points and the name of the second curve; empty when there is none.
    const std::vector<calc::ResponsePoint> &secondPoints() const;
    QString secondName() const;
    const std::vector<PlotCurve> &curves() const { return m_curves; }

    /// Marks a band design's match over the curves until the next curves; none removes it.
    void setBandMatch(std::optional<PlotBandMatch> match);
    const std::optional<PlotBandMatch> &bandMatch() const { return m_bandMatch; }
    /// The name of the limit's level line: "limite di Bode–Fano 19.34 dB"; empty without a match.
    QString limitLabel() const;

    calc::SweepRange view() const { return m_view; }
    calc::SweepRange fullRange() const { return m_full; }
    /// Shows a part of the full range, kept inside it.
    void setView(calc::SweepRange view);
    void showBandView();
    void showFullView();
    /// Zooms by factor (< 1 is closer) about the frequency at x pixels.
    void zoomAbout(double x, double factor);

    /// The frame the curves are drawn in, pixels.
    QRectF plotArea() const;
    double xOf(double mhz) const;
    double yOf(double dB) const;
    double frequencyAt(double x) const;
    /// The return loss the vertical axis reaches.
    double axisTopDb() const { return m_topDb; }
    /// The line drawn for one curve at the present size and view: at most a few points a pixel.
    QPolygonF strokedCurve(std::size_t curve) const;
    /// The ticks of the frequency axis at the present size and view.
    FrequencyTicks ticks() const;
    /// Widths of labels in the plot's font.
    LabelWidth labelWidth() const;
    /// The title of the vertical axis: "Perdita di ritorno [dB]" where it fits the plot's
    /// height, "RL [dB]" where it does not.
    QString verticalTitle() const;
    /// The label over f's marker: "f = 1000 GHz".
    QString designLabel() const;
    /// The read-out for a pointer at x: "f = … MHz, RL = … dB" from the first curve.
    QString readoutAt(double x) const;
    /// Where a curve's highest return loss lies outside the view.
    struct OutOfViewNote
    {
        QString curve; ///< the curve's name: "Componenti reali"
        QString peak; ///< "23.41 dB"
        QString at; ///< "14.35 MHz"
        bool left = false; ///< below the view, else above it
        /// "Componenti reali: picco di 23.41 dB a 14.35 MHz, fuori vista"
        QString text() const;
        /// The same, shortened to the frequency: "Componenti reali: picco a 14.35 MHz"
        QString brief() const;
    };
    /// A note for each curve whose highest return loss lies outside the view. Drawn in the
    /// margin above the plot, on the side it lies to, with an arrow that way.
    std::vector<OutOfViewNote> outOfViewNotes() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void viewChanged();
    void readoutChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    /// Frequency and return loss to pixels, worked out once for a paint or a curve.
    struct Mapping
    {
        QRectF area;
        double logLow = 0;
        double logSpan = 1;
        double topDb = 30;
        double x(double mhz) const;
        double y(double dB) const;
    };
    Mapping mapping() const;
    bool hasCurves() const;
    void panBy(double pixels);
    /// The frequency of each curve's highest return loss.
    void findPeaks();

    std::vector<PlotCurve> m_curves;
    std::vector<calc::ResponsePoint> m_peaks; ///< one per curve
    calc::SweepRange m_full;
    calc::SweepRange m_view;
    PlotMarkers m_markers;
    std::optional<PlotBandMatch> m_bandMatch;
    QString m_why;
    double m_topDb = 30;
    std::optional<double> m_pointerX;
    std::optional<double> m_dragX;
    calc::SweepRange m_dragView;
};

} // namespace velunor::window
