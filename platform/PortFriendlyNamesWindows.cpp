// SPDX-License-Identifier: MIT
// The device manager's names of the serial ports: every device of the Ports class that is
// present has its COM name as the value PortName of its device key, and a friendly name.
#include "platform/PortFriendlyNames.h"

#include <windows.h>

#include <initguid.h>

#include <devguid.h>
#include <setupapi.h>

#include <vector>

namespace {

QString portNameOf(HDEVINFO devices, SP_DEVINFO_DATA& device) {
    HKEY key =
        SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
    if (key == INVALID_HANDLE_VALUE) {
        return QString();
    }
    wchar_t name[64] = {};
    DWORD size = sizeof name;
    // RRF_RT_REG_SZ: the text comes back closed by a zero whatever was stored.
    const bool read = RegGetValueW(key, nullptr, L"PortName", RRF_RT_REG_SZ, nullptr, name,
                                   &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return read ? QString::fromWCharArray(name).trimmed() : QString();
}

QString friendlyNameOf(HDEVINFO devices, SP_DEVINFO_DATA& device) {
    DWORD type = 0;
    DWORD needed = 0;
    SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_FRIENDLYNAME, &type, nullptr, 0,
                                      &needed);
    if (needed == 0) {
        return QString();
    }
    std::vector<wchar_t> text(needed / sizeof(wchar_t) + 1, L'\0');
    if (!SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_FRIENDLYNAME, &type,
                                           reinterpret_cast<BYTE*>(text.data()), needed, nullptr) ||
        type != REG_SZ) {
        return QString();
    }
    return QString::fromWCharArray(text.data()).trimmed();
}

} // namespace

QHash<QString, QString> portFriendlyNames() {
    QHash<QString, QString> names;
    HDEVINFO devices = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE) {
        return names;
    }
    SP_DEVINFO_DATA device = {};
    device.cbSize = sizeof device;
    for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
        const QString port = portNameOf(devices, device);
        const QString friendly = friendlyNameOf(devices, device);
        if (!port.isEmpty() && !friendly.isEmpty()) {
            names.insert(port.toUpper(), friendly);
        }
    }
    SetupDiDestroyDeviceInfoList(devices);
    return names;
}
