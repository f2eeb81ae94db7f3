// SPDX-License-Identifier: MIT
#include "tests/support/SuiteLink.h"

#include <QTemporaryDir>
#include <atomic>

QString suiteFolder() {
    static const QTemporaryDir folder;
    return folder.path();
}

std::string linkInSuiteFolder(simulator::VirtualController& plc) {
    static std::atomic<int> made{0};
    const QString path = QStringLiteral("%1/plc%2").arg(suiteFolder()).arg(++made);
    return plc.linkAt(path.toStdString()) ? plc.devicePath() : std::string();
}
