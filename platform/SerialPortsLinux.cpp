// SPDX-License-Identifier: MIT
// The serial ports of Linux, as QSerialPortInfo finds them.
#include "platform/SerialPortList.h"

#include <QSerialPortInfo>

QList<SerialPortEntry> serialPortsPresent(const QString& byIdFolder) {
    QList<SerialPortEntry> ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : infos) {
        ports.append({info.systemLocation(), stableNameOf(info.systemLocation(), byIdFolder),
                      info.description(), info.manufacturer(), info.serialNumber()});
    }
    return ports;
}
