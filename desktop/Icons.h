// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

// The program's icon, which the main window carries, and the About window's own.
inline QIcon programIcon() {
    QIcon icon;
    icon.addFile(QStringLiteral(":/pictures/program16.png"));
    icon.addFile(QStringLiteral(":/pictures/program32.png"));
    return icon;
}

inline QIcon aboutIcon() {
    QIcon icon;
    icon.addFile(QStringLiteral(":/pictures/about16.png"));
    icon.addFile(QStringLiteral(":/pictures/about32.png"));
    return icon;
}
