// SPDX-License-Identifier: MIT
#include "trend/TrendLimits.h"

#include <qcustomplot.h>

// Turns a row's optional low and high limits into horizontal lines over the plot. The list built
// here fixes the order, and line i belongs to limit i wherever both are walked together. Creating
// the lines ends in the same placing step that later moves or hides them.
QList<double> trendLimits(const Point& row) {
    QList<double> limits;
    if (row.isBit()) {
        return limits;
    }
    for (const std::optional<double>& limit : {row.low, row.high}) {
        if (limit) {
            limits << *limit;
        }
    }
    return limits;
}

QList<QCPItemStraightLine*> addTrendLimits(QCustomPlot* plot, QCPAxisRect* rect, const Point& row,
                                           const QColor& colour) {
    QList<QCPItemStraightLine*> lines;
    for (int i = 0; i < trendLimits(row).size(); ++i) {
        auto* line = new QCPItemStraightLine(plot);
        line->setClipAxisRect(rect);
        line->setPen(QPen(colour, 1, Qt::DashLine));
        line->setSelectable(false);
        lines << line;
    }
    placeTrendLimits(lines, row, rect->axis(QCPAxis::atLeft), true);
    return lines;
}

void placeTrendLimits(const QList<QCPItemStraightLine*>& lines, const Point& row, QCPAxis* axis,
                      bool shown) {
    const QList<double> limits = trendLimits(row);
    // Stopping at the shorter list keeps the indexes valid if the row's limits no longer match the
    // lines made for it.
    for (int i = 0; i < lines.size() && i < limits.size(); ++i) {
        QCPItemStraightLine* line = lines[i];
        QCPAxis* time = axis->axisRect()->axis(QCPAxis::atBottom);
        for (QCPItemPosition* point : {line->point1, line->point2}) {
            point->setAxes(time, axis);
        }
        // The line runs endlessly through both points, so any two different times do; equal values
        // make it level.
        line->point1->setCoords(0, limits[i]);
        line->point2->setCoords(1, limits[i]);
        line->setVisible(shown);
    }
}
