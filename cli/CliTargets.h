// SPDX-License-Identifier: MIT
#pragma once

#include "link/MemorySpans.h"
#include "points/Point.h"
#include "points/PointBytes.h"

#include <QList>
#include <QString>
#include <optional>

// One thing a read, write or watch of lampbench-cli works on: a byte (of bit devices, or at
// a 4-hex-digit address) or a value at a word device, and the memory it covers.
struct Target {
    enum class Kind { Byte, Word };
    Kind kind = Kind::Byte;
    QString label;  // "Y0-Y7", "00A0", "D100"
    Span span;      // what it reads
    PointByte byte; // a byte
    Point point;    // a word: its point
};

// The targets that `name` and `count` name, `type` for a word device (its default when not
// given): a byte (by its range, Y0-Y7; by a bit device inside it, Y5, TS0; or by its
// 4-hex-digit address) and `count` bytes from it on; or a word device (D, T, C, TN, CN) and
// `count` values from it on, each of the type's size. Nothing, with `why` set to one line
// naming what is wrong, for a name that is neither (parsePoint, parseByte), a type that does
// not fit the device, or a run past the end of the device's range.
std::optional<QList<Target>> targetsOf(const QString& name, int count,
                                       std::optional<ValueType> type, QString* why);

// The result line of a target read: "Y0-Y7 = A5 (10100101)", "D100 = 1234 (0x04D2)",
// "D0 = 1.5 (0x3FC00000)", "D100 = 0x04D2" (type hex), or with `json` one JSON object;
// `data` is the target's bytes as read (low address first); `time`, when not empty, first.
QString resultLine(const Target& target, const std::string& data, bool json,
                   const QString& time = QString());
