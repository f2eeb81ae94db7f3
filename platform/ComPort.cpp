#include "platform/ComPort.h"

#include <QFileInfo>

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
