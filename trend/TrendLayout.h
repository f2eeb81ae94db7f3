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

// Sizes the lanes to the plot's height before it is drawn: two lines of text each where they
// fit under the values, which keep at least 40 % of the plot; else as many lines' height as
// fit, a line at the least, and where a lane is too low for both its OFF and ON texts it
// shows its name alone.
void fitTrendLanes(QCustomPlot* plot, const QList<TrendLane>& lanes, bool anyValue);
