// SPDX-License-Identifier: MIT
#include "bridge/SetRequest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {

constexpr qsizetype kPayloadShown = 64;

// The value of a {"value": ...} payload as the text a bare payload would carry; the payload
// itself otherwise.
std::optional<QString> valueText(const QByteArray& payload) {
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
        if (std::trunc(number) == number && std::abs(number) < 9.0e15) {
            return QString::number(static_cast<qint64>(number));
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
    const auto text = valueText(payload);
    if (target.isBit()) {
        const QString word = text ? text->toLower() : QString();
        if (word == QLatin1String("true") || word == QLatin1String("1")) {
            write.on = true;
            return write;
        }
        if (word == QLatin1String("false") || word == QLatin1String("0")) {
            write.on = false;
            return write;
        }
        *why = QStringLiteral("%1 takes true, false, 1 or 0").arg(target.name);
        return std::nullopt;
    }
    const auto bytes = valueBytes(target.type, target.word);
    const auto data =
        text && bytes ? encodeValue(text->toStdString(), target.type, *bytes) : std::nullopt;
    if (!data) {
        *why = QStringLiteral("%1 takes a number of type %2")
                   .arg(target.name, QLatin1String(valueTypeName(target.type)));
        return std::nullopt;
    }
    write.hexData = *data;
    return write;
}

QByteArray errorMessage(const QString& error, const QByteArray& payload) {
    QJsonObject message;
    message.insert(QLatin1String("error"), error);
    message.insert(QLatin1String("payload"), QString::fromUtf8(payload.left(kPayloadShown)));
    message.insert(QLatin1String("ts"), messageTime());
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}
