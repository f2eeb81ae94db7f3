// SPDX-License-Identifier: MIT
#include "tests/support/OpenDescriptors.h"

#include <QDir>

int openDescriptors() {
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd"))
                                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                                .size());
}
