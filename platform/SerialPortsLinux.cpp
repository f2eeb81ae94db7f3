// SPDX-License-Identifier: MIT
// The serial ports of Linux, as QSerialPortInfo finds them.
#include "platform/SerialPortList.h"

#include <QFileInfo>
#include <QSerialPortInfo>

QList<SerialPortEntry> serialPortsPresent(const QString& byIdFolder) {
    QList<SerialPortEntry> ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : infos) {
        // The list comes from the system's records (/sys, udev), which name a port whose
        // device node this root's /dev may lack (a container, a chroot): such a port
        // cannot be opened, so it is left out. Looked up, never opened.
        const QString device = info.systemLocation();
        if (info.portName().isEmpty() || device.isEmpty() || !QFileInfo::exists(device)) {
            continue;
        }
        ports.append({device, stableNameOf(device, byIdFolder), info.description(),
                      info.manufacturer(), info.serialNumber()});
    }
    return ports;
}
