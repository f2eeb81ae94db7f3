// SPDX-License-Identifier: MIT
#pragma once

#include "points/Point.h"

#include <QString>
#include <optional>
#include <string>

// A point's readings in its own units: gain × reading + offset, with a set number of
// decimals; and the limits those readings are checked against. What the controller holds
// is never changed by them: a value written in those units is scaled back first.

// Whether a point may have a scale or decimals: a word read as a number (not as hex digits),
// never a bit.
bool takesScale(const Point& point);

// The point's reading in `data` (its span's bytes as read) as a number: 0 or 1 for a bit, a
// word as its type reads, hex as the number its digits are. Nothing when `data` is not the
// point's bytes, or for a float that is no finite number.
std::optional<double> readingNumber(const Point& point, const std::string& data);

// Why the point's label, unit, scale, decimals and limits do not go together, in one line; the
// empty text when they do. A gain of 0, decimals outside 0 to 9 (or -1), a limit, gain or
// offset that is no finite number, a scale, decimals or limits on a bit or hex, ON and OFF
// texts or an alarm on a word, and a low limit above the high one are refused.
QString viewRefusal(const Point& point);

// The reading in the point's units: gain × reading + offset. Nothing as readingNumber.
std::optional<double> scaledReading(const Point& point, const std::string& data);

// The value as people read it: for a point with a scale or decimals, the scaled reading with
// its decimals ("23.5"); for any other, valueText's words. The empty text when `data` is not
// the point's bytes.
QString scaledText(const Point& point, const std::string& data);
// A number in the point's units, with its decimals, as scaledText writes it.
QString numberText(const Point& point, double value);

// The value a text in the point's units stands for, as pointWrite takes it: for a scaled
// point (value - offset) / gain, which for an integer type must come out whole (to a
// millionth, then rounded); for any other point the text as given. Nothing, with `why` set
// to one line, for a text that is no number or no whole reading.
std::optional<QString> unscaledText(const Point& point, const QString& text, QString* why);

// Where a reading lies against the point's limits (in its units); for a bit with an alarm,
// whether it is in alarm (Alarm) or not (Within).
enum class LimitState { Within, Below, Above, Alarm };
// Whether the point has a limit, or is a bit with an alarm.
bool hasLimits(const Point& point);
LimitState limitState(const Point& point, double value);

// A bit's reading as its row shows it: its ON or OFF text, or "1" and "0" without one.
QString bitText(const Point& point, bool on);

// The line an event list keeps when a reading crosses a limit: "D100 Oven 120.5 °C above the
// high limit 100 °C", "D100 Oven 99 °C within the limits again"; or a bit's alarm comes or
// goes: "X3 Door 打开: alarm", "X3 Door 关闭: alarm cleared".
QString limitEvent(const Point& point, LimitState now, const QString& valueShown);
