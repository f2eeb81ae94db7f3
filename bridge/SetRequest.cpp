// SPDX-License-Identifier: MIT
#include "bridge/SetRequest.h"

#include "points/PointValues.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>

namespace {

constexpr qsizetype kPayloadShown = 64;

// The value of a {"value": ...} payload as the text a bare payload would carry; the payload
// itself otherwise. A JSON number for a hex point is a number, written as its hex digits.
std::optional<QString> valueText(const QByteArray& payload, ValueType type) {
    const QByteArray trimmed = payload.trimmed();
    if (!trimmed.startsWith('{')) {
        return QString::fromUtf8(trimmed);
    }
    const QJsonDocument document = QJsonDocument::fromJson(trimmed);
    const QJsonValue value = document.object().value(QLatin1String("value"));
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        if (number == 0) {
            // Qt reads -0.0 as 0: the sign is in the text alone, and a float keeps it.
            static const QRegularExpression minusZero(QStringLiteral("\"value\"\\s*:\\s*-"));
            return minusZero.match(QString::fromUtf8(trimmed)).hasMatch() ? QStringLiteral("-0")
                                                                          : QStringLiteral("0");
        }
        if (std::trunc(number) == number && std::abs(number) < 9.0e15) {
            const auto whole = static_cast<qint64>(number);
            if (type == ValueType::Hex) {
                return whole < 0 ? QString::number(whole)
                                 : QStringLiteral("0x%1").arg(whole, 0, 16);
            }
            return QString::number(whole);
        }
        return QString::number(number, 'g', 17);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<LineWrite> writeRequest(const Writable& target, const QByteArray& payload,
                                      QString* why) {
    LineWrite write;
    write.target = target;
    write.payload = payload;
    // A payload that holds no value is refused as an empty value is.
    const auto request =
        pointWrite(target, valueText(payload, target.type).value_or(QString()), why);
    if (!request) {
        return std::nullopt;
    }
    write.on = request->on;
    write.hexData = request->data;
    return write;
}

QByteArray errorMessage(const QString& error, const QByteArray& payload) {
    QJsonObject message;
    message.insert(QLatin1String("error"), error);
    message.insert(QLatin1String("payload"), QString::fromUtf8(payload.left(kPayloadShown)));
    message.insert(QLatin1String("ts"), messageTime());
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}
