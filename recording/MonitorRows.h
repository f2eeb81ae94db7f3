// SPDX-License-Identifier: MIT
#pragma once

#include "link/MemorySpans.h"
#include "link/Outcome.h"
#include "platform/MSComm.h"
#include "points/Point.h"

#include <QString>
#include <QStringList>
#include <optional>

// One row of the device monitor: a point (points/Point.h), a bit device shown 0 or 1 and
// forced, or a word device shown and written as its type says.
struct MonitorRow : Point {
    MonitorRow() = default;
    MonitorRow(const Point& point)
        : Point(point) {}

    // "Y3", "D100:int16": how the row is kept.
    QString saved() const { return typedName(); }
};

// The row for `device` (any name parsePoint takes: "Y3", "TS5", "d100", "D0:float") shown
// as `type` (the name's type, or a word device's default, when not given). Nothing, with
// `why` set to one line when given, for a name that is no point, or a type that does not fit.
std::optional<MonitorRow> monitorRow(const QString& device, std::optional<ValueType> type = {},
                                     QString* why = nullptr);
// The row as MonitorRow::saved gives it; nothing for anything else.
std::optional<MonitorRow> savedMonitorRow(const QString& saved);

// The rows' points, as a list keeps them.
QList<Point> pointsOf(const QList<MonitorRow>& rows);

// The types a row of `device` may be shown as: none for a bit.
QStringList typesFor(const MonitorRow& row);

// The row's value in `image` in its units (scaledText), a bit's as its ON or OFF text when
// it has one (bitText), or the empty text when the image does not hold it.
QString rowValue(const MonitorRow& row, const MemoryImage& image);

// Writes `text` to the row's device: forces a bit on for 1 (or ON, true) and off for 0 (or
// OFF, false), writes a word's value as its type reads it, scaled back from the row's units
// (unscaledText). Returns the exchange's outcome,
// or NotSent for a text that is no value of the row.
Outcome writeRow(MSComm& port, const MonitorRow& row, const QString& text);

// The rows kept between runs (QSettings: the list, else the names earlier versions kept).
QList<MonitorRow> savedMonitorRows();
void saveMonitorRows(const QList<MonitorRow>& rows);
