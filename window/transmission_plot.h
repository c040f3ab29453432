#pragma once

#include "calc/response.h"
#include "calc/transmission.h"
#include "window/frequency_axis.h"

#include <QPolygonF>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace velunor::window {

/// The transducer gain of a design against frequency from f/2 to 5f on a logarithmic axis, gain
/// in dB upward (0 dB at the top), with f and each harmonic 2f … 5f marked by a line, named above
/// the plot and its gain written at the curve. A second, dashed curve may show the real build.
/// It computes nothing of the circuit: it draws the points and marks it is given, or the points a
/// function gives it the first time they are drawn or asked for.
class TransmissionPlot : public QWidget
{
public:
    /// Gives a curve's points when they are first needed.
    using PointSource = std::function<std::vector<calc::GainPoint>()>;

    explicit TransmissionPlot(QWidget *parent = nullptr);

    /// Shows the curve over range with its marks, its points worked out when first drawn or
    /// asked for; the second curve is removed.
    void setCurve(
        PointSource points, calc::SweepRange range, std::vector<calc::HarmonicMark> marks);
    /// A second curve beside the first, named in the legend, its points worked out when first
    /// drawn or asked for.
    void setSecondCurve(PointSource points, QString name);
    /// Removes the second curve.
    void clearSecondCurve();
    /// Shows empty axes and why there is no curve.
    void clear(const QString &why = {});

    const std::vector<calc::GainPoint> &points() const;
    const std::vector<calc::GainPoint> &secondPoints() const;
    QString secondName() const;
    const std::vector<calc::HarmonicMark> &marks() const { return m_marks; }
    calc::SweepRange range() const { return m_range; }

    /// The frame the curve is drawn in, pixels.
    QRectF plotArea() const;
    double xOf(double mhz) const;
    double yOf(double dB) const;
    /// The gain the bottom of the axis reaches, dB (a negative multiple of 10).
    double axisBottomDb() const;
    /// The line drawn for the first curve at the present size.
    QPolygonF strokedCurve() const;
    /// Where each mark's name is written, in the order of marks().
    std::vector<QRectF> markLabels() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    /// Works out the points still to be worked out, and the axis they need.
    void resolve() const;
    bool hasCurve() const;
    /// Tells a screen reader that the description has changed.
    void announce();
    QPolygonF polyline(const std::vector<calc::GainPoint> &points) const;

    // The points are worked out from their sources when first needed, hence mutable.
    mutable std::vector<calc::GainPoint> m_points;
    mutable std::vector<calc::GainPoint> m_second;
    mutable QString m_secondName;
    mutable PointSource m_pointSource; ///< the first curve's, until worked out
    mutable PointSource m_secondSource; ///< the second curve's, until worked out
    mutable QString m_pendingSecondName;
    std::vector<calc::HarmonicMark> m_marks;
    calc::SweepRange m_range;
    mutable double m_bottomDb = -60;
    QString m_why;
};

} // namespace velunor::window
