// SPDX-License-Identifier: MIT
// The COM ports the port window offers on Windows: what the registry's SERIALCOMM key lists,
// in the order a user counts them.
#include "platform/SerialPortList.h"

#include <QSettings>
#include <QTest>

class tst_SerialPortsWindows : public QObject {
    Q_OBJECT

private slots:
    void listsTheRegistrysPorts();
};

void tst_SerialPortsWindows::listsTheRegistrysPorts() {
    QSettings map(QStringLiteral("HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM"),
                  QSettings::NativeFormat);
    map.remove(QString());
    map.setValue(QStringLiteral("\\Device\\VCP0"), QStringLiteral("COM10"));
    map.setValue(QStringLiteral("\\Device\\Serial0"), QStringLiteral("COM1"));
    map.setValue(QStringLiteral("\\Device\\Serial1"), QStringLiteral("COM2"));
    map.sync();
    QCOMPARE(map.status(), QSettings::NoError);

    QStringList devices;
    for (const SerialPortEntry& port : serialPortsPresent()) {
        devices << port.device;
    }
    QCOMPARE(devices, (QStringList{"COM1", "COM2", "COM10"}));
    map.remove(QString());
}

QTEST_GUILESS_MAIN(tst_SerialPortsWindows)
#include "tst_serial_ports_windows.moc"
