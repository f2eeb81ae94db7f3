#pragma once

#include "LineSetup.h"
#include "MSComm.h"
#include "VirtualController.h"

#include <QTemporaryDir>
#include <memory>

// A virtual controller on its own pty, and the panel's port pointed at it through a link in
// a temporary folder, so that the port keeps its name across a hang-up.
struct ControllerLine {
    ControllerLine() {
        plc.linkAt(QString(dir.path() + QStringLiteral("/plc")).toStdString());
        port = std::make_unique<MSComm>(QString::fromStdString(plc.devicePath()));
        Apply_Line_Settings(*port);
    }

    QTemporaryDir dir;
    VirtualController plc;
    std::unique_ptr<MSComm> port;
};
