// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The 32 monitor rows the benchmarks of the log and the panel measure: twelve int16
// registers, six floats, six 32-bit counters and eight outputs.
inline QStringList benchRowNames() {
    QStringList names;
    for (int i = 0; i < 12; ++i) {
        names << QStringLiteral("D%1").arg(100 + i);
    }
    for (int i = 0; i < 6; ++i) {
        names << QStringLiteral("D%1:float").arg(200 + 2 * i);
    }
    for (int i = 0; i < 6; ++i) {
        names << QStringLiteral("C%1").arg(200 + i);
    }
    for (int i = 0; i < 8; ++i) {
        names << QStringLiteral("Y%1").arg(i);
    }
    return names;
}
