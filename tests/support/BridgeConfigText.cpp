// SPDX-License-Identifier: MIT
#include "tests/support/BridgeConfigText.h"

#include <QJsonDocument>
#include <QJsonObject>

QString brokerSection(quint16 port, const QString& more) {
    return QStringLiteral("[broker]\nurl=mqtt://127.0.0.1:%1\nprefix=plant\nrepublish_s=1\n%2\n")
        .arg(port)
        .arg(more);
}

QString lineSection(const QString& name, const QString& port, const QString& more) {
    return QStringLiteral("[line.%1]\nport=%2\nperiod_ms=200\n%3\n").arg(name, port, more);
}

std::function<bool(const QByteArray&)> valueIs(const QVariant& value) {
    return [value](const QByteArray& payload) {
        const QJsonObject message = QJsonDocument::fromJson(payload).object();
        if (value.isNull()) {
            return message.contains(QLatin1String("value")) &&
                   message.value(QLatin1String("value")).isNull();
        }
        return message.value(QLatin1String("value")).toVariant() == value;
    };
}

std::function<bool(const QByteArray&)> startsWith(const QByteArray& text) {
    return [text](const QByteArray& payload) {
        return payload.startsWith(text);
    };
}

std::function<bool(const QByteArray&)> errorHas(const QString& text) {
    return [text](const QByteArray& payload) {
        return QJsonDocument::fromJson(payload)
            .object()
            .value(QLatin1String("error"))
            .toString()
            .contains(text);
    };
}

std::string placeAt(QTemporaryDir& dir, simulator::VirtualController& plc) {
    const std::string path = dir.filePath(QStringLiteral("plc")).toStdString();
    plc.linkAt(path);
    return path;
}
