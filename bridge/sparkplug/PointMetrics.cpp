// SPDX-License-Identifier: MIT
#include "bridge/sparkplug/PointMetrics.h"

#include "points/PointValues.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cmath>

namespace sparkplug {

// Joins the points of the controller to the metrics of a payload, in both directions. A reading
// becomes text through valueText and then a typed QVariant, while a command is checked against
// pointDatatype and turned into the text of a write. pointDatatype is the common ground: the
// QVariant types made here must fit the datatype it names, or setValue would convert the value on
// encoding. A bit is settled before the point's word type is looked at.
quint32 pointDatatype(const Point& point) {
    if (point.isBit()) {
        return datatype::kBoolean;
    }
    switch (point.type) {
    case ValueType::Int16:
        return datatype::kInt16;
    case ValueType::UInt16:
        return datatype::kUInt16;
    case ValueType::Int32:
        return datatype::kInt32;
    case ValueType::UInt32:
        return datatype::kUInt32;
    case ValueType::Float:
        return datatype::kFloat;
    case ValueType::Hex:
        return point.span.bytes > 2 ? datatype::kUInt32 : datatype::kUInt16;
    }
    return datatype::kInt16;
}

// Goes through the displayed text instead of the raw bytes, so byte order and width stay
// valueText's concern. Empty text, or text that does not parse, gives an invalid value.
QVariant pointMetricValue(const Point& point, const std::string& data) {
    const QString text = valueText(point, data);
    if (text.isEmpty()) {
        return QVariant();
    }
    bool ok = false;
    QVariant value;
    if (point.isBit()) {
        return text == QLatin1String("1");
    }
    switch (point.type) {
    case ValueType::Int16:
    case ValueType::Int32:
        value = text.toLongLong(&ok);
        break;
    case ValueType::UInt16:
    case ValueType::UInt32:
        value = text.toULongLong(&ok);
        break;
    case ValueType::Hex:
        // Base 16 also accepts the 0x prefix: "0x04D2" gives 1234.
        value = text.toULongLong(&ok, 16);
        break;
    case ValueType::Float:
        value = text.toDouble(&ok);
        break;
    }
    return ok ? value : QVariant();
}

bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        // Plain == would call NaN different from itself and 0 equal to -0; both answers are
        // reversed here.
        return (std::isnan(x) && std::isnan(y)) || (x == y && std::signbit(x) == std::signbit(y));
    }
    return a == b;
}

std::optional<QByteArray> commandedValue(const Writable& target, const Metric& metric,
                                         QString* why) {
    const quint32 expected = pointDatatype(target);
    // The datatype must match exactly: an Int32 metric for an Int16 point is refused even when its
    // number would fit.
    if (metric.datatype != expected) {
        *why = QCoreApplication::translate("Bridge", "%1 is a metric of type %2, not %3")
                   .arg(target.name, datatypeName(expected), datatypeName(metric.datatype));
        return std::nullopt;
    }
    if (metric.isNull || !metric.value.isValid()) {
        *why = QCoreApplication::translate("Bridge", "the command for %1 carries no value")
                   .arg(target.name);
        return std::nullopt;
    }
    if (target.isBit()) {
        return metric.value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    }
    switch (target.type) {
    case ValueType::Float:
        // Nine significant digits are enough to bring any 32-bit float back unchanged: 0.1 held as
        // a float prints as "0.100000001".
        return QByteArray::number(metric.value.toDouble(), 'g', 9);
    case ValueType::Hex:
        // Lowercase and without padding: 1234 gives "0x4d2".
        return "0x" + QByteArray::number(metric.value.toULongLong(), 16);
    case ValueType::Int16:
    case ValueType::Int32:
        return QByteArray::number(metric.value.toLongLong());
    case ValueType::UInt16:
    case ValueType::UInt32:
        return QByteArray::number(metric.value.toULongLong());
    }
    return std::nullopt;
}

quint64 readingTimeMs(const QString& ts) {
    const QDateTime time = QDateTime::fromString(ts, Qt::ISODateWithMs);
    // A time that does not parse is replaced by the present moment, so the result is a usable
    // timestamp either way.
    return quint64(time.isValid() ? time.toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch());
}

} // namespace sparkplug
