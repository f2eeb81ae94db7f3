// SPDX-License-Identifier: MIT
#include "cli/ResultLine.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString bitsOf(int value) {
    return QStringLiteral("%1").arg(value, 8, 2, QLatin1Char('0'));
}

QString hexOf(int value) {
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

QString compact(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

QString byteLine(const QString& label, const QString& address, int value, bool json,
                 const QString& time) {
    if (json) {
        QJsonObject object{{QStringLiteral("device"), label},
                           {QStringLiteral("address"), address},
                           {QStringLiteral("value"), value},
                           {QStringLiteral("hex"), hexOf(value)},
                           {QStringLiteral("bits"), bitsOf(value)}};
        if (!time.isEmpty()) {
            object.insert(QStringLiteral("time"), time);
        }
        return compact(object);
    }
    const QString line = QStringLiteral("%1 = %2 (%3)").arg(label, hexOf(value), bitsOf(value));
    return time.isEmpty() ? line : time + QLatin1Char(' ') + line;
}

QString doneLine(const QString& command, const QString& device, const QString& address, bool json) {
    if (!json) {
        return QStringLiteral("ok");
    }
    return compact(QJsonObject{{QStringLiteral("command"), command},
                               {QStringLiteral("device"), device},
                               {QStringLiteral("address"), address},
                               {QStringLiteral("result"), QStringLiteral("ok")}});
}
