// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

// A serial port present on this machine, as the system describes it.
struct SerialPortEntry {
    QString device;     // /dev/ttyUSB0, COM3
    QString stableName; // its /dev/serial/by-id/ name, which survives a reboot; may be empty
    QString description;
    QString manufacturer;
    QString serialNumber;
};

// The serial ports present (QSerialPortInfo) whose device is there, each with its stable
// name from `byIdFolder`.
QList<SerialPortEntry>
serialPortsPresent(const QString& byIdFolder = QStringLiteral("/dev/serial/by-id"));

// The link in `byIdFolder` that leads to `device`; the empty text when there is none.
QString stableNameOf(const QString& device, const QString& byIdFolder);
