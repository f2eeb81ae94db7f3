// SPDX-License-Identifier: MIT
#include "link/ApplyLineSettings.h"
#include "link/MByte_R_W.h"
#include "link/MessageTexts.h"
#include "platform/ComPort.h"
#include "platform/SerialTransport.h"
#include "tests/support/ControllerLine.h"
#include "tests/support/RecordedMessages.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Which device the port opens for each choice, and how it asks the device to be set up.
class tst_PortChoice : public QObject {
    Q_OBJECT
private slots:
    void asksForTheControllersLine();
    void choice_data();
    void choice();
    void newChoiceForgetsTheAnsweringDevice();
    void comPortNames_data();
    void comPortNames();
    void permissionBoxNamesTheGroup_data();
    void permissionBoxNamesTheGroup();
};

void tst_PortChoice::asksForTheControllersLine() {
    // A pty keeps 8 data bits and no parity, so the wire cannot show a fall back to 8N1:
    // what the open port was asked for is checked.
    ControllerLine line;
    QVERIFY(line.port->setPortOpen(true));
    const QSerialPort& port = line.port->serialTransport().serialPort();
    const LineSettings& asked = line.port->serialTransport().askedLine();
    QCOMPARE(port.baudRate(), 9600);
    QCOMPARE(asked.baudRate, 9600);
    QCOMPARE(asked.parity, Parity::Even);
    QCOMPARE(asked.dataBits, 7);
    QCOMPARE(asked.stopBits, StopBits::One);
    QCOMPARE(port.flowControl(), QSerialPort::NoFlowControl);
    line.port->setPortOpen(false);
}

void tst_PortChoice::choice_data() {
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("device"); // in the test's device folder
    QTest::newRow("default: COM1, the first adapter") << QString() << "ttyUSB0";
    QTest::newRow("COM2: the second adapter") << "COM2"
                                              << "ttyUSB1";
    QTest::newRow("com2 in lowercase") << "com2"
                                       << "ttyUSB1";
    QTest::newRow("COM3: no third adapter, the third built-in port") << "COM3"
                                                                     << "ttyS2";
    QTest::newRow("a path") << "ttyACM7"
                            << "ttyACM7";
}

void tst_PortChoice::choice() {
    QFETCH(QString, choice);
    QFETCH(QString, device);
    QTemporaryDir folder;
    simulator::VirtualController plc;
    plc.setByte(0xA0, 0x5A);
    for (const char* name : {"ttyUSB0", "ttyUSB1", "ttyS0", "ttyS1", "ttyS2", "ttyACM7"}) {
        QVERIFY(QFile::link(QString::fromStdString(plc.devicePath()), folder.filePath(name)));
    }
    MSComm port(MSComm::DeviceFolder{folder.path()});
    applyLineSettings(port);
    port.setDeviceChoice(choice.startsWith(QLatin1String("tty")) ? folder.filePath(choice)
                                                                 : choice);
    QCOMPARE(port.device(), folder.filePath(device));
    QCOMPARE(Byte_Read(port, "00A0"), std::string("01011010"));
}

void tst_PortChoice::newChoiceForgetsTheAnsweringDevice() {
    QTemporaryDir folder;
    simulator::VirtualController first;
    simulator::VirtualController second;
    QVERIFY(first.linkAt(folder.filePath(QStringLiteral("ttyUSB0")).toStdString()));
    QVERIFY(second.linkAt(folder.filePath(QStringLiteral("ttyUSB1")).toStdString()));
    MSComm port(MSComm::DeviceFolder{folder.path()});
    applyLineSettings(port);
    QCOMPARE(Byte_Read(port, "00A0"), std::string("00000000"));
    QCOMPARE(port.device(), folder.filePath(QStringLiteral("ttyUSB0")));

    // COM2 now; and back to COM1, which is looked up afresh: the first adapter was pulled
    // meanwhile, so the second is COM1.
    port.setDeviceChoice(QStringLiteral("COM2"));
    QCOMPARE(port.device(), folder.filePath(QStringLiteral("ttyUSB1")));
    QVERIFY(QFile::remove(folder.filePath(QStringLiteral("ttyUSB0"))));
    QVERIFY(QFile::rename(folder.filePath(QStringLiteral("ttyUSB1")),
                          folder.filePath(QStringLiteral("ttyUSB0"))));
    port.setDeviceChoice(QString());
    QCOMPARE(port.device(), folder.filePath(QStringLiteral("ttyUSB0")));
    second.setByte(0xA0, 0x01);
    QCOMPARE(Byte_Read(port, "00A0"), std::string("00000001"));
}

void tst_PortChoice::comPortNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number"); // 0: not a COM port name
    QTest::newRow("COM1") << "COM1" << 1;
    QTest::newRow("COM256") << "COM256" << 256;
    QTest::newRow("lowercase") << "com10" << 10;
    QTest::newRow("COM0") << "COM0" << 0;
    QTest::newRow("COM257") << "COM257" << 0;
    QTest::newRow("leading zero") << "COM01" << 0;
    QTest::newRow("no number") << "COM" << 0;
    QTest::newRow("sign") << "COM+1" << 0;
    QTest::newRow("a path") << "/dev/COM1" << 0;
    QTest::newRow("trailing text") << "COM1x" << 0;
}

void tst_PortChoice::comPortNames() {
    QFETCH(QString, name);
    QFETCH(int, number);
    QCOMPARE(comPortNumber(name).value_or(0), number);
}

void tst_PortChoice::permissionBoxNamesTheGroup_data() {
    // The tests may run as root (CI does), who opens any device: the text is checked on its own.
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("named");
    QTest::newRow("Debian") << "dialout"
                            << "dialout";
    QTest::newRow("Arch") << "uucp"
                          << "uucp";
    QTest::newRow("group not known") << QString() << "dialout";
}

void tst_PortChoice::permissionBoxNamesTheGroup() {
    QFETCH(QString, group);
    QFETCH(QString, named);
    const QString text = QString::fromStdString(
        portFailureText(PortFailure::NoPermission, "/dev/ttyUSB0", group.toStdString()));
    QCOMPARE(text, QStringLiteral("无法打开串口 /dev/ttyUSB0：没有访问权限！请把当前用户加入 %1 "
                                  "组后重新登录。")
                       .arg(named));
}

QTEST_GUILESS_MAIN(tst_PortChoice)
#include "tst_port_choice.moc"
