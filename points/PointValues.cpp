// SPDX-License-Identifier: MIT
#include "points/PointValues.h"

#include "link/ByteCommands.h"
#include "link/MemorySpans.h"
#include <QCoreApplication>

namespace {

bool holdsPoint(const Point& point, const std::string& data) {
    return data.size() == 2 * static_cast<std::size_t>(point.span.bytes) &&
           data.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

} // namespace

QString valueText(const Point& point, const std::string& data) {
    if (!holdsPoint(point, data)) {
        return QString();
    }
    if (point.isBit()) {
        const int byte = std::stoi(data, nullptr, 16);
        return (byte >> point.bit) & 1 ? QStringLiteral("1") : QStringLiteral("0");
    }
    return QString::fromStdString(formatValue(data, point.type));
}

QString shownValue(const Point& point, const std::string& data) {
    const QString value = valueText(point, data);
    if (point.isBit() || value.isEmpty()) {
        return value;
    }
    const QString hex = QString::fromStdString(bigEndianHex(data));
    return point.type == ValueType::Hex ? QStringLiteral("0x%1").arg(hex)
                                        : QStringLiteral("%1 (0x%2)").arg(value, hex);
}

QByteArray jsonValue(const Point& point, const std::string& data) {
    const QByteArray value = valueText(point, data).toLatin1();
    if (point.isBit()) {
        if (value.isEmpty()) {
            return "null";
        }
        return value == "1" ? "true" : "false";
    }
    if (point.type == ValueType::Hex && !value.isEmpty()) {
        return '"' + value + '"';
    }
    // JSON has no infinities and no NaN.
    if (value.isEmpty() || value.contains("inf") || value.contains("nan")) {
        return "null";
    }
    return value;
}

std::optional<PointWrite> pointWrite(const Point& point, const QString& text, QString* why) {
    PointWrite write;
    const QString value = text.trimmed();
    if (!point.writeRefusal.isEmpty()) {
        *why = point.writeRefusal;
        return std::nullopt;
    }
    if (point.isBit()) {
        const QString word = value.toLower();
        write.force = true;
        write.forceAddress = point.forceAddress;
        if (word == u"1" || word == u"true" || word == u"on") {
            write.on = true;
            return write;
        }
        if (word == u"0" || word == u"false" || word == u"off") {
            write.on = false;
            return write;
        }
        *why =
            QCoreApplication::translate("Points", "%1 takes true, false, 1 or 0").arg(point.name);
        return std::nullopt;
    }
    const auto data = encodeValue(value.toStdString(), point.type, point.span.bytes);
    if (!data) {
        *why = QCoreApplication::translate("Points", "%1 takes a number of type %2")
                   .arg(point.name, QLatin1String(valueTypeName(point.type)));
        return std::nullopt;
    }
    write.span = point.span;
    write.data = *data;
    return write;
}

Outcome carryOut(MSComm& port, const PointWrite& write) {
    if (write.force) {
        return forceBit(port, write.forceAddress, write.on);
    }
    return writeSpan(port, write.span, write.data);
}
