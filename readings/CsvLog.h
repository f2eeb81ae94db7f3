// SPDX-License-Identifier: MIT
#pragma once

#include "link/MemorySpans.h"
#include "points/Point.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The log of a poll as CSV, as spreadsheets read it (RFC 4180: comma-separated, CRLF line
// ends, fields with a comma, a quote or a line end quoted, UTF-8): one header row, then one
// row a poll. The first column is the poll's time in ISO 8601 with its zone; each other
// column is one device's value as points/PointValues.h words it, empty where the poll had
// no fresh reading of it (never the value before).

// What a column's header names.
struct LogColumn {
    QString device; // "D100", "Y3", "Y0-Y7"
    QString type;   // "int16", "float", "bit", "byte"
    QString label;
    QString unit;
};

// The UTF-8 byte-order mark some spreadsheets need before the header to read UTF-8.
inline constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

// The column of a point: its name, its type ("bit" for a bit), label and unit.
LogColumn logColumn(const Point& point);

// One field as RFC 4180 writes it: as it is, or in double quotes with each quote doubled
// when it holds a comma, a quote, a CR or LF, or starts or ends with a space. A text that a
// spreadsheet would take for a formula (beginning with =, +, -, @, a tab or a CR, and no
// number) gets a quote mark (') first, so that it is read as text.
QString csvField(const QString& text);

// The header row: "time", then each column as "DEVICE TYPE LABEL [UNIT]", the label and
// the unit left out when empty ("D100 int16 Oven [°C]", "Y3 bit"); CRLF at its end.
QByteArray csvHeader(const QList<LogColumn>& columns);

// The row of one poll at `at`: its time stamp, then `values` in the columns' order, an
// empty text for no reading; CRLF at its end.
QByteArray csvRow(const QDateTime& at, const QStringList& values);

// The values of `points` in `image`, as a row of the log takes them: each as scaledText
// words it (in the point's units), the empty text for one the image does not hold.
QStringList logValues(const QList<Point>& points, const MemoryImage& image);
