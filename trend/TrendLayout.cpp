// SPDX-License-Identifier: MIT
#include "trend/TrendLayout.h"

#include <qcustomplot.h>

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
