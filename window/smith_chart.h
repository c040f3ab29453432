#pragma once

#include "calc/smith.h"

#include <QPolygonF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace velunor::window {

/// A marked point of the input impedance's locus: f or a band edge.
struct LocusMark
{
    QString name;
    calc::Complex reflection;
};

/// What the Smith chart shows of a design, every reflection coefficient against z0.
struct SmithPicture
{
    double z0 = 50;
    std::vector<calc::SmithNode> nodes; ///< from ZL to Zi
    std::vector<std::vector<calc::Complex>> steps; ///< the trace of each step between nodes
    std::vector<calc::SmithNode> buildNodes; ///< the real build's path, where there is one
    std::vector<std::vector<calc::Complex>> buildSteps;
    calc::Complex sourceConjugate; ///< Zs*, the impedance that matches
    std::vector<calc::Complex> locus; ///< Zin over the frequencies shown
    std::vector<double> locusMHz; ///< the frequency of each point of the locus
    std::vector<LocusMark> marks;
    std::vector<calc::Complex> circle10dB; ///< return loss 10 dB around Zs*
    std::vector<calc::Complex> circle20dB;
};

/// The Smith chart of a design: the grid of constant resistance and reactance, normalised to
/// z0; the path at f from ZL to Zi, part by part (series parts along circles of constant
/// resistance, shunt parts along circles of constant conductance), each node named; Zs* and ZL
/// marked; the locus of Zin with f and the band edges; the 10 dB and 20 dB circles around Zs*.
/// Zoomed as the plot is: the wheel about the pointer, the keys + and −, the arrows pan, a drag
/// pans, a double click or Home shows the whole chart; the pointer's impedance is read out.
class SmithChart : public QWidget
{
public:
    explicit SmithChart(QWidget *parent = nullptr);

    void setPicture(SmithPicture picture);
    /// The picture made by `make` when it is first needed: painted, or asked for. A chart on a
    /// hidden tab costs nothing until it is shown.
    void setPictureSource(std::function<SmithPicture()> make);
    /// Shows the grid alone and why there is nothing on it.
    void clear(const QString &why = {});

    const SmithPicture &picture() const;
    bool hasPicture() const { return !picture().nodes.empty(); }
    /// Where a reflection coefficient is drawn, pixels.
    QPointF pointOf(calc::Complex gamma) const;
    /// The reflection coefficient drawn at a point, the inverse of pointOf.
    calc::Complex gammaAt(QPointF at) const;
    /// The radius of the unit circle, pixels, at the present zoom.
    double radius() const;

    /// How many times closer than the whole chart the view is, 1 for the whole chart.
    double zoom() const { return m_zoom; }
    /// Zooms by factor (> 1 is closer) keeping the point under at where it is.
    void zoomAbout(QPointF at, double factor);
    /// The whole chart again.
    void showWholeChart();
    /// Called with the read-out for the pointer, "Z = 55.1 + j6.2 Ω, |Γ| = 0.123", and with an
    /// empty text when the pointer leaves the chart.
    void setOnReadout(std::function<void(const QString &)> onReadout)
    {
        m_onReadout = std::move(onReadout);
    }
    /// The read-out for a pointer at a point: the impedance there against z0 and the magnitude
    /// of its reflection coefficient; empty outside the chart.
    QString readoutAt(QPointF at) const;

    /// A name drawn on the chart, where it is drawn.
    struct Label
    {
        QString text;
        QRectF rect;
        QColor colour;
    };
    /// Every name the chart draws at its present size, each measured in its font and placed
    /// where it covers no other name, no marked point and no curve (the paths, the locus, the
    /// 10 dB and 20 dB circles): first the nodes of the path, Zs* and the marks of the locus
    /// (one name for a node and a mark at the same place), each at the first free place around
    /// its point; then the end of the real build's path and the names of the two circles
    /// ("cerchio 10 dB"); then the grid's values where they find room. A name that finds no
    /// place off the curves, at a small size, is put where it covers no other name.
    const std::vector<Label> &labels() const;
    /// The curves drawn, in pixels: the paths' steps, the locus and the two circles.
    std::vector<QPolygonF> curves() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    /// The radius of the unit circle of the whole chart.
    double wholeRadius() const;
    void panBy(QPointF pixels);
    void readOut(const QString &text) const;
    std::vector<Label> placeLabels() const;

    mutable SmithPicture m_picture;
    mutable std::function<SmithPicture()> m_make; ///< makes m_picture when it is first needed
    QString m_why;
    mutable std::optional<std::vector<Label>> m_labels; ///< placed on first use after a change
    double m_zoom = 1;
    calc::Complex m_viewCentre; ///< the reflection coefficient at the middle of the widget
    std::optional<QPointF> m_dragFrom;
    std::function<void(const QString &)> m_onReadout;
};

} // namespace velunor::window
