// SPDX-License-Identifier: MIT
#pragma once

#include "platform/MSComm.h"
#include "simulator/VirtualController.h"

#include <QTemporaryDir>
#include <memory>

// A virtual controller on its own pty, and the panel's port pointed at it through a link in
// a temporary folder, so that the port keeps its name across a hang-up. The port has the
// controller's line settings applied, as the panel applies them.
struct ControllerLine {
    explicit ControllerLine(bool lineTiming = false);

    QTemporaryDir dir;
    simulator::VirtualController plc;
    std::unique_ptr<MSComm> port;
};
