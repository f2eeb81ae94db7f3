// SPDX-License-Identifier: MIT
#include "bridge/LinePoints.h"

#include "points/PointBytes.h"
#include "points/PointNames.h"
#include "points/PointRange.h"
#include "points/PointValues.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {

// A byte device's entry names its eight bits: "Y3" and "Y0-Y7" both give Y0-Y7.
std::optional<QList<Point>> entryPoints(const QString& entry, QString* why) {
    if (entry.contains(QLatin1Char('-')) && !entry.contains(QLatin1Char(':'))) {
        if (const auto byte = parseByte(entry, why)) {
            return bitsOf(*byte);
        }
        // Not a byte's range: a range of devices (D100-D119, M0-M15), each a point.
        if (!isPointRange(entry)) {
            return std::nullopt;
        }
        return parsePointRange(entry, why);
    }
    if (isPointRange(entry)) { // a typed range, D0-D7:float
        return parsePointRange(entry, why);
    }
    const auto point = parsePoint(entry, why);
    if (!point) {
        return std::nullopt;
    }
    // A bit device brings its byte's eight; a bit of a word (D100.3) is published alone.
    return point->isBit() && !point->isWordBit() ? bitsOf(byteOf(*point)) : QList<Point>{*point};
}

} // namespace

QString pointName(const QString& text) {
    QString why;
    const auto point = parsePoint(text, &why);
    return point && !text.contains(QLatin1Char(':')) ? point->name : QString();
}

std::optional<QList<Point>> pointsOf(const QString& entry, QString* why) {
    return entryPoints(entry, why);
}

std::optional<QList<Writable>> writablesOf(const QString& entry, QString* why) {
    const auto points = entryPoints(entry, why);
    if (!points) {
        return std::nullopt;
    }
    if (points->isEmpty() || !points->first().writable) {
        *why = QCoreApplication::translate(
                   "Bridge", "'%1' cannot be written: the bridge writes Y, M and S bits and "
                             "word devices (D, T, C)")
                   .arg(entry);
        return std::nullopt;
    }
    return points;
}

QByteArray pointValue(const Point& point, const std::string& data) {
    return jsonValue(point, data);
}

QByteArray pointMessage(const Point& point, const QByteArray& value, const QString& ts) {
    QByteArray message = "{\"value\":" + value;
    if (!point.isBit()) {
        message += ",\"type\":\"" + QByteArray(valueTypeName(point.type)) + '"';
    }
    return message + ",\"ts\":\"" + ts.toLatin1() + "\"}";
}

QString messageTime() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}
