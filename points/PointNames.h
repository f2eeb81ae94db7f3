// SPDX-License-Identifier: MIT
#pragma once

#include "points/Point.h"

#include <QString>
#include <optional>

// How a bare T or C reads. Reads and writes name the current values of timers and counters
// (T5 is the word); on and off name their contacts (T5 is the bit TS5). TS and CS always
// name the contacts, TN and CN the values.
enum class TimerCounterNames { Values, Contacts };

// The point that `text` names, in either case: a bit device X, Y (octal), M (M0-M1535 and
// the special relays M8000-M8511), S, TS, CS; a bit of a data register, D100.3 (bit 0-F,
// read only); or a word device D, T, C, TN, CN, with an optional ":type" for a word (int16,
// uint16, int32, uint32, float, hex; a word's default otherwise). Nothing, with `why` set to one
// line that says what is wrong, for: no device ("Q7", ""), an address ("00A0"), an octal number
// with 8 or 9 ("X8"), a number past its kind's range ("S1280", "D9000"), an unknown type, a type on
// a bit, a type that does not fit the device ("C200:int16"), or a value that would run past the
// last device of its row ("T255:int32").
std::optional<Point> parsePoint(const QString& text, QString* why,
                                TimerCounterNames timersCounters = TimerCounterNames::Values);

// The point `point` read as `type`; nothing, with `why` set as parsePoint sets it, when the
// type does not fit it.
std::optional<Point> pointAs(const Point& point, ValueType type, QString* why);

// The word point `offset` devices after `first`, of the same type; nothing past the end of
// its row.
std::optional<Point> wordPointAfter(const Point& first, std::uint32_t offset);
