// SPDX-License-Identifier: MIT
// The serial ports of Windows, as the system lists them in the registry: each value of
// HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM names a driver's device and holds the
// port's COM name.
#include "platform/SerialPortList.h"

#include <QSettings>
#include <algorithm>

QList<SerialPortEntry> serialPortsPresent(const QString&) {
    QSettings map(QStringLiteral("HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM"),
                  QSettings::NativeFormat);
    QList<SerialPortEntry> ports;
    for (const QString& key : map.allKeys()) {
        const QString name = map.value(key).toString();
        if (!name.isEmpty()) {
            // The driver's device ("\\Device\\Serial0") says what kind of port it is.
            ports.append(
                {name, QString(), key.section(QLatin1Char('/'), -1), QString(), QString()});
        }
    }
    // COM2 before COM10.
    std::sort(ports.begin(), ports.end(), [](const SerialPortEntry& a, const SerialPortEntry& b) {
        return a.device.size() != b.device.size() ? a.device.size() < b.device.size()
                                                  : a.device < b.device;
    });
    return ports;
}
