// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/LinePoints.h"
#include "bridge/sparkplug/Payload.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>
#include <string>

namespace sparkplug {

// The datatype of a point's metric: Boolean for a bit, Int16, UInt16, Int32, UInt32 or
// Float for a word as its type reads; a hex word is unsigned, of its width.
quint32 pointDatatype(const Point& point);

// The value of a point's metric in `data` (its span's bytes as read): bool, qlonglong,
// qulonglong or double, as Metric::value holds it; invalid when `data` is not its bytes.
QVariant pointMetricValue(const Point& point, const std::string& data);

// Whether two values of a metric are the same value: a float that is no number is the same
// as another, so that it is sent once, not at every round; -0 is not the same as 0.
bool sameValue(const QVariant& a, const QVariant& b);

// A command's value for `target` as a write on its /set topic takes it ("true", "-5",
// "1.5", "0x04D2"), so that both go through the same rules; nothing, with `why` set, for a
// metric whose datatype is not the point's or that carries no value.
std::optional<QByteArray> commandedValue(const Writable& target, const Metric& metric,
                                         QString* why);

// The time of a reading ("2026-12-22T10:00:00.000Z") in milliseconds since 1970.
quint64 readingTimeMs(const QString& ts);

} // namespace sparkplug
