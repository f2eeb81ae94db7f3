// SPDX-License-Identifier: MIT
#pragma once

#include "link/MemorySpans.h"
#include "link/Outcome.h"
#include "link/WordDevices.h"
#include "platform/MSComm.h"

#include <QString>
#include <QStringList>
#include <optional>

// One row of the device monitor: a bit device (X, Y, M, S), shown 0 or 1 and forced, or a
// word device (D, T, C), shown and written as its type says.
struct MonitorRow {
    QString device; // "Y3", "D100"
    bool bit = false;
    ValueType type = ValueType::Int16;
    Span span;              // what it reads
    std::string bitAddress; // a bit: its address for the force commands
    int bitOfByte = 0;      // a bit: which bit of the byte it reads

    // "Y3", "D100:int16": how the row is kept.
    QString saved() const;
};

// The row for `device` (either case) shown as `type` (a word device's default when not
// given). Nothing for a name that is no bit or word device, or a type that does not fit it.
std::optional<MonitorRow> monitorRow(const QString& device, std::optional<ValueType> type = {});
// The row as MonitorRow::saved gives it; nothing for anything else.
std::optional<MonitorRow> savedMonitorRow(const QString& saved);

// The types a row of `device` may be shown as: none for a bit.
QStringList typesFor(const MonitorRow& row);

// The row's value in `image`, or the empty text when the image does not hold it.
QString rowValue(const MonitorRow& row, const MemoryImage& image);

// Writes `text` to the row's device: forces a bit on for 1 (or ON) and off for 0 (or OFF),
// writes a word's value as its type reads it. Returns the exchange's outcome, or NotSent for
// a text that is no value of the row.
Outcome writeRow(MSComm& port, const MonitorRow& row, const QString& text);

// The rows kept between runs (QSettings, key monitor/rows).
QList<MonitorRow> savedMonitorRows();
void saveMonitorRows(const QList<MonitorRow>& rows);
