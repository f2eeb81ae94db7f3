// SPDX-License-Identifier: MIT
#pragma once

#include "points/Point.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The values the bridge publishes, each under its own topic, are points (points/Point.h): a
// bit of a byte device (X3, Y5, M12, TS5) or a word device as a value of its type (D100,
// C200). What may be written on a line are points too: the bits of Y, M and S bytes, and
// word devices.
using Writable = Point;

// The points of one entry of a line's `read` list: "Y0" (or "Y0-Y7") gives the eight bits
// Y0-Y7, "M8" M8-M15, "D100" one int16, "D0:float" one float over D0 and D1, "C200" one
// int32. Nothing, with `why` set, for anything else: an address (a bridge publishes
// devices), a type on a byte device, a type that does not fit.
std::optional<QList<Point>> pointsOf(const QString& entry, QString* why);

// The name of the bit or word device `text` names, as the bridge's topics spell it
// ("y07" gives "Y7", "d0100" "D100", "tn5" "T5"); the empty text for no device.
QString pointName(const QString& text);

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
