// SPDX-License-Identifier: MIT
#pragma once

#include "points/Point.h"
#include "trend/TrendSeries.h"

#include <QSharedPointer>

class QCustomPlot;
class QCPAxisRect;
class QCPGraph;
class QCPItemText;
class QCPMarginGroup;

// A bit row's lane under the values: an axis rect of its own as tall as two lines of text,
// its time axis following the plot's, its value axis reading the row's OFF and ON texts, its
// readings drawn as steps, its name at the top left, and, for a row with an alarm, a band
// of red behind the times it was in alarm.
struct TrendLane {
    QCPAxisRect* rect = nullptr;
    QCPGraph* graph = nullptr;
    QCPGraph* alarm = nullptr; // none for a row without an alarm
    QCPItemText* name = nullptr;
};

// Adds the lane of `row` (a bit) titled `title` at the plot layout's row `layoutRow`, with its
// pen; its left and right margins are `margins`' (the values' too, so that times line up).
TrendLane addTrendLane(QCustomPlot* plot, int layoutRow, const Point& row, const QString& title,
                       const QPen& pen, QCPMarginGroup* margins);

// The band of a bit row's alarm over `readings`: 1 where the reading is the alarm's (on for
// BitAlarm::WhenOn, off for WhenOff), 0 where it is not, NaN where there was no reading.
// Drawn as steps filled to 0, it covers the lane while the row was in alarm.
QSharedPointer<TrendSeries> trendAlarmBand(const TrendSeries& readings, BitAlarm alarm);
