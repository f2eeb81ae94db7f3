// SPDX-License-Identifier: MIT
#include "platform/PortHolder.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstring>

namespace {

constexpr const char* kLockFolder = "/run/lock/";

// The lock file's name for a device, as serial programs name it.
QString lockName(const QString& device) {
    QString name = device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : device;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("LCK..") + name;
}

std::optional<PortHolder> holderIn(const QString& lockFile) {
    QFile file(lockFile);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray content = file.read(4096);
    PortHolder holder;
    const QList<QByteArray> lines = content.split('\n');
    bool isNumber = false;
    holder.pid = lines.value(0).trimmed().toLongLong(&isNumber);
    if (!isNumber && content.size() == 4) {
        std::int32_t binary = 0;
        std::memcpy(&binary, content.constData(), sizeof binary);
        holder.pid = binary;
        isNumber = true;
    }
    const QString proc = QStringLiteral("/proc/%1").arg(holder.pid);
    if (!isNumber || holder.pid <= 0 || !QFileInfo::exists(proc)) {
        return std::nullopt;
    }
    holder.program = lines.size() > 2 ? QString::fromUtf8(lines.value(1).trimmed()) : QString();
    if (holder.program.isEmpty()) {
        QFile comm(proc + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly)) {
            holder.program = QString::fromUtf8(comm.readAll().trimmed());
        }
    }
    if (holder.program.isEmpty()) {
        return std::nullopt;
    }
    return holder;
}

} // namespace

std::optional<PortHolder> portHolder(const QString& device) {
    QStringList names{lockName(device)};
    const QString target = QFileInfo(device).canonicalFilePath();
    if (!target.isEmpty() && target != device) {
        names << lockName(target);
    }
    for (const QString& name : names) {
        if (auto holder = holderIn(QLatin1String(kLockFolder) + name)) {
            return holder;
        }
    }
    return std::nullopt;
}
