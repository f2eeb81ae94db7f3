// SPDX-License-Identifier: MIT
#pragma once

#include "trend/TrendLanes.h"

#include <QList>

class QCustomPlot;
class QCPLegend;

// The legend's order, set before its first entry: four entries a line, so that 32 rows leave
// room for the plot.
void prepareTrendLegend(QCPLegend* legend);

// Lays the plot out, top to bottom: the values' rect, then the bit rows' lanes (as tall as
// two lines of text each, the times read under the last one), then the legend, where it
// covers no reading. Without values (`anyValue` false) the lanes share the plot and the
// values' rect takes no room; its time axis still leads the lanes'.
void layOutTrend(QCustomPlot* plot, const QList<TrendLane>& lanes, bool anyValue);
