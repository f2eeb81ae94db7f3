#pragma once

#include "link/ApplyLineSettings.h"
#include "platform/MSComm.h"
#include "simulator/VirtualController.h"

#include <QTemporaryDir>
#include <memory>

// A virtual controller on its own pty, and the panel's port pointed at it through a link in
// a temporary folder, so that the port keeps its name across a hang-up.
struct ControllerLine {
    ControllerLine() {
        plc.linkAt(QString(dir.path() + QStringLiteral("/plc")).toStdString());
        port = std::make_unique<MSComm>(QString::fromStdString(plc.devicePath()));
        applyLineSettings(*port);
    }

    QTemporaryDir dir;
    simulator::VirtualController plc;
    std::unique_ptr<MSComm> port;
};
