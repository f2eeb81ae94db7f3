// SPDX-License-Identifier: MIT
#include "points/PointList.h"

#include "points/PointNames.h"
#include "points/PointRange.h"
#include "points/PointScale.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <cmath>

namespace {

constexpr const char* kFormat = "lampbench-list";
constexpr int kVersion = 1;

// A number the row gives for `key`, or nothing when it gives none; `why` is set for one that
// is not a finite number.
std::optional<double> numberOf(const QJsonObject& row, const char* key, QString* why) {
    const QJsonValue value = row.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    if (!value.isDouble() || !std::isfinite(value.toDouble())) {
        *why = QCoreApplication::translate("Points", "%1 is no number").arg(QLatin1String(key));
        return std::nullopt;
    }
    return value.toDouble();
}

std::optional<QString> textOf(const QJsonObject& row, const char* key, QString* why) {
    const QJsonValue value = row.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) {
        return QString();
    }
    if (!value.isString()) {
        *why = QCoreApplication::translate("Points", "%1 is no text").arg(QLatin1String(key));
        return std::nullopt;
    }
    return value.toString();
}

// The row's "trend": {"axis": "right", "hidden": true, "colour": "#d62728"}, each key left
// out at its default (the left axis, shown, the colour of the row's place). False, with
// `why` set, for one that is wrong.
bool trendLookOf(const QJsonObject& row, TrendLook* look, QString* why) {
    const QJsonValue value = row.value(QLatin1String("trend"));
    if (value.isUndefined() || value.isNull()) {
        return true;
    }
    if (!value.isObject()) {
        *why = QCoreApplication::translate("Points", "trend is no object");
        return false;
    }
    const QJsonObject trend = value.toObject();
    const auto axis = textOf(trend, "axis", why);
    const auto colour = textOf(trend, "colour", why);
    if (!axis || !colour) {
        return false;
    }
    if (!axis->isEmpty() && *axis != u"left" && *axis != u"right") {
        *why = QCoreApplication::translate("Points", "trend axis is neither left nor right");
        return false;
    }
    static const QRegularExpression kColour(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    if (!colour->isEmpty() && !kColour.match(*colour).hasMatch()) {
        *why = QCoreApplication::translate("Points", "trend colour is no #rrggbb");
        return false;
    }
    const QJsonValue hidden = trend.value(QLatin1String("hidden"));
    if (!hidden.isUndefined() && !hidden.isNull() && !hidden.isBool()) {
        *why = QCoreApplication::translate("Points", "trend hidden is neither true nor false");
        return false;
    }
    look->rightAxis = *axis == u"right";
    look->hidden = hidden.toBool(false);
    look->colour = colour->toLower();
    return true;
}

std::optional<Point> pointOf(const QJsonObject& row, QString* why) {
    const auto device = textOf(row, "device", why);
    const auto type = textOf(row, "type", why);
    const auto label = textOf(row, "label", why);
    const auto unit = textOf(row, "unit", why);
    const auto onText = textOf(row, "on", why);
    const auto offText = textOf(row, "off", why);
    const auto alarm = textOf(row, "alarm", why);
    if (!onText || !offText || !alarm) {
        return std::nullopt;
    }
    if (!alarm->isEmpty() && *alarm != u"on" && *alarm != u"off" && *alarm != u"none") {
        *why = QCoreApplication::translate("Points", "alarm is none of on, off, none");
        return std::nullopt;
    }
    if (!device || !type || !label || !unit) {
        return std::nullopt;
    }
    if (device->isEmpty()) {
        *why = QCoreApplication::translate("Points", "no device");
        return std::nullopt;
    }
    auto point = parsePoint(*device, why);
    if (!point) {
        return std::nullopt;
    }
    if (!type->isEmpty() && !(point->isBit() && *type == QLatin1String("bit"))) {
        const auto valueType = valueTypeNamed(type->toStdString());
        if (!valueType) {
            *why = QCoreApplication::translate("Points", "unknown type '%1'").arg(*type);
            return std::nullopt;
        }
        point = pointAs(*point, *valueType, why);
        if (!point) {
            return std::nullopt;
        }
    }
    point->label = *label;
    point->unit = *unit;
    point->onText = *onText;
    point->offText = *offText;
    point->alarm = *alarm == u"on"    ? BitAlarm::WhenOn
                   : *alarm == u"off" ? BitAlarm::WhenOff
                                      : BitAlarm::None;
    if (!trendLookOf(row, &point->trend, why)) {
        return std::nullopt;
    }

    QString wrong;
    const auto gain = numberOf(row, "gain", &wrong);
    const auto offset = numberOf(row, "offset", &wrong);
    const auto decimals = numberOf(row, "decimals", &wrong);
    point->low = numberOf(row, "low", &wrong);
    point->high = numberOf(row, "high", &wrong);
    if (!wrong.isEmpty()) {
        *why = wrong;
        return std::nullopt;
    }
    if (decimals && (*decimals != std::floor(*decimals) || std::abs(*decimals) > 99)) {
        *why = QCoreApplication::translate("Points", "decimals is no whole number");
        return std::nullopt;
    }
    point->gain = gain.value_or(1.0);
    point->offset = offset.value_or(0.0);
    point->decimals = decimals ? int(*decimals) : -1;
    if (const QString refusal = viewRefusal(*point); !refusal.isEmpty()) {
        *why = refusal;
        return std::nullopt;
    }
    return point;
}

// The points of a row: one, or a range's ("D100-D119"), each with the row's settings.
std::optional<QList<Point>> pointsOfRow(const QJsonObject& row, QString* why) {
    const QString device = row.value(QStringLiteral("device")).toString();
    if (!isPointRange(device)) {
        const auto point = pointOf(row, why);
        return point ? std::optional(QList<Point>{*point}) : std::nullopt;
    }
    const QString type = row.value(QStringLiteral("type")).toString();
    const bool typed = !type.isEmpty() && type != QLatin1String("bit");
    const auto range = parsePointRange(typed ? device + QLatin1Char(':') + type : device, why);
    if (!range) {
        return std::nullopt;
    }
    QList<Point> points;
    for (const Point& each : *range) {
        QJsonObject one = row;
        one.insert(QStringLiteral("device"), each.name);
        const auto point = pointOf(one, why);
        if (!point) {
            return std::nullopt;
        }
        points << *point;
    }
    return points;
}

QJsonObject rowOf(const Point& point) {
    QJsonObject row{{QStringLiteral("device"), point.name}};
    if (!point.isBit()) {
        row.insert(QStringLiteral("type"), QLatin1String(valueTypeName(point.type)));
    }
    if (!point.label.isEmpty()) {
        row.insert(QStringLiteral("label"), point.label);
    }
    if (!point.unit.isEmpty()) {
        row.insert(QStringLiteral("unit"), point.unit);
    }
    if (!point.onText.isEmpty()) {
        row.insert(QStringLiteral("on"), point.onText);
    }
    if (!point.offText.isEmpty()) {
        row.insert(QStringLiteral("off"), point.offText);
    }
    if (point.alarm != BitAlarm::None) {
        row.insert(QStringLiteral("alarm"),
                   point.alarm == BitAlarm::WhenOn ? QStringLiteral("on") : QStringLiteral("off"));
    }
    if (point.gain != 1.0) {
        row.insert(QStringLiteral("gain"), point.gain);
    }
    if (point.offset != 0.0) {
        row.insert(QStringLiteral("offset"), point.offset);
    }
    if (point.decimals >= 0) {
        row.insert(QStringLiteral("decimals"), point.decimals);
    }
    if (point.low) {
        row.insert(QStringLiteral("low"), *point.low);
    }
    if (point.high) {
        row.insert(QStringLiteral("high"), *point.high);
    }
    if (point.trend != TrendLook()) {
        QJsonObject trend;
        if (point.trend.rightAxis) {
            trend.insert(QStringLiteral("axis"), QStringLiteral("right"));
        }
        if (point.trend.hidden) {
            trend.insert(QStringLiteral("hidden"), true);
        }
        if (!point.trend.colour.isEmpty()) {
            trend.insert(QStringLiteral("colour"), point.trend.colour);
        }
        row.insert(QStringLiteral("trend"), trend);
    }
    return row;
}

} // namespace

std::optional<QList<Point>> pointListFrom(const QByteArray& text, QString* why) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        *why = QCoreApplication::translate("Points", "no list of devices: %1 at character %2")
                   .arg(error.errorString())
                   .arg(error.offset);
        return std::nullopt;
    }
    const QJsonObject list = document.object();
    if (list.value(QStringLiteral("format")).toString() != QLatin1String(kFormat) ||
        !list.value(QStringLiteral("rows")).isArray()) {
        *why = QCoreApplication::translate("Points", "no list of devices");
        return std::nullopt;
    }
    const int version = list.value(QStringLiteral("version")).toInt(0);
    if (version < 1 || version > kVersion) {
        *why = QCoreApplication::translate("Points",
                                           "a list of version %1; this program reads version %2")
                   .arg(list.value(QStringLiteral("version")).toVariant().toString())
                   .arg(kVersion);
        return std::nullopt;
    }
    QList<Point> points;
    const QJsonArray rows = list.value(QStringLiteral("rows")).toArray();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QString wrong;
        const auto rowPoints = rows[i].isObject() ? pointsOfRow(rows[i].toObject(), &wrong)
                                                  : std::optional<QList<Point>>();
        if (!rowPoints) {
            *why = QCoreApplication::translate("Points", "row %1: %2")
                       .arg(i + 1)
                       .arg(wrong.isEmpty() ? QCoreApplication::translate("Points", "no object")
                                            : wrong);
            return std::nullopt;
        }
        points << *rowPoints;
    }
    return points;
}

QByteArray pointListText(const QList<Point>& points) {
    QJsonArray rows;
    for (const Point& point : points) {
        rows.append(rowOf(point));
    }
    const QJsonObject list{{QStringLiteral("format"), QLatin1String(kFormat)},
                           {QStringLiteral("version"), kVersion},
                           {QStringLiteral("rows"), rows}};
    return QJsonDocument(list).toJson(QJsonDocument::Indented);
}

std::optional<QList<Point>> readPointList(const QString& path, QString* why) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QString wrong;
    const auto points = pointListFrom(file.readAll(), &wrong);
    if (!points) {
        *why = QStringLiteral("%1: %2").arg(path, wrong);
    }
    return points;
}

bool writePointList(const QString& path, const QList<Point>& points, QString* why) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pointListText(points)) < 0 ||
        !file.commit()) {
        *why = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
