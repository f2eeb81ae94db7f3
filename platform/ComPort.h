// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>

// The device that stands for serial port COM<commPort> at this moment.
// On Windows that is COM<n> itself. On Linux it is the n-th USB serial adapter when one is
// plugged in (ttyUSB<n-1>, then ttyACM<n-1>: today's programming cables are USB adapters),
// otherwise the n-th built-in port ttyS<n-1>, all in `deviceFolder`.
QString comPortDevice(int commPort, const QString& deviceFolder = QStringLiteral("/dev"));

// n for a port name "COM<n>" (any case, n from 1 to 256); nothing for any other text.
std::optional<int> comPortNumber(const QString& name);
