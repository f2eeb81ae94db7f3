// SPDX-License-Identifier: MIT
#include "platform/ComPort.h"
#include "platform/LineSettings.h"
#include "platform/PortFailure.h"
#include "platform/SerialTransport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The stand-ins for the platform's port control that involve no device: which device is
// COM<n>, how a failed open is read, and the line-setting text.
class tst_Platform : public QObject {
    Q_OBJECT
private slots:
    void comPortDevice_data();
    void comPortDevice();
    void openErrors_data();
    void openErrors();
    void lineSettings_data();
    void lineSettings();
};

Q_DECLARE_METATYPE(PortFailure)

void tst_Platform::comPortDevice_data() {
    QTest::addColumn<int>("commPort");
    QTest::addColumn<QStringList>("present"); // device files in the folder
    QTest::addColumn<QString>("device");
    QTest::newRow("nothing plugged in") << 1 << QStringList() << QStringLiteral("ttyS0");
    QTest::newRow("USB adapter") << 1 << QStringList{"ttyUSB0"} << QStringLiteral("ttyUSB0");
    QTest::newRow("ACM adapter") << 1 << QStringList{"ttyACM0"} << QStringLiteral("ttyACM0");
    QTest::newRow("USB before ACM")
        << 1 << QStringList{"ttyACM0", "ttyUSB0"} << QStringLiteral("ttyUSB0");
    QTest::newRow("built-in port is no adapter")
        << 1 << QStringList{"ttyS0"} << QStringLiteral("ttyS0");
    QTest::newRow("COM2, second adapter")
        << 2 << QStringList{"ttyUSB0", "ttyUSB1"} << QStringLiteral("ttyUSB1");
    QTest::newRow("COM2, only a first adapter")
        << 2 << QStringList{"ttyUSB0"} << QStringLiteral("ttyS1");
}

void tst_Platform::comPortDevice() {
    QFETCH(int, commPort);
    QFETCH(QStringList, present);
    QFETCH(QString, device);
    QTemporaryDir folder;
    for (const QString& name : present) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(::comPortDevice(commPort, folder.path()), folder.filePath(device));
}

void tst_Platform::openErrors_data() {
    // A missing device and one held by another program are opened for real in
    // tst_port_failures. These causes cannot be, for a test that may run as root (CI does), who
    // opens any device.
    QTest::addColumn<QSerialPort::SerialPortError>("error");
    QTest::addColumn<bool>("mayReadWrite");
    QTest::addColumn<PortFailure>("failure");
    QTest::newRow("refused, and the file's mode denies the user: no permission")
        << QSerialPort::PermissionError << false << PortFailure::NoPermission;
    QTest::newRow("refused, though the file's mode allows the user: held by another program")
        << QSerialPort::PermissionError << true << PortFailure::Busy;
}

void tst_Platform::openErrors() {
    QFETCH(QSerialPort::SerialPortError, error);
    QFETCH(bool, mayReadWrite);
    QFETCH(PortFailure, failure);
    QCOMPARE(classifyOpenError(error, mayReadWrite), failure);
}

void tst_Platform::lineSettings_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("stopBits");
    QTest::newRow("the controller's line")
        << QByteArray("9600,E,7,1") << true << 9600 << int(Parity::Even) << 7 << int(StopBits::One);
    QTest::newRow("lowercase parity") << QByteArray("19200,o,8,2") << true << 19200
                                      << int(Parity::Odd) << 8 << int(StopBits::Two);
    QTest::newRow("no parity") << QByteArray("9600,N,8,1") << true << 9600 << int(Parity::None) << 8
                               << int(StopBits::One);
    for (const char* bad : {"", "9600", "9600,E,7", "9600,E,7,1,0", "fast,E,7,1", "-9600,E,7,1",
                            "9600,X,7,1", "9600,E,9,1", "9600,E,4,1", "9600,E,7,3"}) {
        QTest::newRow(*bad ? bad : "(empty)") << QByteArray(bad) << false << 0 << 0 << 0 << 0;
    }
}

void tst_Platform::lineSettings() {
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    const auto settings = parseLineSettings(text.toStdString());
    QCOMPARE(settings.has_value(), valid);
    if (!valid) {
        return;
    }
    QTEST(int(settings->baudRate), "baud");
    QTEST(int(settings->parity), "parity");
    QTEST(int(settings->dataBits), "dataBits");
    QTEST(int(settings->stopBits), "stopBits");
}

QTEST_APPLESS_MAIN(tst_Platform)
#include "tst_platform.moc"
