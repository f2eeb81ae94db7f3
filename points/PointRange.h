// SPDX-License-Identifier: MIT
#pragma once

#include "points/Point.h"

#include <QList>
#include <QString>
#include <optional>

// The most rows one range adds: enough for a block of registers or a card's inputs, and few
// enough that a slip of a digit ("D0-D7999") does not fill the monitor.
inline constexpr int kMaxRangeRows = 256;

// Whether `text` is written as a range of devices, "D100-D119": a dash after a device name.
// A name without one is a single point (parsePoint).
bool isPointRange(const QString& text);

// The points of the range `text`: its first and last device of one kind, both taken in, as
// technicians write them: "D100-D119" (20 rows), "M0-M15", "Y0-Y17" (octal: 16 rows),
// "TS0-TS7", "M8000-M8015", with an optional ":type" at the end for words ("D0-D9:float"
// is D0, D2 ... D8). Nothing, with `why` set to one line, when either end is no device, the
// ends are of two kinds or the last comes before the first, the range holds more than
// kMaxRangeRows rows, or any device on the way is none that parsePoint takes: a range that
// runs past its kind ("D8500-D8520") is refused whole.
std::optional<QList<Point>> parsePointRange(const QString& text, QString* why);
