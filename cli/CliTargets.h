// SPDX-License-Identifier: MIT
#pragma once

#include "link/MemorySpans.h"
#include "points/Point.h"
#include "points/PointBytes.h"

#include <QList>
#include <QString>
#include <optional>

// One thing a read, write or watch of lampbench-cli works on: a byte (of bit devices, or at
// a 4-hex-digit address), a value at a word device, or (a watch of a list) one bit device,
// and the memory it covers.
struct Target {
    enum class Kind { Byte, Word, Bit };
    Kind kind = Kind::Byte;
    QString label;  // "Y0-Y7", "00A0", "D100", "Y3"
    Span span;      // what it reads: a bit's whole byte
    PointByte byte; // a byte
    Point point;    // a word or a bit: its point, with the label, unit and scale of a list
};

// The targets of a list's points (points/PointList.h), one a point, in its order.
QList<Target> targetsOfList(const QList<Point>& points);

// The targets that `name` and `count` name, `type` for a word device (its default when not
// given): a byte (by its range, Y0-Y7; by a bit device inside it, Y5, TS0; or by its
// 4-hex-digit address) and `count` bytes from it on; or a word device (D, T, C, TN, CN) and
// `count` values from it on, each of the type's size; or, with a count of 1, each device of
// a range that is no byte's (D100-D119, M0-M15; points/PointRange.h). Nothing, with `why` set to
// one line naming what is wrong, for a name that is neither (parsePoint, parseByte), a type that
// does not fit the device, or a run past the end of the device's range.
std::optional<QList<Target>> targetsOf(const QString& name, int count,
                                       std::optional<ValueType> type, QString* why);

// The result line of a target read: "Y0-Y7 = A5 (10100101)", "D100 = 1234 (0x04D2)",
// "D0 = 1.5 (0x3FC00000)", "D100 = 0x04D2" (type hex), "Y3 = 1" (a bit; "Y3 = 运行 (1)" with
// an ON text), a scaled point in its units with its reading after it, "D100 = 23.5 °C (235)";
// or with `json` one JSON object ("value" in the point's units, "raw" the reading, "unit"
// when it has one, "text" a bit's ON or OFF text);
// `data` is the target's bytes as read (low address first); `time`, when not empty, first.
QString resultLine(const Target& target, const std::string& data, bool json,
                   const QString& time = QString());
