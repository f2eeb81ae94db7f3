// SPDX-License-Identifier: MIT
#include "platform/SerialPortList.h"

#include <QDir>
#include <QFileInfo>

QString stableNameOf(const QString& device, const QString& byIdFolder) {
    const QString target = QFileInfo(device).canonicalFilePath();
    if (target.isEmpty()) {
        return QString();
    }
    const QDir folder(byIdFolder);
    const auto links =
        folder.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& link : links) {
        if (link.isSymLink() && link.canonicalFilePath() == target) {
            return link.absoluteFilePath();
        }
    }
    return QString();
}
