// SPDX-License-Identifier: MIT
#pragma once

#include "readings/CsvLog.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// A CSV log read back (CsvLog.h), as the device monitor's log and `lampbench-cli watch --csv`
// write it: the columns its header names, and a line a poll with the poll's time and each
// column's reading, or no reading where its cell is empty (the poll read nothing of it).

// A column of the log: what its header names ("D100 int16 Oven [°C]"), and the decimals its
// readings were written with (the most any cell has; -1 when no cell has any reading).
struct LoggedColumn {
    LogColumn column;
    int decimals = -1;
};

struct LoggedLine {
    QDateTime at;
    QList<std::optional<double>> values; // a column each; nothing where the cell is empty
};

struct ReadLog {
    QList<LoggedColumn> columns;
    QList<LoggedLine> lines;
    // The lines passed over: no time stamp there (a line cut short as the power went, say).
    int unread = 0;
};

// The column a header's field names: "D100 int16 Oven [°C]", "Y3 bit", "Y0-Y7 byte".
// Nothing for a field of no device and type.
std::optional<LogColumn> logColumnNamed(const QString& field);

// The log in `bytes` (with or without the UTF-8 byte-order mark, CRLF or LF line ends).
// Nothing, with `why` set to one line, when its first line is no log's header. A cell is a
// reading when it is a number (a hex column's digits, in hex); an empty cell, or any other
// text (a float's "nan"), is no reading.
std::optional<ReadLog> readCsvLog(const QByteArray& bytes, QString* why);
// The log in the file at `path`; nothing, with `why` naming the file, when it cannot be read
// or is no log.
std::optional<ReadLog> readCsvLogFile(const QString& path, QString* why);
