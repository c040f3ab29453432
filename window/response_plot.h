#pragma once

#include "calc/response.h"

#include <QWidget>

#include <vector>

namespace velunor::window {

/// The return-loss curve of a design: return loss in dB upward (higher is a better match)
/// against frequency on a logarithmic axis in MHz, with the design frequency marked and the
/// 10 dB and 20 dB levels drawn. Drawn with QPainter; it computes nothing, it draws the points
/// it is given.
class ResponsePlot : public QWidget
{
public:
    explicit ResponsePlot(QWidget *parent = nullptr);

    /// Shows a sweep over range, with f (MHz) marked.
    void setResponse(
        std::vector<calc::ResponsePoint> points, calc::SweepRange range, double designMHz);
    /// Shows empty axes: there is no curve to draw.
    void clear();
    /// A second curve over the same range, named in the legend beside "Valori calcolati";
    /// an empty one shows the first curve alone, without a legend.
    void setSecondCurve(std::vector<calc::ResponsePoint> points, QString name);

    const std::vector<calc::ResponsePoint> &points() const { return m_points; }
    const std::vector<calc::ResponsePoint> &secondPoints() const { return m_secondPoints; }
    const QString &secondName() const { return m_secondName; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<calc::ResponsePoint> m_points;
    calc::SweepRange m_range;
    double m_designMHz = 0.0;
    std::vector<calc::ResponsePoint> m_secondPoints;
    QString m_secondName;
};

} // namespace velunor::window
