// SPDX-License-Identifier: MIT
#pragma once

#include "points/Point.h"

#include <QList>

class QColor;
class QCustomPlot;
class QCPAxis;
class QCPAxisRect;
class QCPItemStraightLine;

// A row's limits across the values: a dashed line in the row's colour for each limit it has,
// the low one first, on the row's value axis.
QList<QCPItemStraightLine*> addTrendLimits(QCustomPlot* plot, QCPAxisRect* rect, const Point& row,
                                           const QColor& colour);
// Puts the row's limit lines on `axis` (the row moved to it), shown or not as the row is.
void placeTrendLimits(const QList<QCPItemStraightLine*>& lines, const Point& row, QCPAxis* axis,
                      bool shown);
// The row's limits, the low one first.
QList<double> trendLimits(const Point& row);
