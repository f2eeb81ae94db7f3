#include "platform/ComPort.h"

#include <QFileInfo>

QString comPortDevice(int commPort, const std::function<bool(const QString&)>& exists) {
#ifdef Q_OS_WIN
    Q_UNUSED(exists);
    return QStringLiteral("COM%1").arg(commPort);
#else
    const auto present = exists ? exists : [](const QString& path) {
        return QFileInfo::exists(path);
    };
    const int index = commPort - 1;
    for (const char* family : {"/dev/ttyUSB", "/dev/ttyACM"}) {
        const QString candidate = QString::fromLatin1(family) + QString::number(index);
        if (present(candidate)) {
            return candidate;
        }
    }
    return QStringLiteral("/dev/ttyS%1").arg(index);
#endif
}
