// SPDX-License-Identifier: MIT
// The serial ports of Windows, as the system lists them in the registry: each value of
// HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM is named after a driver's device
// ("\Device\Serial0", "\Device\VCP0") and holds the port's COM name. The names are read
// through the registry's own API: QSettings would take the backslashes for key separators.
#include "platform/PortFriendlyNames.h"
#include "platform/SerialPortList.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace {

struct RegisteredPort {
    QString device;       // COM4
    QString driverDevice; // \Device\VCP0
};

// A REG_SZ value's text: its size is in bytes, and the closing zero may be missing.
QString registryText(const std::vector<BYTE>& data, DWORD size) {
    QString text = QString::fromWCharArray(reinterpret_cast<const wchar_t*>(data.data()),
                                           qsizetype(size / sizeof(wchar_t)));
    while (text.endsWith(QChar(u'\0'))) {
        text.chop(1);
    }
    return text;
}

QList<RegisteredPort> registeredPorts() {
    QList<RegisteredPort> ports;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE,
                      &key) != ERROR_SUCCESS) {
        return ports; // no port has ever been registered
    }
    DWORD longestName = 0;
    DWORD largestData = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         &longestName, &largestData, nullptr, nullptr) == ERROR_SUCCESS) {
        std::vector<wchar_t> name(longestName + 1);
        std::vector<BYTE> data(largestData + sizeof(wchar_t));
        for (DWORD index = 0;; ++index) {
            DWORD nameLength = DWORD(name.size());
            DWORD dataSize = DWORD(data.size());
            DWORD type = 0;
            const LONG status = RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type,
                                              data.data(), &dataSize);
            if (status != ERROR_SUCCESS) {
                break; // ERROR_NO_MORE_ITEMS, or the key changed under us
            }
            const QString device = registryText(data, dataSize).trimmed();
            if (type == REG_SZ && !device.isEmpty()) {
                ports.append({device, QString::fromWCharArray(name.data(), nameLength)});
            }
        }
    }
    RegCloseKey(key);
    return ports;
}

} // namespace

QList<SerialPortEntry> serialPortsPresent(const QString&) {
    const QHash<QString, QString> friendlyNames = portFriendlyNames();
    QList<SerialPortEntry> ports;
    for (const RegisteredPort& port : registeredPorts()) {
        // The device manager's name says what the adapter is; failing that, the driver's
        // device ("Serial0", "VCP0") says what kind of port it is.
        QString description = friendlyNames.value(port.device.toUpper());
        if (description.isEmpty()) {
            description = port.driverDevice.section(QLatin1Char('\\'), -1);
        }
        ports.append({port.device, QString(), description, QString(), QString()});
    }
    // COM2 before COM10.
    std::sort(ports.begin(), ports.end(), [](const SerialPortEntry& a, const SerialPortEntry& b) {
        return a.device.size() != b.device.size() ? a.device.size() < b.device.size()
                                                  : a.device < b.device;
    });
    return ports;
}
