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
    std::vector<LocusMark> marks;
    std::vector<calc::Complex> circle10dB; ///< return loss 10 dB around Zs*
    std::vector<calc::Complex> circle20dB;
};

/// The Smith chart of a design: the grid of constant resistance and reactance, normalised to
/// z0; the path at f from ZL to Zi, part by part (series parts along circles of constant
/// resistance, shunt parts along circles of constant conductance), each node named; Zs* and ZL
/// marked; the locus of Zin with f and the band edges; the 10 dB and 20 dB circles around Zs*.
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
    /// The radius of the unit circle, pixels.
    double radius() const;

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

private:
    std::vector<Label> placeLabels() const;

    mutable SmithPicture m_picture;
    mutable std::function<SmithPicture()> m_make; ///< makes m_picture when it is first needed
    QString m_why;
    mutable std::optional<std::vector<Label>> m_labels; ///< placed on first use after a change
};

} // namespace velunor::window
