// SPDX-License-Identifier: MIT
#include "platform/ComPort.h"

#include <QFileInfo>
#include <algorithm>

QString comPortDevice(int commPort, const QString& deviceFolder) {
#ifdef Q_OS_WIN
    Q_UNUSED(deviceFolder);
    return QStringLiteral("COM%1").arg(commPort);
#else
    const QString index = QString::number(commPort - 1);
    for (const char* family : {"/ttyUSB", "/ttyACM"}) {
        const QString candidate = deviceFolder + QLatin1String(family) + index;
        if (QFileInfo::exists(candidate)) {
            return candidate;
        }
    }
    return deviceFolder + QStringLiteral("/ttyS") + index;
#endif
}

std::optional<int> comPortNumber(const QString& name) {
    if (!name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) || name.size() > 6) {
        return std::nullopt;
    }
    const QStringView digits = QStringView(name).mid(3);
    bool ok = false;
    const int n = digits.toInt(&ok);
    const bool plainDigits =
        !digits.isEmpty() && digits.front() != QLatin1Char('0') &&
        std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
    if (!ok || !plainDigits || n < 1 || n > 256) {
        return std::nullopt;
    }
    return n;
}
