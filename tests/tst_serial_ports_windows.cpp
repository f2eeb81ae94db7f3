// SPDX-License-Identifier: MIT
// The COM ports the port window offers on Windows: what the registry's SERIALCOMM key lists,
// under the value names Windows gives them, in the order a user counts them, each with the
// device manager's name for it where there is one.
#include "platform/SerialPortList.h"

#include <QTest>

#include <windows.h>

#include <initguid.h>

#include <devguid.h>
#include <setupapi.h>

namespace {

constexpr const wchar_t* kSerialComm = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";
// The instance our adapter is made under, and removed again.
constexpr const wchar_t* kAdapterInstance = L"ROOT\\PORTS\\4711";

// The key as Windows fills it: "\Device\Serial0" = "COM1" and so on.
bool registerPorts(const QList<QPair<QString, QString>>& values) {
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kSerialComm);
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSerialComm, 0, nullptr, REG_OPTION_VOLATILE,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    bool ok = true;
    for (const auto& [name, port] : values) {
        const std::wstring data = port.toStdWString();
        ok = ok && RegSetValueExW(key, name.toStdWString().c_str(), 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(data.c_str()),
                                  DWORD((data.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return ok;
}

// Removes the adapter that addAdapter made, if it is there.
void removeAdapter() {
    HDEVINFO devices = SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_PORTS, nullptr);
    SP_DEVINFO_DATA device = {};
    device.cbSize = sizeof device;
    if (SetupDiOpenDeviceInfoW(devices, kAdapterInstance, nullptr, 0, &device)) {
        SetupDiRemoveDevice(devices, &device);
    }
    SetupDiDestroyDeviceInfoList(devices);
}

// A USB adapter in the device manager, as its driver installs it: a present device of the
// Ports class with a friendly name, and its COM name as PortName in its device key.
bool addAdapter(const QString& friendlyName, const QString& portName) {
    removeAdapter();
    HDEVINFO devices = SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_PORTS, nullptr);
    if (devices == INVALID_HANDLE_VALUE) {
        return false;
    }
    SP_DEVINFO_DATA device = {};
    device.cbSize = sizeof device;
    const std::wstring friendly = friendlyName.toStdWString();
    const std::wstring port = portName.toStdWString();
    bool ok = SetupDiCreateDeviceInfoW(devices, kAdapterInstance, &GUID_DEVCLASS_PORTS, nullptr,
                                       nullptr, 0, &device) &&
              SetupDiRegisterDeviceInfo(devices, &device, 0, nullptr, nullptr, nullptr) &&
              SetupDiSetDeviceRegistryPropertyW(devices, &device, SPDRP_FRIENDLYNAME,
                                                reinterpret_cast<const BYTE*>(friendly.c_str()),
                                                DWORD((friendly.size() + 1) * sizeof(wchar_t)));
    if (ok) {
        HKEY key = SetupDiCreateDevRegKeyW(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV,
                                           nullptr, nullptr);
        ok =
            key != INVALID_HANDLE_VALUE &&
            RegSetValueExW(key, L"PortName", 0, REG_SZ, reinterpret_cast<const BYTE*>(port.c_str()),
                           DWORD((port.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
        if (key != INVALID_HANDLE_VALUE) {
            RegCloseKey(key);
        }
    }
    SetupDiDestroyDeviceInfoList(devices);
    return ok;
}

} // namespace

class tst_SerialPortsWindows : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void listsTheRegistrysPorts();
    void namesTheAdapter();
    void noKeyNoPorts();
};

void tst_SerialPortsWindows::cleanup() {
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kSerialComm);
    removeAdapter();
}

void tst_SerialPortsWindows::listsTheRegistrysPorts() {
    QVERIFY(registerPorts({{"\\Device\\VCP0", "COM10"},
                           {"\\Device\\Serial0", "COM1"},
                           {"\\Device\\Serial1", "COM2"}}));
    QStringList devices;
    QStringList descriptions;
    for (const SerialPortEntry& port : serialPortsPresent()) {
        devices << port.device;
        descriptions << port.description;
    }
    QCOMPARE(devices, (QStringList{"COM1", "COM2", "COM10"}));
    // Without the device manager's names, the driver's device says what kind of port it is.
    QCOMPARE(descriptions, (QStringList{"Serial0", "Serial1", "VCP0"}));
}

void tst_SerialPortsWindows::namesTheAdapter() {
    QVERIFY(registerPorts({{"\\Device\\Serial0", "COM1"}, {"\\Device\\CH341SER0", "COM4"}}));
    QVERIFY(addAdapter(QStringLiteral("USB-SERIAL CH340 (COM4)"), QStringLiteral("COM4")));
    const QList<SerialPortEntry> ports = serialPortsPresent();
    QCOMPARE(ports.size(), 2);
    QCOMPARE(ports[0].device, QStringLiteral("COM1"));
    QCOMPARE(ports[0].description, QStringLiteral("Serial0"));
    QCOMPARE(ports[1].device, QStringLiteral("COM4"));
    QCOMPARE(ports[1].description, QStringLiteral("USB-SERIAL CH340 (COM4)"));
}

void tst_SerialPortsWindows::noKeyNoPorts() {
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kSerialComm);
    QVERIFY(serialPortsPresent().isEmpty());
}

QTEST_GUILESS_MAIN(tst_SerialPortsWindows)
#include "tst_serial_ports_windows.moc"
