// SPDX-License-Identifier: MIT
#pragma once

#include "cli/CliTargets.h"
#include "link/MemorySpans.h"
#include "link/WordDevices.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// One value the bridge publishes under its own topic: a bit of a byte device (X3, Y5, M12)
// or a word device as a value of its type (D100, C200).
struct Point {
    QString name; // the topic's last level: "Y5", "D100"
    Span span;    // what is read for it: the bit's byte, or the value's bytes
    int bit = -1; // the bit within its byte, 0-7; -1 for a word
    ValueType type = ValueType::Int16;

    bool isBit() const { return bit >= 0; }
};

// The points of one entry of a line's `read` list: "Y0" gives the eight bits Y0-Y7, "M8"
// M8-M15, "D100" one int16, "D0:float" one float over D0 and D1, "C200" one int32. Nothing,
// with `why` set, for anything else: an address (a bridge publishes devices), a type on a
// byte device, a type that does not fit.
std::optional<QList<Point>> pointsOf(const QString& entry, QString* why);

// The name of the bit or word device `text` names, as the bridge's topics spell it
// ("y07" gives "Y7", "d0100" "D100", "tn5" "T5"); the empty text for no device.
QString pointName(const QString& text);

// What may be written on a line: the bits of Y, M and S bytes, and word devices.
struct Writable {
    QString name; // as pointName gives it
    ValueType type = ValueType::Int16;
    WordDevice word;     // a word: the device
    std::string address; // a bit: its force address (FindAddr_Bit)

    bool isBit() const { return !address.empty(); }
};

// The writables of one entry of a line's `write` list: "Y0" gives Y0-Y7, "D100:float" one
// float. Nothing, with `why` set, for inputs, contacts, addresses or anything else.
std::optional<QList<Writable>> writablesOf(const QString& entry, QString* why);

// The value of a point in `data` (its span's bytes as read, two hex digits a byte), as JSON:
// true or false for a bit, a number for a word (null for a float that is no number), a
// string for a hex value ("04D2").
QByteArray pointValue(const Point& point, const std::string& data);

// The message a point's topic carries: {"value":true,"ts":"…"} for a bit,
// {"value":1234,"type":"int16","ts":"…"} for a word.
QByteArray pointMessage(const Point& point, const QByteArray& value, const QString& ts);

// The time of a reading as the messages carry it: "2026-12-22T10:00:00.000Z".
QString messageTime();
