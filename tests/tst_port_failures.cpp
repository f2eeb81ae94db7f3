// SPDX-License-Identifier: MIT
#include "link/ApplyLineSettings.h"
#include "link/MBit_Set_Rst.h"
#include "link/MByte_R_W.h"
#include "link/MessageTexts.h"
#include "tests/support/ControllerLine.h"
#include "tests/support/OpenDescriptors.h"
#include "tests/support/RecordedMessages.h"
#include "tests/support/SuiteLink.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QTest>
#include <memory>

// A port that cannot be used: each case gets one box naming the device and the cause, the
// operation gives the empty text, and nothing is left open.
class tst_PortFailures : public QObject {
    Q_OBJECT
private slots:
    void missingDevice();
    void goneControllersPathReachesNoOther();
    void notASerialDevice();
    void heldByAnotherProgram();
    void ptySetUpByAnotherClient();
    void com1StaysTheDeviceThatAnswered();
    void com1KeepsToTheDeviceItself();
    void lostDuringExchange_data();
    void lostDuringExchange();
    void lostDeviceNamedInFull();
    void descriptorsStayFlat();
};

void tst_PortFailures::missingDevice() {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/ttyUSB9");
    MSComm port(path);
    applyLineSettings(port);
    RecordedMessages messages;
    const int descriptors = openDescriptors();

    QCOMPARE(Byte_Read(port, "00A0"), std::string());
    QCOMPARE(messages.texts,
             QStringList{QStringLiteral("无法打开串口 %1：设备不存在！").arg(path)});
    QCOMPARE(messages.titles, QStringList{QString(kMsgTitle)});
    QVERIFY(!port.PortOpen());
    QCOMPARE(openDescriptors(), descriptors);
}

void tst_PortFailures::goneControllersPathReachesNoOther() {
    // A client that opens its port again after the controller has gone: the pty's number
    // may by then be another controller's (here the next one's), and the raw /dev/pts/N
    // would reach it. The path of its own reaches nothing.
    auto gone = std::make_unique<simulator::VirtualController>();
    const QString path = QString::fromStdString(linkInSuiteFolder(*gone));
    QVERIFY(path.startsWith(suiteFolder() + QLatin1Char('/')));
    gone.reset();
    simulator::VirtualController next;
    next.setByte(0xA0, 0x5A);
    const QString nextPath = QString::fromStdString(linkInSuiteFolder(next));
    QVERIFY(!nextPath.isEmpty());
    QVERIFY(nextPath != path);

    MSComm port(path);
    applyLineSettings(port);
    RecordedMessages messages;
    QCOMPARE(Byte_Read(port, "00A0"), std::string());
    QCOMPARE(messages.texts,
             QStringList{QStringLiteral("无法打开串口 %1：设备不存在！").arg(path)});
    QVERIFY(next.takeReceived().empty());
}

void tst_PortFailures::notASerialDevice() {
    // A cause without a text of ours is named in the system's own words.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    MSComm port(path);
    applyLineSettings(port);
    RecordedMessages messages;

    QCOMPARE(Byte_Read(port, "00A0"), std::string());
    QCOMPARE(messages.texts.size(), 1);
    const QString prefix = QStringLiteral("无法打开串口 %1：").arg(path);
    QVERIFY2(messages.texts.first().startsWith(prefix), qPrintable(messages.texts.first()));
    QVERIFY(messages.texts.first().size() > prefix.size() + 3);
    QVERIFY(!port.PortOpen());
}

void tst_PortFailures::heldByAnotherProgram() {
    ControllerLine line;
    RecordedMessages messages;
    const QString path = QString::fromStdString(line.plc.devicePath());
    {
        QSerialPort holder(path);
        QVERIFY(holder.open(QIODevice::ReadWrite));
        QCOMPARE(Bit_Set(*line.port, "0500"), std::string());
        // Its lock file names the holder: this test.
        QCOMPARE(messages.texts,
                 QStringList{QStringLiteral("无法打开串口 %1：已被其他程序占用（%2，PID %3）！")
                                 .arg(path, QCoreApplication::applicationName())
                                 .arg(QCoreApplication::applicationPid())});
        QVERIFY(!line.port->PortOpen());
        QVERIFY(!line.plc.bit(0x500));
    }
    // Once the other program lets go, the port works again.
    QCOMPARE(Bit_Set(*line.port, "0500"), std::string("6"));
    QVERIFY(line.plc.bit(0x500));
    QCOMPARE(messages.texts.size(), 1);
}

void tst_PortFailures::ptySetUpByAnotherClient() {
    // Virtual serial ports of other tools are pseudo-terminals that a client has already set
    // up; they keep 8 data bits and no parity, and carry the controller's bytes all the same.
    ControllerLine line;
    RecordedMessages messages;
    const QString pty =
        QFileInfo(QString::fromStdString(line.plc.devicePath())).canonicalFilePath();
    QCOMPARE(QProcess::execute(QStringLiteral("stty"),
                               {QStringLiteral("-F"), pty, QStringLiteral("clocal"),
                                QStringLiteral("hupcl"), QStringLiteral("ignpar")}),
             0);
    line.plc.setByte(0xA0, 0xA5);
    QCOMPARE(Byte_Read(*line.port, "00A0"), std::string("10100101"));
    QCOMPARE(Bit_Set(*line.port, "0501"), std::string("6"));
    QCOMPARE(messages.texts, QStringList());
    // The device is not left exclusive: another program may open it (a test that only a
    // normal user can fail, since root opens an exclusive device all the same).
    QFile other(pty);
    QVERIFY2(other.open(QIODevice::ReadWrite | QIODevice::Unbuffered),
             qPrintable(other.errorString()));
}

void tst_PortFailures::com1KeepsToTheDeviceItself() {
    // The system knows an adapter by a stable name: the link in serial/by-id that names its
    // maker and serial number, whatever ttyUSB name it has today.
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("serial/by-id")));
    const QString ttyUSB0 = folder.filePath(QStringLiteral("ttyUSB0"));
    const QString ttyUSB1 = folder.filePath(QStringLiteral("ttyUSB1"));
    const QString ours = folder.filePath(QStringLiteral("serial/by-id/usb-FTDI_FT232R_A1-if00"));
    const QString theirs = folder.filePath(QStringLiteral("serial/by-id/usb-FTDI_FT232R_B2-if00"));
    simulator::VirtualController adapter;
    simulator::VirtualController another;
    adapter.setByte(0xA0, 0x01);
    QVERIFY(adapter.linkAt(ttyUSB0.toStdString()));
    QVERIFY(QFile::link(ttyUSB0, ours));
    MSComm port(MSComm::DeviceFolder{folder.path()});
    applyLineSettings(port);
    RecordedMessages messages;
    QCOMPARE(Byte_Read(port, "00A0"), std::string("00000001"));

    // Pulled, and another adapter takes its name: it is another device, and hears nothing.
    QVERIFY(QFile::remove(ours));
    QVERIFY(QFile::remove(ttyUSB0));
    QVERIFY(another.linkAt(ttyUSB0.toStdString()));
    QVERIFY(QFile::link(ttyUSB0, theirs));
    QCOMPARE(Bit_Set(port, "0500"), std::string());
    QCOMPARE(messages.texts,
             QStringList{QStringLiteral("无法打开串口 %1：设备不存在！").arg(ours)});
    QCOMPARE(another.takeReceived(), std::string());

    // Plugged back in under another name: it is the same device, and it carries on.
    QVERIFY(adapter.linkAt(ttyUSB1.toStdString()));
    QVERIFY(QFile::link(ttyUSB1, ours));
    QCOMPARE(Bit_Set(port, "0500"), std::string("6"));
    QVERIFY(adapter.bit(0x500));
    QCOMPARE(another.takeReceived(), std::string());
}

void tst_PortFailures::com1StaysTheDeviceThatAnswered() {
    // COM1 is looked up in a folder of the test's own: the adapter ttyUSB0 comes and goes,
    // the built-in port ttyS0 is always there.
    QTemporaryDir folder;
    const QString adapterPath = folder.filePath(QStringLiteral("ttyUSB0"));
    simulator::VirtualController adapter;
    simulator::VirtualController builtIn;
    QVERIFY(builtIn.linkAt(folder.filePath(QStringLiteral("ttyS0")).toStdString()));
    adapter.setByte(0xA0, 0x01);
    builtIn.setByte(0xA0, 0xFF);
    MSComm port(MSComm::DeviceFolder{folder.path()});
    applyLineSettings(port);
    RecordedMessages messages;

    // Before a cable is plugged in, a built-in port with nothing behind it gets the poll,
    // but gives no valid reply, so it does not become COM1.
    builtIn.injectFault(simulator::Fault::Silence);
    QCOMPARE(Byte_Read(port, "00A0"), std::string());
    QCOMPARE(messages.texts, QStringList{QString(kMsgReadTimeout)});
    builtIn.waitIdle();

    // The cable is plugged in: its controller answers, and COM1 is that adapter from now on.
    QVERIFY(adapter.linkAt(adapterPath.toStdString()));
    QCOMPARE(Byte_Read(port, "00A0"), std::string("00000001"));
    builtIn.takeReceived();

    // Pulled: the exchange fails on the adapter's name, and the built-in port hears nothing.
    QVERIFY(QFile::remove(adapterPath));
    messages.texts.clear();
    QCOMPARE(Bit_Rst(port, "0500"), std::string());
    QCOMPARE(Byte_Write(port, "00A0", 0x00), std::string());
    const QString missing = QStringLiteral("无法打开串口 %1：设备不存在！").arg(adapterPath);
    QCOMPARE(messages.texts, (QStringList{missing, missing}));
    QCOMPARE(builtIn.takeReceived(), std::string());
    QCOMPARE(int(builtIn.byte(0xA0)), 0xFF);

    // Plugged back in, the same adapter carries on.
    QVERIFY(adapter.linkAt(adapterPath.toStdString()));
    QCOMPARE(Bit_Rst(port, "0500"), std::string("6"));
    QCOMPARE(int(adapter.byte(0xA0)), 0x00);
    QCOMPARE(messages.texts.size(), 2);
}

void tst_PortFailures::lostDuringExchange_data() {
    QTest::addColumn<bool>("read");
    QTest::newRow("read") << true;
    QTest::newRow("force") << false;
}

void tst_PortFailures::lostDuringExchange() {
    QFETCH(bool, read);
    ControllerLine line;
    RecordedMessages messages;
    const QString path = QString::fromStdString(line.plc.devicePath());
    const int descriptors = openDescriptors();
    line.plc.injectFault(simulator::Fault::HangUp);

    // The exchange ends at the hang-up with the port's message, not with a time-out after
    // spinning through its budget.
    QCOMPARE(read ? Byte_Read(*line.port, "00A0") : Bit_Rst(*line.port, "0500"), std::string());
    QCOMPARE(messages.texts,
             QStringList{QStringLiteral("串口 %1 通信中断：设备已断开！").arg(path)});
    QVERIFY(!line.port->PortOpen());
    QCOMPARE(openDescriptors(), descriptors);

    // The cable is back (the link points at the new line): the next exchange works.
    line.plc.setByte(0xA0, 0x5A);
    QCOMPARE(Byte_Read(*line.port, "00A0"), std::string("01011010"));
    QCOMPARE(messages.texts.size(), 1);
}

void tst_PortFailures::lostDeviceNamedInFull() {
    // A device under /dev is named by its whole path too, as when it could not be opened.
    // A path of its own there, not the raw /dev/pts/N: a lock file another program left for
    // that number (one it could not remove, killed) would make it look held.
    QTemporaryDir underDev(QStringLiteral("/dev/shm/lampbench-XXXXXX"));
    QVERIFY2(underDev.isValid(), "/dev/shm is needed");
    simulator::VirtualController plc;
    QVERIFY(plc.linkAt(underDev.filePath(QStringLiteral("plc")).toStdString()));
    const QString path = QString::fromStdString(plc.devicePath());
    QVERIFY(path.startsWith(QLatin1String("/dev/")));
    MSComm port(path);
    applyLineSettings(port);
    RecordedMessages messages;
    plc.injectFault(simulator::Fault::HangUp);
    QCOMPARE(Byte_Read(port, "00A0"), std::string());
    QCOMPARE(messages.texts,
             QStringList{QStringLiteral("串口 %1 通信中断：设备已断开！").arg(path)});
}

void tst_PortFailures::descriptorsStayFlat() {
    ControllerLine line;
    RecordedMessages messages;
    // One exchange first, so that whatever Qt opens once per process is already open.
    QCOMPARE(Byte_Read(*line.port, "00A0"), std::string("00000000"));
    const int descriptors = openDescriptors();

    for (int i = 0; i < 1000; ++i) {
        const int k = (i / 4) % 8;
        const std::string bit = "050" + std::to_string(k);
        switch (i % 4) {
        case 0:
            QCOMPARE(Bit_Set(*line.port, bit), std::string("6"));
            QVERIFY(line.plc.bit(0x500 + k));
            break;
        case 1:
            QCOMPARE(Byte_Read(*line.port, "00A0").at(7 - k), '1');
            break;
        case 2:
            QCOMPARE(Bit_Rst(*line.port, bit), std::string("6"));
            QVERIFY(!line.plc.bit(0x500 + k));
            break;
        case 3:
            QCOMPARE(Byte_Write(*line.port, "00A0", static_cast<std::int16_t>(i & 0xFF)),
                     std::string("6"));
            QCOMPARE(int(line.plc.byte(0xA0)), i & 0xFF);
            break;
        }
    }
    QCOMPARE(openDescriptors(), descriptors);
    QCOMPARE(messages.texts, QStringList());
}

QTEST_GUILESS_MAIN(tst_PortFailures)
#include "tst_port_failures.moc"
