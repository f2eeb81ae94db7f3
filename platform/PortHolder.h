// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>

// The program that holds a serial device, as its lock file names it.
struct PortHolder {
    QString program; // "lampbench-bridge"
    qint64 pid = 0;
};

// The holder of `device` from its lock file in /run/lock (LCK..ttyUSB0 for /dev/ttyUSB0,
// LCK.._tmp_plc for /tmp/plc, for the device and for what a link to it names): its PID,
// written in text or, by older programs, as a binary number, and the program's name, from
// the lock file's second line where the lock was taken with QLockFile, else from
// /proc/PID/comm. Nothing when there is no lock file, it names no PID, or that process is
// gone: the holder cannot be told then.
std::optional<PortHolder> portHolder(const QString& device);
