// SPDX-License-Identifier: MIT
#include "trend/TrendLayout.h"

#include <qcustomplot.h>

#include <algorithm>

namespace {

// The space between two lanes.
constexpr int kLaneGap = 6;

} // namespace

void prepareTrendLegend(QCPLegend* legend) {
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    legend->setWrap(4);
}

void layOutTrend(QCustomPlot* plot, const QList<TrendLane>& lanes, bool anyValue) {
    QCPLayoutGrid* grid = plot->plotLayout();
    grid->setRowSpacing(0);
    if (!lanes.isEmpty()) {
        // The times are read under the last lane.
        plot->xAxis->setTickLabels(false);
        lanes.last().rect->axis(QCPAxis::atBottom)->setTickLabels(true);
        // The other lanes draw the times' grid only, and no margin for ticks under them.
        for (qsizetype i = 0; i + 1 < lanes.size(); ++i) {
            lanes[i].rect->axis(QCPAxis::atBottom)->setTicks(false);
            lanes[i].rect->setAutoMargins(QCP::msLeft | QCP::msRight);
            lanes[i].rect->setMargins(QMargins(0, 0, 0, kLaneGap));
        }
        for (int i = 1; i < grid->rowCount(); ++i) {
            grid->setRowStretchFactor(i, anyValue ? 0.001 : 1);
        }
    }
    if (!anyValue) {
        QCPAxisRect* values = plot->axisRect();
        values->setAutoMargins(QCP::msLeft | QCP::msRight);
        values->setMargins(QMargins());
        values->setMinimumSize(0, 0);
        values->setMaximumSize(QWIDGETSIZE_MAX, 0);
        plot->xAxis->setVisible(false);
        plot->yAxis->setVisible(false);
        grid->setRowStretchFactor(0, 0.001);
        for (const TrendLane& lane : lanes) {
            lane.rect->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
    }
    auto* legendRow = new QCPLayoutGrid;
    grid->addElement(grid->rowCount(), 0, legendRow);
    legendRow->addElement(0, 0, plot->legend);
    legendRow->setMargins(QMargins(0, 0, 0, 0));
    grid->setRowStretchFactor(grid->rowCount() - 1, 0.001);
    plot->legend->setVisible(true);
    plot->legend->setBorderPen(Qt::NoPen);
    plot->legend->setMargins(QMargins(4, 0, 4, 2));
}

void fitTrendLanes(QCustomPlot* plot, const QList<TrendLane>& lanes, bool anyValue) {
    if (lanes.isEmpty() || !anyValue) {
        return;
    }
    const int line = QFontMetrics(plot->font()).height();
    // What a lane takes besides its inside: its time axis's ticks.
    constexpr int kLaneAxis = 6;
    const int legend = plot->legend->minimumOuterSizeHint().height();
    const int room = plot->viewport().height() * 6 / 10 - legend - line;
    const int inside = std::clamp(room / int(lanes.size()) - kLaneAxis, line, 2 * line);
    // The OFF and ON texts are a line high each, at 0 and 1 of the lane's -0.3 to 1.3.
    const bool texts = inside * 10 >= line * 16;
    for (const TrendLane& lane : lanes) {
        lane.rect->setMinimumSize(0, inside);
        lane.rect->setMaximumSize(QWIDGETSIZE_MAX, inside);
        lane.rect->axis(QCPAxis::atLeft)->setTickLabels(texts);
    }
}
