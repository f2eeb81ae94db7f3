// SPDX-License-Identifier: MIT
#pragma once

#include "points/Point.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// A list of points kept in a file, as the device monitor saves and opens it and the CLI's
// watch reads it: JSON, one object a row, in the rows' order.
//
//   {"format": "lampbench-list", "version": 1, "rows": [
//     {"device": "D100", "type": "int16", "label": "Oven", "unit": "°C", "gain": 0.1,
//      "offset": 0, "decimals": 1, "low": 20, "high": 250},
//     {"device": "Y3", "label": "Pump", "on": "运行", "off": "停止", "alarm": "off"}]}
//
// A "device" may be a range, "D100-D119" (points/PointRange.h): the row stands for each of
// its devices, with the row's settings, and is saved as those rows.
// A bit may have "on" and "off", the texts its 1 and 0 read as, and "alarm": "on" or "off"
// (in alarm when on, when off), or "none".
// A row may have "trend": {"axis": "right", "hidden": true, "colour": "#d62728"}, how the
// trend draws it (each key left out at its default: the left axis, shown, the colour of the
// row's place).
// Only "device" is needed; a row leaves out what it keeps at its default (a word's default
// type, gain 1, offset 0, decimals as the value has them, no limits). Keys it does not know
// are passed over, so that a later version's file still opens.

// The rows of a list's text. Nothing, with `why` set to one line, when the text is no list,
// is of a later version, or any row is wrong ("row 3: ..."): a list opens whole or not at all.
std::optional<QList<Point>> pointListFrom(const QByteArray& text, QString* why);
// The text of a list of `points`.
QByteArray pointListText(const QList<Point>& points);

// The list in the file at `path`. Nothing, with `why` set to one line that names the file,
// when it cannot be read or is no list (pointListFrom).
std::optional<QList<Point>> readPointList(const QString& path, QString* why);
// Writes the list to `path`, whole or not at all (a file already there is replaced only by a
// complete one). Returns true; false, with `why` set to one line, when it cannot be written.
bool writePointList(const QString& path, const QList<Point>& points, QString* why);
