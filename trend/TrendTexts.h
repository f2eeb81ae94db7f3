// SPDX-License-Identifier: MIT
#pragma once

#include "points/Point.h"
#include "trend/TrendStore.h"

#include <QList>
#include <QString>

// A row's title in the legend, the rows' table and the CSV header: "D100:int16", then its
// label and its unit in brackets when it has them ("D100:int16 Oven [°C]").
QString trendRowTitle(const Point& row);
// A reading as the trend shows it: up to 12 significant digits, "1234", "-0.5", "1.5e+20".
QString trendNumber(double value);
// A time (seconds since the epoch) as ISO 8601 in the local zone, with its offset from UTC:
// "2027-01-15T08:00:00.000+01:00".
QString trendTime(double seconds);

// The CSV of `rows` (the store's rows of those indexes, in that order) over the readings
// from `from` to `to`, as the monitor's log writes it (readings/CsvLog.h): its header, then
// a line a reading with its time and each row's value with the row's decimals, an empty
// cell where the row had no reading.
QByteArray trendCsv(const TrendStore& store, const QList<Point>& titles, const QList<int>& rows,
                    double from, double to);
