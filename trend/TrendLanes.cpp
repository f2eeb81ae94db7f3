// SPDX-License-Identifier: MIT
#include "trend/TrendLanes.h"

#include "points/PointScale.h"

#include <qcustomplot.h>

#include <cmath>

namespace {

// The lane's value axis shows 0 and 1 with a little room above and below.
constexpr double kLaneLow = -0.3;
constexpr double kLaneHigh = 1.3;

} // namespace

// The returned pointers own nothing: the rect belongs to the plot's layout, the graphs and the
// name to the plot.
TrendLane addTrendLane(QCustomPlot* plot, int layoutRow, const Point& row, const QString& title,
                       const QPen& pen, QCPMarginGroup* margins) {
    TrendLane lane;
    lane.rect = new QCPAxisRect(plot);
    plot->plotLayout()->addElement(layoutRow, 0, lane.rect);
    lane.rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    const int line = QFontMetrics(plot->font()).height();
    // Equal minimum and maximum heights pin the lane at two lines of text until layOutTrend or
    // fitTrendLanes sets others.
    lane.rect->setMinimumSize(0, 2 * line);
    lane.rect->setMaximumSize(QWIDGETSIZE_MAX, 2 * line);
    lane.rect->setAutoMargins(QCP::msLeft | QCP::msRight | QCP::msBottom);
    lane.rect->setRangeDrag(Qt::Horizontal);
    lane.rect->setRangeZoom(Qt::Horizontal);
    // Drags and the wheel over the lane move the plot's time axis, which every lane follows.
    lane.rect->setRangeDragAxes(plot->xAxis, nullptr);
    lane.rect->setRangeZoomAxes(plot->xAxis, nullptr);

    QCPAxis* time = lane.rect->axis(QCPAxis::atBottom);
    // Sharing the ticker puts the lane's grid lines at the same times as the plot's.
    time->setTicker(plot->xAxis->ticker());
    time->setTickLabels(false);
    // The connection below carries later changes only, so the present range has to be copied once.
    time->setRange(plot->xAxis->range());
    QObject::connect(plot->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), time,
                     qOverload<const QCPRange&>(&QCPAxis::setRange));
    QCPAxis* value = lane.rect->axis(QCPAxis::atLeft);
    auto ticker = QSharedPointer<QCPAxisTickerText>::create();
    ticker->addTick(0, bitText(row, false));
    ticker->addTick(1, bitText(row, true));
    value->setTicker(ticker);
    value->setRange(kLaneLow, kLaneHigh);
    value->setSubTicks(false);
    // The right side's ticks line up with the values' right axis, which may carry labels.
    lane.rect->axis(QCPAxis::atRight)->setVisible(false);

    // Graphs on one layer are drawn in the order they were added, so the band has to come before
    // the readings to lie behind them.
    if (row.alarm != BitAlarm::None) {
        lane.alarm = plot->addGraph(time, value);
        lane.alarm->setLineStyle(QCPGraph::lsStepLeft);
        lane.alarm->setPen(Qt::NoPen);
        lane.alarm->setBrush(QColor(0xd6, 0x27, 0x28, 70));
        // addGraph enters a graph in the legend by default; the band would give its row a second
        // entry.
        lane.alarm->removeFromLegend();
    }
    lane.graph = plot->addGraph(time, value);
    lane.graph->setLineStyle(QCPGraph::lsStepLeft);
    lane.graph->setPen(pen);

    lane.name = new QCPItemText(plot);
    lane.name->setClipAxisRect(lane.rect);
    // Coordinates as fractions of the rect keep the name in its corner while the time range moves.
    lane.name->position->setType(QCPItemPosition::ptAxisRectRatio);
    lane.name->position->setAxisRect(lane.rect);
    lane.name->position->setCoords(0.005, 0.0);
    lane.name->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    lane.name->setText(title);
    lane.name->setColor(pen.color());
    lane.name->setBrush(QColor(255, 255, 255, 200));
    return lane;
}

QSharedPointer<TrendSeries> trendAlarmBand(const TrendSeries& readings, BitAlarm alarm) {
    auto band = QSharedPointer<TrendSeries>::create();
    QVector<QCPGraphData> points;
    points.reserve(readings.size());
    for (auto it = readings.constBegin(); it != readings.constEnd(); ++it) {
        double value = it->value;
        // NaN compares unequal to 0 and would pass for on, so it is carried over as the gap it is.
        // With WhenOff, readings 0, NaN, 1 become 1, NaN, 0.
        if (!std::isnan(value)) {
            const bool on = value != 0;
            value = (alarm == BitAlarm::WhenOn ? on : alarm == BitAlarm::WhenOff && !on) ? 1 : 0;
        }
        points << QCPGraphData(it->key, value);
    }
    // The keys come from a sorted container in its own order, so the band can be told they are
    // sorted already.
    band->set(points, true);
    return band;
}
