// SPDX-License-Identifier: MIT
#include "tests/support/ControllerLine.h"

#include "link/ApplyLineSettings.h"

ControllerLine::ControllerLine(bool lineTiming) {
    plc.setLineTiming(lineTiming);
    plc.linkAt(QString(dir.path() + QStringLiteral("/plc")).toStdString());
    port = std::make_unique<MSComm>(QString::fromStdString(plc.devicePath()));
    applyLineSettings(*port);
}
