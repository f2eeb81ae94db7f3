// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

// A program killed while it holds a port leaves the port's lock file behind (Qt's, named
// after the device, holding its PID); the next user of the port takes it as stale, but a
// run of the suites is to leave nothing behind. Removed only when it is that program's.
inline void removeLockLeftBy(qint64 pid, const QString& device) {
    for (const QString& path : {device, QFileInfo(device).canonicalFilePath()}) {
        if (path.isEmpty()) {
            continue;
        }
        QString name = path.startsWith(QLatin1String("/dev/")) ? path.mid(5) : path;
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        QFile lock(QStringLiteral("/run/lock/LCK..") + name);
        if (lock.open(QIODevice::ReadOnly) &&
            lock.readLine().trimmed() == QByteArray::number(pid)) {
            lock.close();
            lock.remove();
        }
    }
}
